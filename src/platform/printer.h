// The printer behind the console's printer channel: a print run's bytes go out in the
// printer's encoding; a run ends with endRun(). Faults raise the printer's fatal messages.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

// How the code page 437 text of the cards reaches the printer. ByTarget: UTF-8 for a
// command and for a file, code page 437 for a character device (a printer port reads
// the bytes as they are). Only the codes 128 to 255 differ between the two.
enum class PrinterEncoding { ByTarget, Cp437, Utf8 };

struct PrinterSettings {
  PrinterEncoding encoding = PrinterEncoding::ByTarget;
  // The longest wait, in seconds, for the printer to take more bytes (every write it takes
  // starts the wait afresh), and for a printer command to end after its print run was
  // sent; past it the printer is reported as not answering. 0 waits for ever.
  int timeoutSeconds = 30;
};

// A printer fault leaves no print run open: the file is closed or the command reaped
// before the fault is raised, so the next run starts afresh. Every wait on the printer
// is cut in short slices: the end signals end it, and so does the wait watch.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void write(std::string_view bytes) = 0;
  // The end of a print run: a file is closed, a piped printer command is waited for.
  virtual void endRun() = 0;
  // The program ends: a run still open is given up without waiting for the printer, a
  // printer command and whatever it started are ended.
  virtual void abandonRun() {}
  // Whether the bytes go to a printer command (which may take them and still not print
  // them) rather than straight to a port or a file.
  virtual bool feedsACommand() const { return false; }
  // Called between the slices of every wait on the printer; it may end the wait by
  // throwing (a Break typed meanwhile).
  void setWaitWatch(std::function<void()> watch) { waitWatch_ = std::move(watch); }

 protected:
  // Waits until one of `watched` is ready or `deadline` (none: for ever) has passed: the
  // number ready, 0 at the deadline. An end signal or the wait watch ends the wait.
  int waitFor(pollfd* watched, int count, const std::optional<std::chrono::steady_clock::time_point>& deadline);

 private:
  std::function<void()> waitWatch_;
};

// Appends every run to a file, a FIFO or a device ("Device Timeout" when it cannot be
// opened, or when it takes no bytes for the timeout). A terminal device has its output
// processing off while a run is open, so the bytes arrive as they were written.
class FilePrinter final : public Printer {
 public:
  FilePrinter(std::string path, PrinterSettings settings) : path_(std::move(path)), settings_(settings) {}
  ~FilePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;
  void abandonRun() override;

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
class PipePrinter final : public Printer {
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
