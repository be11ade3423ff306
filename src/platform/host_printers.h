// The printers of the host: a file, FIFO or device that print runs are appended to, or a
// command each run is piped to, and the --printer target that picks one of them.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/printer.h"

namespace cardminder {

// What the host printers share: the one wait on their target, and the bound of a whole run.
class HostPrinter : public Printer {
 protected:
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;
  // Waits until one of `watched` is ready or `deadline` (none: for ever) has passed: the
  // number ready, 0 at the deadline. An end signal or the wait watch ends the wait.
  int waitFor(pollfd* watched, int count, const Deadline& deadline);
  // A run starts: its whole bound starts with it.
  void startRunClock(const PrinterSettings& settings);
  // The earlier of `deadline` and the end of the run's bound.
  Deadline withinRun(const Deadline& deadline) const;
  // Whether the run's bound has passed.
  bool runTooLong() const;
  // "the print run was not done in 30 minutes": why a run past its bound is a Device Timeout.
  std::string runTooLongReason() const;

 private:
  Deadline runEnd_;
  int runLimitSeconds_ = 0;
};

// Appends every run to a file, a FIFO or a device ("Device Fault", or "Disk not Ready" for
// a folder that is not there, when it cannot be opened; "Device Timeout" when it takes no
// bytes for the timeout, or not the whole run within its bound). A terminal device has its output
// processing off while a run is open, so the bytes arrive as they were written.
class FilePrinter final : public HostPrinter {
 public:
  FilePrinter(std::string path, PrinterSettings settings) : path_(std::move(path)), settings_(settings) {}
  ~FilePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;
  void abandonRun() override;
  bool feedsACommand() const override { return false; }
  // Whether a print run has been written to the target since the printer was made.
  bool anyRunWritten() const { return runsOpened_ > 0; }

 private:
  void open();
  int sendAll(std::string_view bytes);
  // A port's driver may still hold bytes at the end of a run: they are waited for here, in
  // watched slices, so that the close cannot hold the program.
  void waitUntilDrained();
  // Closes the target, its terminal modes given back first; `discard` drops what a
  // stuck port still holds, so that the close cannot wait for it.
  int close(bool discard);

  std::string path_;
  PrinterSettings settings_;
  int fd_ = -1;
  bool utf8_ = true;
  std::optional<termios> terminalModes_;  // a terminal device's modes before the run
  std::string encoded_;
  int runsOpened_ = 0;
};

// Pipes each print run to a command started at the run's first byte and waited for at
// its end, so each run is one job. What the command writes on its standard output is
// thrown away; the last line of its standard error is the reason of its fault. Each
// command has a process group of its own, and the program takes in the orphans its
// commands leave, so that what is left of every group is ended with the program.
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
  // Ends the command and its group; `graceMilliseconds` between the request and the kill.
  int endCommand(long long graceMilliseconds);
  [[noreturn]] void endNeverCame();
  [[noreturn]] void runTooSlow();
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
  std::vector<pid_t> groups_;  // the process groups of the commands started, for their leftovers
};

// A printer from a --printer target: "|COMMAND" or a file path.
std::unique_ptr<Printer> makePrinter(const std::string& target, PrinterSettings settings = {});

}  // namespace cardminder
