// The host side of the printer: a file that print runs are appended to, or a command
// each print run is piped to, watched so that it can neither hang the program nor fail
// without saying why.
#include "platform/host_printers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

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
// The same while the program itself is ending: it was asked to end at once.
constexpr long long EndingGraceMilliseconds = 300;
// Where the host cannot tell when a child ends, how often the wait looks.
constexpr int ExitLookMilliseconds = 20;
// The longest slice of a printer wait: a signal that comes just before a slice begins, or
// a Break typed during one, is noticed at its end.
constexpr int WaitSliceMilliseconds = 100;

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
  std::string line =
      tail.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return utf8Prefix(std::string_view(line).substr(first), ReasonWidth);
}

[[noreturn]] void writeFault(int error, const std::string& target) {
  hostFaultAt(error == ENOSPC ? "Out of Paper" : "Device Fault", printerPlace(target), hostReason(error));
}

// A file target that cannot be opened has taken nothing of the run. A folder that is not
// there is a disk that is not ready, as for a drive.
[[noreturn]] void openFault(int error, const std::string& target) {
  const bool noFolder = error == ENOENT || error == ENOTDIR;
  hostFaultAt(FaultWords(error == ENOSPC ? "Out of Paper"
                         : noFolder      ? "Disk not Ready"
                                         : "Device Fault",
                         FaultCause::NothingPrinted),
              printerPlace(target), hostReason(error));
}

// The shell answers 127 for a command it cannot find and 126 for one it cannot run; its
// own words on standard error say which command.
constexpr int CommandNotFound = 127;
constexpr int CommandNotRunnable = 126;

// A command's fault: its own last words where it left any (they name what failed), else
// the command and why it is reported so.
[[noreturn]] void commandFault(FaultWords message, const std::string& place, const std::string& errorLine,
                               const std::string& ownWords) {
  if (!errorLine.empty()) hostFaultWith(message, errorLine);
  hostFaultAt(message, place, ownWords);
}

// Whether the command hands its input to the print system's spooler (lp or lpr as its
// first word), which queues a job only once it has read the whole of it: when it fails,
// nothing was queued.
bool spoolsToPrintSystem(std::string_view command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  command.remove_prefix(start);
  std::string_view word = command.substr(0, command.find_first_of(" \t;|&<>()"));
  if (const std::size_t slash = word.rfind('/'); slash != std::string_view::npos) word.remove_prefix(slash + 1);
  return word == "lp" || word == "lpr";
}

std::string secondsText(int seconds) { return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"); }

// "30 minutes", "90 seconds": a run's bound as the user reads it.
std::string durationText(int seconds) {
  if (seconds >= 120 && seconds % 60 == 0) return std::to_string(seconds / 60) + " minutes";
  return secondsText(seconds);
}

long long millisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return std::max<long long>(left, 0);
}

std::optional<SteadyClock::time_point> deadlineAfter(int seconds) {
  if (seconds <= 0) return std::nullopt;
  return SteadyClock::now() + std::chrono::seconds(seconds);
}

}  // namespace

void HostPrinter::startRunClock(const PrinterSettings& settings) {
  runLimitSeconds_ = settings.runLimitSeconds;
  runEnd_ = deadlineAfter(runLimitSeconds_);
}

HostPrinter::Deadline HostPrinter::withinRun(const Deadline& deadline) const {
  if (!runEnd_) return deadline;
  return deadline ? std::min(*deadline, *runEnd_) : runEnd_;
}

bool HostPrinter::runTooLong() const { return runEnd_ && millisecondsUntil(*runEnd_) == 0; }

std::string HostPrinter::runTooLongReason() const {
  return "the print run was not done in " + durationText(runLimitSeconds_);
}

int HostPrinter::waitFor(pollfd* watched, int count, const Deadline& deadline) {
  for (;;) {
    endOnPendingSignal();
    if (waitWatch()) waitWatch()();
    int slice = WaitSliceMilliseconds;
    if (deadline) {
      const long long left = millisecondsUntil(*deadline);
      if (left == 0) return 0;
      slice = static_cast<int>(std::min<long long>(left, slice));
    }
    const int ready = ::poll(watched, static_cast<nfds_t>(count), slice);
    if (ready > 0) return ready;
    if (ready < 0 && errno != EINTR && errno != EAGAIN) return ready;
  }
}

FilePrinter::~FilePrinter() { close(true); }

