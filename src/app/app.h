// The whole run of the program: options, the terminal, drives, printer and clock, the step
// loop, and what the end of the run leaves behind (screen, standard error, exit status).
#pragma once

namespace cardminder {

int runApplication(int argc, char** argv);

}  // namespace cardminder
