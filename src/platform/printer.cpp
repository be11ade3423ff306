// The host side of the printer: a file that print runs are appended to, or a command
// each print run is piped to, watched so that it can neither hang the program nor fail
// without saying why.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "core/cp437.h"
#include "core/program_end.h"
#include "platform/end_signals.h"

extern char** environ;

namespace cardminder {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A reason is shown on one screen row.
constexpr std::size_t ReasonWidth = 80;
// What is kept of a command's standard error: enough for its last line.
constexpr std::size_t ErrorTailBytes = 4096;
// Between the request to end and the kill of a command that is still there.
constexpr long long KillGraceMilliseconds = 2000;
// Where the host cannot tell when a child ends, how often the wait looks.
constexpr int ExitLookMilliseconds = 20;

// "printer /x/p.prn" or "printer |lp": the device a printer fault names.
std::string printerPlace(const std::string& target) { return "printer " + target; }

std::string hostReason(int error) { return error != 0 ? std::strerror(error) : "the write failed"; }

// The text as the printer receives it: code page 437 as it is, or with the codes 128 to
// 255 as their UTF-8 characters. Control codes pass unchanged either way: form feeds and
// line ends must reach the printer as themselves.
std::string_view encode(std::string_view bytes, bool utf8, std::string& buffer) {
  if (!utf8 || std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; })) {
    return bytes;
  }
  buffer.clear();
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      buffer += c;
    } else {
      appendUtf8(buffer, cp437ToUnicode(code));
    }
  }
  return buffer;
}

// The last line of what a command wrote on its standard error, as one row of plain text:
// control characters as blanks, cut to the row (counting UTF-8 characters, not bytes).
std::string lastErrorLine(const std::string& tail) {
  std::size_t end = tail.size();
  while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r' || tail[end - 1] == ' ')) --end;
  const std::size_t start = tail.rfind('\n', end == 0 ? 0 : end - 1);
  std::string line = tail.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return utf8Prefix(std::string_view(line).substr(first), ReasonWidth);
}

[[noreturn]] void writeFault(int error, const std::string& target) {
  fatalErrorAt(error == ENOSPC ? "Out of Paper" : "Device Fault", printerPlace(target), hostReason(error));
}

// Writes every byte to a blocking descriptor: the error number of a failed write, or 0.
// A write that a signal cuts short goes on, unless the signal asked the program to end:
// then the run ends as that signal, not as a printer fault.
int writeAll(int fd, std::string_view bytes) {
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

// A command's fault: its own last words where it left any (they name what failed), else
// the command and why it is reported so.
[[noreturn]] void commandFault(std::string_view message, const std::string& place, const std::string& errorLine,
                               const std::string& ownWords) {
  if (!errorLine.empty()) fatalErrorWith(message, errorLine);
  fatalErrorAt(message, place, ownWords);
}

std::string secondsText(int seconds) { return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"); }

long long millisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return std::max<long long>(left, 0);
}

}  // namespace

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

void FilePrinter::open() {
  // Opened without waiting: a FIFO that nothing reads, or a port that is not ready, must
  // not hang the program in the open; the writes then wait as a printer makes them wait.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ENXIO && ::stat(path_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
      fatalErrorAt("Device Timeout", printerPlace(path_), "no program reads from this FIFO");
    }
    fatalErrorAt("Device Timeout", printerPlace(path_), hostReason(error));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  struct stat info {};
  const bool device = ::fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode);
  utf8_ = encoding_ == PrinterEncoding::Utf8 || (encoding_ == PrinterEncoding::ByTarget && !device);
}

void FilePrinter::write(std::string_view bytes) {
  if (fd_ < 0) open();
  if (const int error = writeAll(fd_, encode(bytes, utf8_, encoded_))) {
    ::close(fd_);
    fd_ = -1;
    writeFault(error, path_);
  }
}

void FilePrinter::endRun() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) writeFault(errno, path_);
}

PipePrinter::~PipePrinter() {
  if (pid_ > 0) {
    int status = 0;
    reap(status);
  }
  forget();
}