int FilePrinter::close(bool discard) {
  if (fd_ < 0) return 0;
  const int fd = std::exchange(fd_, -1);
  if (terminalModes_) {
    if (discard) ::tcflush(fd, TCOFLUSH);
    // At once: the bytes written so far were processed as they were taken.
    ::tcsetattr(fd, TCSANOW, &*terminalModes_);
    terminalModes_.reset();
  }
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

void FilePrinter::abandonRun() { close(true); }

void FilePrinter::open() {
  // Opened without waiting, and written so: a FIFO that nothing reads, or a port that is
  // not ready, must not hang the program; the writes wait in slices for it to take more.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ENXIO && ::stat(path_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
      hostFaultAt(FaultWords("Device Timeout", FaultCause::NothingPrinted), printerPlace(path_),
                  "no program reads from this FIFO");
    }
    openFault(error, path_);
  }
  startRunClock(settings_);
  ++runsOpened_;
  struct stat info {};
  const bool device = ::fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode);
  const PrinterEncoding encoding = settings_.encoding;
  utf8_ = encoding == PrinterEncoding::Utf8 || (encoding == PrinterEncoding::ByTarget && !device);
  // A terminal device left in its usual modes would add a CR to every line end of ours.
  termios modes{};
  if (device && ::tcgetattr(fd_, &modes) == 0) {
    terminalModes_ = modes;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(fd_, TCSANOW, &modes);
  }
}

// Every byte, each wait for the target to take more as long as the timeout: the error
// number of a failed write, or 0. A write that a signal cuts short goes on, unless the
// signal asked the program to end: then the run ends as that signal.
int FilePrinter::sendAll(std::string_view bytes) {
  Deadline deadline = deadlineAfter(settings_.timeoutSeconds);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = deadlineAfter(settings_.timeoutSeconds);
      continue;
    }
    const int error = written < 0 ? errno : EIO;
    if (error == EINTR) {
      endOnPendingSignal();
      continue;
    }
    if (error != EAGAIN) return error;
    pollfd watched{fd_, POLLOUT, 0};
    if (waitFor(&watched, 1, withinRun(deadline)) == 0) {
      close(true);
      hostFaultAt(
          "Device Timeout", printerPlace(path_),
          runTooLong() ? runTooLongReason() : "the port took no bytes for " + secondsText(settings_.timeoutSeconds));
    }
  }
  return 0;
}

void FilePrinter::waitUntilDrained() {
  if (!terminalModes_) return;
  Deadline deadline = deadlineAfter(settings_.timeoutSeconds);
  for (int left = 0; ::ioctl(fd_, TIOCOUTQ, &left) == 0 && left > 0;) {
    const auto slice = SteadyClock::now() + std::chrono::milliseconds(ExitLookMilliseconds);
    waitFor(nullptr, 0, withinRun(deadline ? std::min(*deadline, slice) : slice));
    int now = 0;
    if (::ioctl(fd_, TIOCOUTQ, &now) == 0 && now < left) {
      deadline = deadlineAfter(settings_.timeoutSeconds);
    } else if (runTooLong() || (deadline && millisecondsUntil(*deadline) == 0)) {
      close(true);
      hostFaultAt(
          "Device Timeout", printerPlace(path_),
          runTooLong() ? runTooLongReason() : "the port took no bytes for " + secondsText(settings_.timeoutSeconds));
    }
  }
}

void FilePrinter::write(std::string_view bytes) {
  if (fd_ < 0) open();
  if (const int error = sendAll(encode(bytes, utf8_, encoded_))) {
    close(true);
    writeFault(error, path_);
  }
}

void FilePrinter::endRun() {
  if (fd_ >= 0) waitUntilDrained();
  if (const int error = close(false)) writeFault(error, path_);
}

PipePrinter::~PipePrinter() { abandonRun(); }

namespace {

// Reaps the members of `group` that have ended; whether any is left. Its members are
// children of this program, which takes in the orphans of its printer commands, so the
// group's number stays theirs while one is left and cannot name another program's group.
bool groupLeft(pid_t group) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(-group, &status, WNOHANG);
    if (done > 0) continue;
    if (done < 0 && errno == EINTR) continue;
    return done == 0;
  }
}

// Ends what is left of a process group whose command has ended: SIGTERM, and SIGKILL to
// what is still there `graceMilliseconds` later.
void endGroup(pid_t group, long long graceMilliseconds) {
  if (!groupLeft(group)) return;
  ::kill(-group, SIGTERM);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(graceMilliseconds);
  while (groupLeft(group) && millisecondsUntil(deadline) > 0) ::poll(nullptr, 0, ExitLookMilliseconds);
  if (!groupLeft(group)) return;
  ::kill(-group, SIGKILL);
  int status = 0;
  while (::waitpid(-group, &status, 0) > 0 || errno == EINTR) {
  }
}

}  // namespace

