// The host interface of the printer behind the console's printer channel: a print run's
// bytes go out in the printer's encoding; a run ends with endRun(). Faults are host faults.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace cardminder {

// How the code page 437 text of the cards reaches the printer. ByTarget: UTF-8 for a
// command and for a file, code page 437 for a character device (a printer port reads
// the bytes as they are). Only the codes 128 to 255 differ between the two.
enum class PrinterEncoding { ByTarget, Cp437, Utf8 };

// A whole print run may take this many times the printer timeout.
inline constexpr int RunLimitPerTimeout = 60;

struct PrinterSettings {
  PrinterEncoding encoding = PrinterEncoding::ByTarget;
  // The longest wait, in seconds, for the printer to take more bytes (every write it takes
  // starts the wait afresh), and for a printer command to end after its print run was
  // sent; past it the printer is reported as not answering. 0 waits for ever.
  int timeoutSeconds = 30;
  // The longest a whole print run may take, in seconds, from its first byte to its end,
  // however steadily the printer takes it: a printer that trickles cannot hold the
  // program for ever. 0 sets no bound.
  int runLimitSeconds = RunLimitPerTimeout * 30;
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
  virtual void abandonRun() = 0;
  // Whether the bytes go to a printer command (which may take them and still not print
  // them) rather than straight to a port or a file.
  virtual bool feedsACommand() const = 0;
  // Called between the slices of every wait on the printer; it may end the wait by
  // throwing (a Break typed meanwhile).
  void setWaitWatch(std::function<void()> watch) { waitWatch_ = std::move(watch); }

 protected:
  const std::function<void()>& waitWatch() const { return waitWatch_; }

 private:
  std::function<void()> waitWatch_;
};

}  // namespace cardminder
