// The printers of the host: a file, FIFO or device that print runs are appended to, or a
// command each run is piped to, and the --printer target that picks one of them.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/printer.h"

namespace cardminder {

// What the host printers share: the one wait on their target.
class HostPrinter : public Printer {
 protected:
  // Waits until one of `watched` is ready or `deadline` (none: for ever) has passed: the
  // number ready, 0 at the deadline. An end signal or the wait watch ends the wait.
  int waitFor(pollfd* watched, int count, const std::optional<std::chrono::steady_clock::time_point>& deadline);
};

// Appends every run to a file, a FIFO or a device ("Device Timeout" when it cannot be
// opened, or when it takes no bytes for the timeout). A terminal device has its output
// processing off while a run is open, so the bytes arrive as they were written.
class FilePrinter final : public HostPrinter {
 public:
  FilePrinter(std::string path, PrinterSettings settings) : path_(std::move(path)), settings_(settings) {}
  ~FilePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;
  void abandonRun() override;
  bool feedsACommand() const override { return false; }

 private:
  void open();
  int sendAll(std::string_view bytes);
  // Closes the target, its terminal modes given back first; `discard` drops what a
  // stuck port still holds, so that the close cannot wait for it.
  int close(bool discard);

  std::string path_;
  PrinterSettings settings_;
  int fd_ = -1;
  bool utf8_ = true;
  std::optional<termios> terminalModes_;  // a terminal device's modes before the run
  std::string encoded_;
};

// Pipes each print run to a command started at the run's first byte and waited for at
// its end, so each run is one job. What the command writes on its standard output is
// thrown away; the last line of its standard error is the reason of its fault.
class PipePrinter final : public HostPrinter {
 public:
  PipePrinter(std::string command, PrinterSettings settings) : command_(std::move(command)), settings_(settings) {}
  ~PipePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;
  void abandonRun() override;
  bool feedsACommand() const override { return true; }

 private:
  void start();
  void sendAll(std::string_view bytes);
  void drainErrors();
  bool reap(int& status);
  bool exited() const;
  int unreadInput() const;
  void waitUntilInputTaken();
  // `watched`: the end signals and the wait watch may end the wait (a wait of the run);
  // else the wait goes on to its end (the program is ending the command).
  std::optional<int> waitForExit(long long millisecondsLeft, bool watched);
  int endCommand();
  void judge(int status, bool allSent);
  void forget();

  std::string command_;
  PrinterSettings settings_;
  pid_t pid_ = -1;
  int input_ = -1;
  int errors_ = -1;
  int exitWatch_ = -1;  // a descriptor that becomes readable when the command ends, where the host has one
  std::string errorTail_;
  std::string encoded_;
};

// A printer from a --printer target: "|COMMAND" or a file path.
std::unique_ptr<Printer> makePrinter(const std::string& target, PrinterSettings settings = {});

}  // namespace cardminder
