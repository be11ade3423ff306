// Child-process runner for tests of the built program.
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/exec_program.h"
#include "support/temp_folder.h"

namespace cardminder::testing {

// Each run forks a child that puts files on descriptors 0, 1 and 2 before calling execCardminder.
// runCardminder blocks until the child ends, then reads its output back from a temporary folder.
// startCardminder returns at once; saysSoon can then poll the error file, and waitForCardminder
// reaps the child, so call it once per start.
ProgramRun runCardminder(const std::vector<std::string>& args, const std::string& input,
                         const std::function<void()>& inChild) {
  const TempFolder folder;
  const std::filesystem::path inPath = folder / "stdin";
  const std::filesystem::path outPath = folder / "stdout";
  const std::filesystem::path errPath = folder / "stderr";
  // Files, unlike pipes, cannot fill up and stall the child while the parent sits in waitpid.
  TempFolder::write(inPath, input);

  const pid_t child = fork();
  if (child == 0) {
    const int inFd = open(inPath.c_str(), O_RDONLY);
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips exit handlers and stream buffers copied from the parent.
    if (inFd < 0 || outFd < 0 || errFd < 0) _exit(126);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    // Runs after the redirection, so what it prints is captured too.
    if (inChild) inChild();
    execCardminder(args);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  run.out = TempFolder::contents(outPath);
  run.err = TempFolder::contents(errPath);
  // Exit 3 gives 3; death by SIGKILL (9) gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

StartedProgram startCardminder(const std::vector<std::string>& args, const std::filesystem::path& err,
                               unsigned delayMicroseconds) {
  const pid_t child = fork();
  if (child == 0) {
    // Sleeping in the child keeps the caller from waiting.
    if (delayMicroseconds > 0) usleep(delayMicroseconds);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || errFd < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(errFd, 2);
    execCardminder(args);
  }
  return StartedProgram{child, err};
}

bool saysSoon(const StartedProgram& started, const std::string& text) {
  // 3000 looks 20 ms apart make 60 seconds, plus reading time.
  for (int look = 0; look < 3000; ++look) {
    if (TempFolder::contents(started.err).find(text) != std::string::npos) return true;
    usleep(20000);
  }
  return false;
}

int waitForCardminder(const StartedProgram& started) {
  int status = 0;
  waitpid(started.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace cardminder::testing
