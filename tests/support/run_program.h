// Runs the built program as a child process with arguments and standard input, and
// gives back its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

namespace cardminder::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

ProgramRun runCardminder(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace cardminder::testing
