// Runs the built program as a child process with arguments and standard input, and gives
// back its standard output, standard error and exit status; or starts it to run beside a test.
#pragma once

#include <sys/types.h>

#include <filesystem>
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

// A program started to run beside the test.
struct StartedProgram {
  pid_t pid = -1;
  std::filesystem::path err;  // where its standard error goes
};

// Starts the built program with `args` after `delayMicroseconds` and goes on: standard
// input from /dev/null, standard output to /dev/null and standard error into `err`.
StartedProgram startCardminder(const std::vector<std::string>& args, const std::filesystem::path& err,
                               unsigned delayMicroseconds = 0);

// Whether its standard error comes to hold `text` within a minute, looked at again and again.
bool saysSoon(const StartedProgram& started, const std::string& text);

// Waits for it to end: the exit status, or 128 + the signal that ended it.
int waitForCardminder(const StartedProgram& started);

}  // namespace cardminder::testing
