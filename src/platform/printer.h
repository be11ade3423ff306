// The printer behind the console's printer channel: a print run's bytes go out in the
// printer's encoding; a run ends with endRun(). Faults raise the printer's fatal messages.
#pragma once

#include <sys/types.h>

#include <memory>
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
  // Seconds a printer command may go on after its print run was sent (or without taking
  // any of it) before it is ended and reported as not answering; 0 waits for ever.
  int commandTimeoutSeconds = 30;
};

// A printer fault leaves no print run open: the file is closed or the command reaped
// before the fault is raised, so the next run starts afresh.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void write(std::string_view bytes) = 0;
  // The end of a print run: a file is closed, a piped printer command is waited for.
  virtual void endRun() = 0;
};

// Appends every run to a file ("Device Timeout" when it cannot be opened).
class FilePrinter final : public Printer {
 public:
  FilePrinter(std::string path, PrinterEncoding encoding) : path_(std::move(path)), encoding_(encoding) {}
  ~FilePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;

 private:
  void open();

  std::string path_;
  PrinterEncoding encoding_;
  int fd_ = -1;
  bool utf8_ = true;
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

 private:
  void start();
  void sendAll(std::string_view bytes);
  void drainErrors();
  bool reap(int& status);
  std::optional<int> waitForExit(long long millisecondsLeft);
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