void PipePrinter::start() {
  // A command that stops reading must show as a Device Fault, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string place = printerPlace("|" + command_);
  int input[2];
  int errors[2];
  if (::pipe2(input, O_CLOEXEC) != 0) fatalErrorAt("Device Timeout", place, hostReason(errno));
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(input[0]);
    ::close(input[1]);
    fatalErrorAt("Device Timeout", place, hostReason(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  // What the command says on its standard output (lp's request id) must not land on the
  // screen the program is drawing, nor in a scripted run's screen dumps.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, so that ending it ends whatever it started; the signals
  // this program ignores or catches are the command's own again.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGPIPE, SIGHUP, SIGTERM, SIGINT}) sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const char* const argv[] = {"sh", "-c", command_.c_str(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(errors[1]);
  if (error != 0) {
    ::close(input[1]);
    ::close(errors[0]);
    fatalErrorAt("Device Timeout", place, hostReason(error));
  }
  pid_ = pid;
  input_ = input[1];
  errors_ = errors[0];
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  ::fcntl(errors_, F_SETFL, ::fcntl(errors_, F_GETFL) | O_NONBLOCK);
  errorTail_.clear();
#ifdef SYS_pidfd_open
  exitWatch_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#endif
}

void PipePrinter::drainErrors() {
  char buffer[4096];
  while (errors_ >= 0) {
    const ssize_t got = ::read(errors_, buffer, sizeof buffer);
    if (got > 0) {
      errorTail_.append(buffer, static_cast<std::size_t>(got));
      if (errorTail_.size() > ErrorTailBytes) errorTail_.erase(0, errorTail_.size() - ErrorTailBytes);
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The end of its standard error (every writer closed it), or an error reading it.
    ::close(errors_);
    errors_ = -1;
  }
}

bool PipePrinter::reap(int& status) {
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  return done == pid_ || (done < 0 && errno == ECHILD);
}

void PipePrinter::forget() {
  for (int* fd : {&input_, &errors_, &exitWatch_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  pid_ = -1;
}

// Sends the bytes while the command's standard error is read, so that a command that
// says much cannot stall its own input. A command that takes none of them for the
// timeout is ended; one that stops reading is judged by how it ended.
void PipePrinter::sendAll(std::string_view bytes) {
  const long long timeout = static_cast<long long>(settings_.commandTimeoutSeconds) * 1000;
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout);
  while (!bytes.empty()) {
    pollfd watched[2] = {{input_, POLLOUT, 0}, {errors_, POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeout > 0 ? static_cast<int>(millisecondsUntil(deadline)) : -1);
    if (ready < 0) {
      if (errno != EINTR) {
        const int error = errno;
        endCommand();
        fatalErrorAt("Device Fault", printerPlace("|" + command_), hostReason(error));
      }
      endOnPendingSignal();
      continue;
    }
    // A command that only talks on its standard error is not taking the run either.
    if (ready == 0 || (timeout > 0 && millisecondsUntil(deadline) == 0)) {
      endCommand();
      fatalErrorAt("Device Timeout", printerPlace("|" + command_), "took no input for " +
                                           secondsText(settings_.commandTimeoutSeconds));
    }
    if (watched[1].revents != 0) drainErrors();
    if (watched[0].revents == 0) continue;
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = SteadyClock::now() + std::chrono::milliseconds(timeout);
      continue;
    }
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The command closed its input before the end of the run: how it ended says why.
    ::close(input_);
    input_ = -1;
    const std::optional<int> status = waitForExit(timeout > 0 ? timeout : -1);
    judge(status ? *status : endCommand(), false);
  }
}

// Waits for the command to end while its standard error is read: its status, or nothing
// when it was still running after `millisecondsLeft` (-1: no limit). An end signal ends
// the wait at once: the command is left to finish on its own and the program ends.
std::optional<int> PipePrinter::waitForExit(long long millisecondsLeft) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(std::max<long long>(millisecondsLeft, 0));
  for (;;) {
    drainErrors();
    int status = 0;
    if (reap(status)) {
      drainErrors();
      return status;
    }
    if (pendingEndSignal() != 0) {
      forget();
      endOnPendingSignal();
    }
    const long long left = millisecondsLeft < 0 ? -1 : millisecondsUntil(deadline);
    if (left == 0) return std::nullopt;
    pollfd watched[2] = {{exitWatch_, POLLIN, 0}, {errors_, POLLIN, 0}};
    int wait = exitWatch_ >= 0 ? -1 : ExitLookMilliseconds;
    if (left >= 0 && (wait < 0 || left < wait)) wait = static_cast<int>(left);
    ::poll(watched, 2, wait);
  }
}

// Ends a command that does not end by itself: SIGTERM to its process group, SIGKILL when
// it is still there a little later. Its status.
int PipePrinter::endCommand() {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  int status = 0;
  if (reap(status)) {
    forget();
    return status;
  }
  ::kill(-pid_, SIGTERM);
  if (pendingEndSignal() == 0) {
    if (const std::optional<int> ended = waitForExit(KillGraceMilliseconds)) {
      forget();
      return *ended;
    }
  }
  ::kill(-pid_, SIGKILL);
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  forget();
  return status;
}

// Reports how the command ended, unless it took the whole run and exited 0. Either way the
// job is over.
void PipePrinter::judge(int status, bool allSent) {
  if (allSent && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    forget();
    return;
  }
  const std::string place = printerPlace("|" + command_);
  const std::string errorLine = lastErrorLine(errorTail_);
  forget();
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == CommandNotFound) commandFault("Device Timeout", place, errorLine, "the command was not found");
    if (code == CommandNotRunnable) {
      commandFault("Device Timeout", place, errorLine, "the command could not be run");
    }
    if (code != 0) {
      commandFault("Device Fault", place, errorLine, "the command exited with status " + std::to_string(code));
    }
    commandFault("Device Fault", place, errorLine, "the command stopped reading before the end of the print run");
  }
  if (WIFSIGNALED(status)) {
    commandFault("Device Fault", place, errorLine, "the command was ended by signal " + std::to_string(WTERMSIG(status)));
  }
  commandFault("Device Fault", place, errorLine, "the command did not end");
}

void PipePrinter::write(std::string_view bytes) {
  if (pid_ < 0) start();
  sendAll(encode(bytes, settings_.encoding != PrinterEncoding::Cp437, encoded_));
}

void PipePrinter::endRun() {
  if (pid_ < 0) return;
  ::close(input_);
  input_ = -1;
  const int timeout = settings_.commandTimeoutSeconds;
  const std::optional<int> status = waitForExit(timeout > 0 ? static_cast<long long>(timeout) * 1000 : -1);
  if (!status) {
    endCommand();
    fatalErrorAt("Device Timeout", printerPlace("|" + command_), "still running " +
                                         secondsText(timeout) + " after the print run");
  }
  judge(*status, true);
}

std::unique_ptr<Printer> makePrinter(const std::string& target, PrinterSettings settings) {
  if (!target.empty() && target[0] == '|') return std::make_unique<PipePrinter>(target.substr(1), settings);
  return std::make_unique<FilePrinter>(target, settings.encoding);
}

}  // namespace cardminder
