// Puts the built program in the place of the calling process (a child just forked), with
// these arguments; a program that cannot be started ends the child with status 127.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace cardminder::testing {

[[noreturn]] inline void execCardminder(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), CARDMINDER_BINARY);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace cardminder::testing