void PipePrinter::abandonRun() {
  if (pid_ > 0) endCommand(EndingGraceMilliseconds);
  forget();
  // The commands of earlier runs have ended; what they started in their groups ends now.
  for (const pid_t group : groups_) endGroup(group, EndingGraceMilliseconds);
  groups_.clear();
}

void PipePrinter::start() {
  // A command that stops reading must show as a Device Fault, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
#ifdef PR_SET_CHILD_SUBREAPER
  // What a command leaves running when its shell ends becomes a child of this program,
  // not of init, so that the program's end can still end it.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  // The groups of earlier runs that have nothing left are forgotten.
  std::erase_if(groups_, [](pid_t group) { return !groupLeft(group); });
  const std::string place = printerPlace("|" + command_);
  int input[2];
  int errors[2];
  if (::pipe2(input, O_CLOEXEC) != 0) hostFaultAt("Device Timeout", place, hostReason(errno));
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(input[0]);
    ::close(input[1]);
    hostFaultAt("Device Timeout", place, hostReason(error));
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
  sigset_t defaults = endSignalSet();
  sigaddset(&defaults, SIGPIPE);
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
    hostFaultAt("Device Timeout", place, hostReason(error));
  }
  pid_ = pid;
  groups_.push_back(pid);
  startRunClock(settings_);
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

// Whether the command has ended, without reaping it.
bool PipePrinter::exited() const {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

// The bytes of the run still in the pipe, not yet read by the command.
int PipePrinter::unreadInput() const {
  int bytes = 0;
  return input_ >= 0 && ::ioctl(input_, FIONREAD, &bytes) == 0 ? bytes : 0;
}

// The end of the run waits while the command goes on taking what is left in the pipe:
// each read it makes starts the wait afresh, as each write it takes does.
void PipePrinter::waitUntilInputTaken() {
  const int timeoutSeconds = settings_.timeoutSeconds;
  Deadline deadline = deadlineAfter(timeoutSeconds);
  for (int left = unreadInput(); left > 0 && !exited();) {
    pollfd watched[2] = {{exitWatch_, POLLIN, 0}, {errors_, POLLIN, 0}};
    const auto slice = SteadyClock::now() + std::chrono::milliseconds(WaitSliceMilliseconds);
    waitFor(watched, 2, withinRun(deadline ? std::min(*deadline, slice) : slice));
    drainErrors();
    if (const int now = unreadInput(); now < left) {
      left = now;
      deadline = deadlineAfter(timeoutSeconds);
    } else if (runTooLong()) {
      runTooSlow();
    } else if (deadline && millisecondsUntil(*deadline) == 0) {
      // The whole run is in the pipe: it is the command's end that has not come.
      endNeverCame();
    }
  }
}

void PipePrinter::endNeverCame() {
  endCommand(KillGraceMilliseconds);
  hostFaultAt(
      "Device Timeout", printerPlace("|" + command_),
      "the command did not end within " + secondsText(settings_.timeoutSeconds) + " after its print run was sent");
}

void PipePrinter::runTooSlow() {
  endCommand(KillGraceMilliseconds);
  hostFaultAt("Device Timeout", printerPlace("|" + command_), runTooLongReason());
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
  const int timeoutSeconds = settings_.timeoutSeconds;
  const long long timeout = static_cast<long long>(timeoutSeconds) * 1000;
  Deadline deadline = deadlineAfter(timeoutSeconds);
  while (!bytes.empty()) {
    pollfd watched[2] = {{input_, POLLOUT, 0}, {errors_, POLLIN, 0}};
    const int ready = waitFor(watched, 2, withinRun(deadline));
    if (ready < 0) {
      const int error = errno;
      endCommand(KillGraceMilliseconds);
      hostFaultAt("Device Fault", printerPlace("|" + command_), hostReason(error));
    }
    if (runTooLong()) runTooSlow();
    // A command that only talks on its standard error is not taking the run either.
    if (ready == 0 || (deadline && millisecondsUntil(*deadline) == 0)) {
      endCommand(KillGraceMilliseconds);
      hostFaultAt("Device Timeout", printerPlace("|" + command_), "took no input for " + secondsText(timeoutSeconds));
    }
    if (watched[1].revents != 0) drainErrors();
    if (watched[0].revents == 0) continue;
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = deadlineAfter(timeoutSeconds);
      continue;
    }
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The command closed its input before the end of the run: how it ended says why.
    ::close(input_);
    input_ = -1;
    const std::optional<int> status = waitForExit(timeout > 0 ? timeout : -1, true);
    judge(status ? *status : endCommand(KillGraceMilliseconds), false);
  }
}

