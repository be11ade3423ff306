// The host side of the printer: a file that print runs are appended to, or a command
// each print run is piped to.
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include "core/program_end.h"

namespace cardminder {
namespace {

// "printer /x/p.prn: " or "printer |lp: ", in front of the words of a printer fault.
std::string printerPlace(const std::string& target) { return "printer " + target + ": "; }

std::string hostReason(int error) { return error != 0 ? std::strerror(error) : "the write failed"; }

[[noreturn]] void writeFault(int error, const std::string& target) {
  fatalErrorWith(error == ENOSPC ? "Out of Paper" : "Device Fault", printerPlace(target) + hostReason(error));
}

void writeAll(std::FILE* file, std::string_view bytes, const std::string& target) {
  if (bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) writeFault(errno, target);
}

// The shell answers 127 for a command it cannot find and 126 for one it cannot run: the
// printer command never started, as a printer that does not answer.
constexpr int CommandNotFound = 127;
constexpr int CommandNotRunnable = 126;

// Waits for the command and ends the program unless it took the whole run and exited 0.
void closeCommand(std::FILE* pipe, bool written, const std::string& target) {
  const int status = pclose(pipe);
  const std::string place = printerPlace(target);
  if (status == -1) fatalErrorWith("Device Fault", place + hostReason(errno));
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == CommandNotFound) fatalErrorWith("Device Timeout", place + "the command was not found");
    if (code == CommandNotRunnable) fatalErrorWith("Device Timeout", place + "the command could not be run");
    if (code != 0) fatalErrorWith("Device Fault", place + "the command exited with status " + std::to_string(code));
    if (written) return;
    fatalErrorWith("Device Fault", place + "the command stopped reading before the end of the print run");
  }
  if (WIFSIGNALED(status)) {
    fatalErrorWith("Device Fault", place + "the command was ended by signal " + std::to_string(WTERMSIG(status)));
  }
  fatalErrorWith("Device Fault", place + "the command did not end");
}

}  // namespace

FilePrinter::~FilePrinter() {
  if (file_ != nullptr) std::fclose(file_);
}

void FilePrinter::write(std::string_view bytes) {
  if (file_ == nullptr) {
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) fatalErrorWith("Device Timeout", printerPlace(path_) + hostReason(errno));
  }
  writeAll(file_, bytes, path_);
}

void FilePrinter::endRun() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !flushed) writeFault(error != 0 ? error : errno, path_);
}

PipePrinter::~PipePrinter() {
  if (pipe_ != nullptr) pclose(pipe_);
}

void PipePrinter::write(std::string_view bytes) {
  if (pipe_ == nullptr) {
    // A command that stops reading must show as a Device Fault, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // What the command says (lp's request id, a shell's complaint) must not land on the
    // screen the program is drawing, nor in a scripted run's screen dumps.
    pipe_ = popen(("exec >/dev/null 2>&1\n" + command_).c_str(), "w");
    if (pipe_ == nullptr) fatalErrorWith("Device Timeout", printerPlace("|" + command_) + hostReason(errno));
  }
  if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pipe_) == bytes.size()) return;
  std::FILE* pipe = pipe_;
  pipe_ = nullptr;
  closeCommand(pipe, false, "|" + command_);
}

void PipePrinter::endRun() {
  if (pipe_ == nullptr) return;
  std::FILE* pipe = pipe_;
  pipe_ = nullptr;
  // What is still buffered goes to the command first; a command that stopped reading
  // before the run's end did not print it.
  const bool flushed = std::fflush(pipe) == 0;
  closeCommand(pipe, flushed, "|" + command_);
}

std::unique_ptr<Printer> makePrinter(const std::string& target) {
  if (!target.empty() && target[0] == '|') return std::make_unique<PipePrinter>(target.substr(1));
  return std::make_unique<FilePrinter>(target);
}

}  // namespace cardminder
