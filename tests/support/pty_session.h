// A process on a pseudo-terminal of its own, as a terminal window would run it: what it
// writes, keys typed to it, window resizes, a closed window and its exit status. The
// terminal tests, the end-to-end tests and the benchmarks all run through it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cardminder {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct PtyWindow {
  int rows = 25;
  int columns = 80;
  // Set in the child over TERM=xterm-256color and LC_ALL=C.UTF-8 (CARDMINDER_DATA is
  // always unset, so no run reaches the user's own cards).
  Environment environment;
};

class PtySession {
 public:
  // Runs `child` in a new process whose terminal is the pseudo-terminal; the process ends
  // with the status `child` returns.
  PtySession(const std::function<int()>& child, const PtyWindow& window = {});
  // Runs the built program with these arguments.
  static PtySession program(const std::vector<std::string>& arguments, const PtyWindow& window = {});
  ~PtySession();  // kills the process if it still runs
  PtySession(PtySession&& other) noexcept;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  PtySession& operator=(PtySession&&) = delete;

  // Bytes as typed on the keyboard.
  void send(std::string_view bytes);
  // A new window size: the kernel tells the process with SIGWINCH.
  void resize(int rows, int columns);
  // Closes the terminal, as when its window is closed: the process gets a hangup.
  void hangUp();

  // One read, waiting at most `wait` for output: the bytes it brought (empty: none).
  // They stay in output() as well.
  std::string_view readOnce(std::chrono::milliseconds wait);
  // Reads whatever comes for a while.
  void readFor(std::chrono::milliseconds duration);
  // Reads until `text` has come after the first `from` bytes of the output; false when it
  // has not within `timeout`.
  bool readUntil(std::string_view text, std::size_t from = 0,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads until the program's main menu is whole, answering the title screen (Enter) and
  // the colour question (N) on the way unless they were answered ahead. The menu's texts go
  // out whole when it is first drawn, so finding them in the output is finding them on the
  // terminal. False when the menu has not come within `timeout`.
  bool walkToMainMenu(std::chrono::milliseconds timeout = std::chrono::seconds(20), bool answeredAhead = false);
  // Waits for the process to end, reading meanwhile and then what it wrote last; its
  // exit status (128 + n for death by signal n), or nothing when it still runs.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // Ends the process with `signal` and waits for it: what it used.
  rusage stop(int signal);

  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // Processor time the process has used so far (user and system), in clock ticks.
  long processorTicks() const;
  // Page faults so far that needed no disk read: each page the process has touched first.
  long minorFaults() const;
  // The pseudo-terminal's own side, for a test that sets its line modes.
  int master() const { return master_; }
  bool closed() const { return closed_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;  // no more output can come
  std::optional<int> exitStatus_;
  std::string output_;
};

}  // namespace cardminder
