// Runs the built program as a child process with arguments and standard input, and
// gives back its standard output, standard error and exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cardminder::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// `inChild` runs in the child before the program starts (limits of its own, for one).
ProgramRun runCardminder(const std::vector<std::string>& args, const std::string& input = "",
                         const std::function<void()>& inChild = {});

}  // namespace cardminder::testing
