// The printer behind the console's printer channel: bytes go out as they are; a print
// run ends with endRun(). Faults end the program with the printer's fatal messages.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace cardminder {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void write(std::string_view bytes) = 0;
  // The end of a print run: a piped printer command is closed here.
  virtual void endRun() = 0;
};

// Appends every byte to a file ("Device Timeout" when it cannot be opened).
class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// Pipes each print run to a command started at the run's first byte and waited for at
// its end, so each run is one job; what the command itself writes is thrown away.
class PipePrinter final : public Printer {
 public:
  explicit PipePrinter(std::string command) : command_(std::move(command)) {}
  ~PipePrinter() override;
  void write(std::string_view bytes) override;
  void endRun() override;

 private:
  std::string command_;
  std::FILE* pipe_ = nullptr;
};

// A printer from a --printer target: "|COMMAND" or a file path.
std::unique_ptr<Printer> makePrinter(const std::string& target);

}  // namespace cardminder
