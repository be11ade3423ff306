// Recording the end signals, and noticing them where the program can end cleanly; the
// one set of them, and the one write that a signal may interrupt.
#include "platform/end_signals.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "core/program_end.h"

namespace cardminder {
namespace {

constexpr int EndSignals[] = {SIGHUP, SIGTERM, SIGINT};

volatile std::sig_atomic_t endSignal = 0;

extern "C" void recordEndSignal(int signal) {
  if (endSignal == 0) endSignal = signal;  // the first one counts; later ones change nothing
}

}  // namespace

sigset_t endSignalSet() {
  sigset_t ends;
  sigemptyset(&ends);
  for (const int signal : EndSignals) sigaddset(&ends, signal);
  return ends;
}

void handleEndSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = endSignalSet();
  action.sa_flags = 0;
  for (const int signal : EndSignals) ::sigaction(signal, &action, nullptr);
}

EndSignalsHeld::EndSignalsHeld() {
  const sigset_t ends = endSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &ends, &before_);
}

EndSignalsHeld::~EndSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{fd, POLLOUT, 0};
      if (::poll(&output, 1, 1000) <= 0) return EAGAIN;
    } else if (written == 0) {
      return EIO;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

void installEndSignals() {
  handleEndSignals(recordEndSignal);
  std::signal(SIGPIPE, SIG_IGN);
  // A file grown past the user's file-size limit is a full disk for the write that met
  // it (EFBIG), not the death of the program with the cards in memory.
  std::signal(SIGXFSZ, SIG_IGN);
}

int pendingEndSignal() { return endSignal; }

void endOnPendingSignal() {
  if (const int signal = endSignal; signal != 0) throw ProgramEnd{EndKind::Signal, {}, {}, signal};
}

void endOnHeldEndSignal() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return;
  for (const int signal : EndSignals) {
    if (sigismember(&pending, signal) == 1) throw ProgramEnd{EndKind::Signal, {}, {}, signal};
  }
}

}  // namespace cardminder
