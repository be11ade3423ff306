// Child-process runner for tests of the built program.
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace cardminder::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramRun runCardminder(const std::vector<std::string>& args, const std::string& input) {
  char inName[] = "/tmp/cardminder-in-XXXXXX";
  char outName[] = "/tmp/cardminder-out-XXXXXX";
  char errName[] = "/tmp/cardminder-err-XXXXXX";
  const int inFd = mkstemp(inName);
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  if (write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
  lseek(inFd, 0, SEEK_SET);

  const pid_t child = fork();
  if (child == 0) {
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    std::vector<char*> argv;
    std::string binary = CARDMINDER_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(inFd);
  close(outFd);
  close(errFd);
  ProgramRun run;
  run.out = slurp(outName);
  run.err = slurp(errName);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::remove(inName);
  std::remove(outName);
  std::remove(errName);
  return run;
}

}  // namespace cardminder::testing
