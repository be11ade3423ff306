// The program's entry point: all the wiring lives in the application runner.
#include <cstdio>
#include <exception>

#include "app/app.h"

int main(int argc, char** argv) {
  // The screens' exceptions end through the one end path inside; this only keeps one met
  // before or after it (the command line, the terminal's start) from aborting the program.
  try {
    return cardminder::runApplication(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cardminder: %s\n", failure.what());
    return 1;
  }
}
