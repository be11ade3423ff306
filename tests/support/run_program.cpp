// Child-process runner for tests of the built program.
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace cardminder::testing {

ProgramRun runCardminder(const std::vector<std::string>& args, const std::string& input,
                         const std::function<void()>& inChild) {
  const TempFolder folder;
  const std::filesystem::path inPath = folder / "stdin";
  const std::filesystem::path outPath = folder / "stdout";
  const std::filesystem::path errPath = folder / "stderr";
  TempFolder::write(inPath, input);

  const pid_t child = fork();
  if (child == 0) {
    const int inFd = open(inPath.c_str(), O_RDONLY);
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0 || errFd < 0) _exit(126);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (inChild) inChild();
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
  ProgramRun run;
  run.out = TempFolder::contents(outPath);
  run.err = TempFolder::contents(errPath);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace cardminder::testing
