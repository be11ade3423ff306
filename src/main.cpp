// The program's entry point: all the wiring lives in the application runner.
#include "app/app.h"

int main(int argc, char** argv) { return cardminder::runApplication(argc, argv); }