// Waits for the command to end while its standard error is read: its status, or nothing
// when it was still running after `millisecondsLeft` (-1: no limit). In a watched wait an
// end signal or a Break ends the wait at once; the command is still known, so the
// program's end ends it after the cards are kept.
std::optional<int> PipePrinter::waitForExit(long long millisecondsLeft, bool watched) {
  const bool limited = millisecondsLeft >= 0;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(std::max<long long>(millisecondsLeft, 0));
  for (;;) {
    drainErrors();
    int status = 0;
    if (reap(status)) {
      drainErrors();
      return status;
    }
    if (limited && millisecondsUntil(deadline) == 0) return std::nullopt;
    pollfd ends[2] = {{exitWatch_, POLLIN, 0}, {errors_, POLLIN, 0}};
    // Without a descriptor for the command's end, the wait looks again every little while.
    const auto slice =
        SteadyClock::now() + std::chrono::milliseconds(exitWatch_ >= 0 ? WaitSliceMilliseconds : ExitLookMilliseconds);
    const auto until = limited ? std::min(deadline, slice) : slice;
    if (watched) {
      waitFor(ends, 2, until);
    } else {
      ::poll(ends, 2, static_cast<int>(millisecondsUntil(until)));
    }
  }
}

// Ends a command that does not end by itself, and what it started: SIGTERM to its process
// group, SIGKILL when it is still there a little later. Its status. The group is signalled
// while its shell is not yet reaped, ended or not, so the group's number is still its own;
// and after the shell, what is left in the group goes too.
int PipePrinter::endCommand(long long graceMilliseconds) {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  const pid_t group = pid_;
  // While the program ends on a signal it waits a moment only: it was asked to end at once.
  const long long grace = pendingEndSignal() == 0 ? graceMilliseconds : EndingGraceMilliseconds;
  ::kill(-group, SIGTERM);
  int status = 0;
  if (const std::optional<int> ended = waitForExit(grace, false)) {
    status = *ended;
  } else {
    ::kill(-group, SIGKILL);
    while (::waitpid(group, &status, 0) < 0 && errno == EINTR) {
    }
  }
  forget();
  endGroup(group, grace);
  std::erase(groups_, group);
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
    // Nothing ran, or the print system queued nothing: nothing was printed, whatever the
    // pipe took.
    constexpr FaultWords NothingPrintedFault("Device Fault", FaultCause::NothingPrinted);
    if (code == CommandNotFound) commandFault(NothingPrintedFault, place, errorLine, "the command was not found");
    if (code == CommandNotRunnable) commandFault(NothingPrintedFault, place, errorLine, "the command could not be run");
    if (code != 0 && spoolsToPrintSystem(command_)) {
      const std::string why =
          errorLine.empty() ? "the print system refused the job (status " + std::to_string(code) + ")" : errorLine;
      hostFaultAt(NothingPrintedFault, place,
                  why +
                      " - nothing was queued; print to a file with --printer FILE, or set a default printer: "
                      "lpoptions -d NAME");
    }
    if (code != 0) {
      commandFault("Device Fault", place, errorLine, "the command exited with status " + std::to_string(code));
    }
    commandFault("Device Fault", place, errorLine, "the command stopped reading before the end of the print run");
  }
  if (WIFSIGNALED(status)) {
    commandFault("Device Fault", place, errorLine,
                 "the command was ended by signal " + std::to_string(WTERMSIG(status)));
  }
  commandFault("Device Fault", place, errorLine, "the command did not end");
}

void PipePrinter::write(std::string_view bytes) {
  if (pid_ < 0) start();
  sendAll(encode(bytes, settings_.encoding != PrinterEncoding::Cp437, encoded_));
}

void PipePrinter::endRun() {
  if (pid_ < 0) return;
  waitUntilInputTaken();
  ::close(input_);
  input_ = -1;
  const int timeout = settings_.timeoutSeconds;
  const Deadline endBy = withinRun(deadlineAfter(timeout));
  const std::optional<int> status = waitForExit(endBy ? millisecondsUntil(*endBy) : -1, true);
  if (!status) {
    if (runTooLong()) runTooSlow();
    endNeverCame();
  }
  judge(*status, true);
}

std::unique_ptr<Printer> makePrinter(const std::string& target, PrinterSettings settings) {
  if (!target.empty() && target[0] == '|') return std::make_unique<PipePrinter>(target.substr(1), settings);
  return std::make_unique<FilePrinter>(target, settings);
}

}  // namespace cardminder
