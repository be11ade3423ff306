// Several programs on shared files at the same moment: each runs in a child process of its
// own, and all are let go together, so their file operations meet as two programs' would.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace cardminder::testing {

// Runs `program(p)` for p = 0 to count - 1, each in a child process, started together.
// True when every child ended by returning true.
inline bool runSideBySide(int count, const std::function<bool(int)>& program) {
  // Each child waits until the pipe is closed on every side but its reading one.
  int start[2];
  if (::pipe(start) != 0) return false;
  std::vector<pid_t> children;
  for (int p = 0; p < count; ++p) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char ignored;
      while (::read(start[0], &ignored, 1) > 0) {
      }
      _exit(program(p) ? 0 : 1);
    }
    if (child > 0) children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  bool allKept = children.size() == static_cast<std::size_t>(count);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    allKept = allKept && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return allKept;
}

}  // namespace cardminder::testing
