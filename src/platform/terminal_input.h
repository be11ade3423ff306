// The terminal's bytes taken as they arrive, on a reader thread of its own, each read with
// the time it came: keys typed while the program is busy keep the grouping they were typed
// in, where the kernel's buffer would run them together. Also a window's change of size.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cardminder {

class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;
  struct Read {
    std::string bytes;
    Clock::time_point at;
  };

  // Starts reading `fd` and takes over SIGWINCH. One at a time.
  explicit TerminalInput(int fd);
  // Stops reading before the terminal is given back, so that what is typed afterwards is
  // the shell's.
  ~TerminalInput();
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Waits until a read has come, the window has changed size or the terminal has gone
  // away, or until `until` (none: for ever). Gives the reads that came since last time.
  std::vector<Read> wait(std::optional<Clock::time_point> until);
  // The reads that came since last time, without waiting.
  std::vector<Read> take();
  // Whether the window changed size since the last call.
  bool takeResize();
  // The terminal gave an end of input or an error: nothing more will come from it.
  bool gone() const;

 private:
  void readLoop();

  int fd_;
  int wakeRead_ = -1;  // the signal handler and the destructor wake the reader through it
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Read> reads_;
  bool resized_ = false;
  bool gone_ = false;
  std::thread reader_;
};

}  // namespace cardminder
