// Recording the end signals, and noticing them where the program can end cleanly.
#include "platform/end_signals.h"

#include <csignal>

#include "core/program_end.h"

namespace cardminder {
namespace {

volatile std::sig_atomic_t endSignal = 0;

extern "C" void recordEndSignal(int signal) {
  if (endSignal == 0) endSignal = signal;  // the first one counts; later ones change nothing
}

}  // namespace

void installEndSignals() {
  struct sigaction action {};
  action.sa_handler = recordEndSignal;
  sigemptyset(&action.sa_mask);
  // Every end signal is held off while one is being recorded.
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&action.sa_mask, signal);
  // No SA_RESTART: a key wait that a signal interrupts returns, and sees the signal.
  action.sa_flags = 0;
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file grown past the user's file-size limit is a full disk for the write that met
  // it (EFBIG), not the death of the program with the cards in memory.
  std::signal(SIGXFSZ, SIG_IGN);
}

int pendingEndSignal() { return endSignal; }

void endOnPendingSignal() {
  if (const int signal = endSignal; signal != 0) throw ProgramEnd{EndKind::Signal, {}, {}, signal};
}

}  // namespace cardminder
