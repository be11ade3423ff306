// The program's entry point: all the wiring lives in the application runner.
#include "shell/app.h"

int main(int argc, char** argv) { return cardminder::runApplication(argc, argv); }
