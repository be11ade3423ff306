// The pseudo-terminal session: forkpty, the child's environment, reads with timeouts.
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/exec_program.h"

namespace cardminder {
namespace {

using namespace std::chrono_literals;

// Forks a child onto a pseudo-terminal and drives it from the parent's end. The constructor starts
// the child; send types to it, and the waiting calls are built on readOnce, which appends what
// arrives to output_ so that a text split over several reads can still be found. closed_ marks
// that no more output can come. exitStatus_ marks that the child has been reaped, after which its
// process id must not be signalled or waited for again.
int statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // Death by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

winsize windowSize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

}  // namespace

PtySession::PtySession(const std::function<int()>& child, const PtyWindow& window) {
  winsize size = windowSize(window.rows, window.columns);
  // What this process has buffered for its own output must not be copied into the child,
  // which would write it onto the terminal as if it were the child's.
  std::cout.flush();
  std::fflush(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("CARDMINDER_DATA");
    for (const auto& [name, value] : window.environment) setenv(name.c_str(), value.c_str(), 1);
    // _exit skips the exit handlers and static destructors copied from the parent, which would
    // otherwise run in the child as well.
    _exit(child());
  }
  // With the descriptor non-blocking, a full terminal queue shows up in send as EAGAIN instead of
  // stopping the test there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession PtySession::program(const std::vector<std::string>& arguments, const PtyWindow& window) {
  return PtySession([arguments]() -> int { testing::execCardminder(arguments); }, window);
}

// The source is left with -1 for both process and terminal, so its destructor neither kills the
// child nor closes the descriptor.
PtySession::PtySession(PtySession&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      master_(std::exchange(other.master_, -1)),
      closed_(other.closed_),
      exitStatus_(other.exitStatus_),
      output_(std::move(other.output_)) {}

PtySession::~PtySession() {
  if (pid_ > 0 && !exitStatus_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      return;  // the process has gone
    }
    // A write may take only part of the bytes: of 10 with 4 written, the last 6 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::resize(int rows, int columns) {
  const winsize size = windowSize(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hangUp() {
  close(master_);
  master_ = -1;
  closed_ = true;
}

std::string_view PtySession::readOnce(std::chrono::milliseconds wait) {
  if (closed_) {
    // Sleeping out the wait keeps the loops that call this from spinning once the terminal is
    // closed.
    std::this_thread::sleep_for(wait);
    return {};
  }
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return {};
  char buffer[65536];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    output_.append(buffer, static_cast<std::size_t>(got));
    // The view points into output_ and holds only until a later read appends to it.
    return std::string_view(output_).substr(output_.size() - static_cast<std::size_t>(got));
  }
  if (got == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;  // EIO: the child's side is closed
  return {};
}

void PtySession::readFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
    // Rounding up keeps the last wait above zero: 0.4 ms left becomes 1 ms, where 0 would make
    // poll return at once, over and over.
    readOnce(std::min<std::chrono::milliseconds>(20ms, std::chrono::ceil<std::chrono::milliseconds>(end - now)));
  }
}

bool PtySession::readUntil(std::string_view text, std::size_t from, std::chrono::milliseconds timeout) {
  for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;
       readOnce(5ms)) {
    if (output_.find(text, from) != std::string::npos) return true;
  }
  return false;
}

bool PtySession::walkToMainMenu(std::chrono::milliseconds timeout, bool answeredAhead) {
  bool title = answeredAhead;
  bool colour = answeredAhead;
  for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;
       readOnce(5ms)) {
    // output_ keeps the old texts, so without the flags the same question would be answered again
    // on the next round.
    if (!title && output_.find("Hit ENTER to Continue") != std::string::npos) {
      send("\r");
      title = true;
    }
    if (!colour && output_.find("Color Monitor") != std::string::npos) {
      send("n");
      colour = true;
    }
    const std::size_t menu = output_.find("F8 - Utilities");
    if (menu != std::string::npos &&
        output_.find("Use keys F1 through F8 to select a function", menu) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
  if (exitStatus_) return exitStatus_;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitStatus_ = statusOf(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    // Reading while waiting keeps the child from blocking on a full terminal queue, which would
    // stop it from ending.
    readOnce(20ms);
  }
  // What the process wrote last (the restored terminal, standard error) may still be queued.
  while (!closed_ && !readOnce(200ms).empty()) {
  }
  return exitStatus_;
}

namespace {

// The sum of fields `first` to `last` (counted from 1) of /proc/PID/stat.
long statFields(pid_t pid, int first, int last) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name may itself hold spaces or parentheses, so the split starts after the last closing
  // one.
  std::istringstream fields(text.substr(text.rfind(')') + 2));  // past the command name
  std::string field;
  long sum = 0;
  // Counting starts at 3 because fields 1 and 2, the pid and the name, are cut off: for 14 to 15,
  // eleven fields are passed over and two summed.
  for (int i = 3; i <= last && fields >> field; ++i) {
    if (i >= first) sum += std::stol(field);
  }
  return sum;
}

}  // namespace

long PtySession::processorTicks() const { return statFields(pid_, 14, 15); }  // utime, stime

long PtySession::minorFaults() const { return statFields(pid_, 10, 10); }

rusage PtySession::stop(int signal) {
  rusage usage{};
  // A child already reaped has no usage left to collect, so the result is all zeros.
  if (exitStatus_) return usage;
  kill(pid_, signal);
  int status = 0;
  wait4(pid_, &status, 0, &usage);
  // Storing the status keeps the destructor from signalling a pid that wait4 has just released.
  exitStatus_ = statusOf(status);
  return usage;
}

}  // namespace cardminder
