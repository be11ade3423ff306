// The reader thread of the terminal's input and the self-pipe that wakes it for a window's
// change of size or for its end.
#include "platform/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace cardminder {
namespace {

// The writing end of the wake pipe, for the SIGWINCH handler; -1 when no input is read.
std::atomic<int> wakeWrite{-1};
std::atomic<bool> windowChanged{false};

constexpr char WakeForResize = 'w';
constexpr char WakeToStop = 'q';

void wake(char why) {
  const int fd = wakeWrite.load();
  if (fd >= 0) (void)!::write(fd, &why, 1);
}

extern "C" void onWindowChange(int) {
  const int saved = errno;
  windowChanged = true;
  wake(WakeForResize);
  errno = saved;
}

}  // namespace

TerminalInput::TerminalInput(int fd) : fd_(fd) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = ends[0];
    wakeWrite = ends[1];
  }
  struct sigaction action {};
  action.sa_handler = onWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  // The reader takes no signal sent to the program: they are the main thread's. SIGTTIN
  // stays open, so that a read while the program runs in the background stops the program,
  // as any reader of the terminal, instead of failing as if the terminal had gone; so do
  // the signals of the thread's own faults.
  sigset_t others;
  sigset_t before;
  sigfillset(&others);
  for (const int own : {SIGTTIN, SIGTTOU, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&others, own);
  pthread_sigmask(SIG_BLOCK, &others, &before);
  reader_ = std::thread([this] { readLoop(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TerminalInput::~TerminalInput() {
  stopping_ = true;
  wake(WakeToStop);
  if (reader_.joinable()) reader_.join();
  signal(SIGWINCH, SIG_DFL);
  const int writeEnd = wakeWrite.exchange(-1);
  if (writeEnd >= 0) ::close(writeEnd);
  if (wakeRead_ >= 0) ::close(wakeRead_);
}

void TerminalInput::readLoop() {
  std::array<char, 4096> buffer{};
  while (!stopping_) {
    std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
    // Without a wake pipe the reader looks at the request to stop now and then instead.
    constexpr int CheckToStopMilliseconds = 100;
    const int result = wakeRead_ >= 0 ? ::poll(fds.data(), 2, -1) : ::poll(fds.data(), 1, CheckToStopMilliseconds);
    if (result < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      while (::read(wakeRead_, buffer.data(), buffer.size()) > 0) {
      }
      if (windowChanged.exchange(false)) {
        const std::lock_guard lock(mutex_);
        resized_ = true;
        changed_.notify_all();
      }
      continue;
    }
    if (fds[0].revents == 0) continue;
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    const std::lock_guard lock(mutex_);
    if (got <= 0) {
      gone_ = true;  // the terminal closed: nothing more comes, and poll would not wait again
      changed_.notify_all();
      return;
    }
    reads_.push_back({std::string(buffer.data(), static_cast<std::size_t>(got)), Clock::now()});
    changed_.notify_all();
  }
}

std::vector<TerminalInput::Read> TerminalInput::wait(std::optional<Clock::time_point> until) {
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return !reads_.empty() || resized_ || gone_; };
  if (until) {
    changed_.wait_until(lock, *until, ready);
  } else {
    changed_.wait(lock, ready);
  }
  std::vector<Read> taken;
  taken.swap(reads_);
  return taken;
}

std::vector<TerminalInput::Read> TerminalInput::take() {
  std::vector<Read> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(reads_);
  return taken;
}

bool TerminalInput::takeResize() {
  const std::lock_guard lock(mutex_);
  const bool was = resized_;
  resized_ = false;
  return was;
}

bool TerminalInput::gone() const {
  const std::lock_guard lock(mutex_);
  return gone_;
}

}  // namespace cardminder
