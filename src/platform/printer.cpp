// The host side of the printer: a file that print runs are appended to, or a command
// each print run is piped to.
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/program_end.h"
#include "platform/end_signals.h"

namespace cardminder {
namespace {

// "printer /x/p.prn: " or "printer |lp: ", in front of the words of a printer fault.
std::string printerPlace(const std::string& target) { return "printer " + target + ": "; }

std::string hostReason(int error) { return error != 0 ? std::strerror(error) : "the write failed"; }

[[noreturn]] void writeFault(int error, const std::string& target) {
  fatalErrorWith(error == ENOSPC ? "Out of Paper" : "Device Fault", printerPlace(target) + hostReason(error));
}

// Writes straight to the file's descriptor (nothing waits in a buffer): the error number
// of a failed write, or 0. A write that a signal cuts short goes on, unless the signal
// asked the program to end: then the run ends as that signal, not as a printer fault.
int writeAll(std::FILE* file, std::string_view bytes) {
  const int fd = ::fileno(file);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      const int error = errno;
      if (error != EINTR) return error;
      endOnPendingSignal();
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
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
  if (const int error = writeAll(file_, bytes)) writeFault(error, path_);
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
  if (writeAll(pipe_, bytes) == 0) return;
  std::FILE* pipe = pipe_;
  pipe_ = nullptr;
  closeCommand(pipe, false, "|" + command_);
}

void PipePrinter::endRun() {
  if (pipe_ == nullptr) return;
  std::FILE* pipe = pipe_;
  pipe_ = nullptr;
  // Every byte went to the command as it was written; what stopped it is in its status.
  closeCommand(pipe, true, "|" + command_);
}

std::unique_ptr<Printer> makePrinter(const std::string& target) {
  if (!target.empty() && target[0] == '|') return std::make_unique<PipePrinter>(target.substr(1));
  return std::make_unique<FilePrinter>(target);
}

}  // namespace cardminder
