// The signals that end the program from outside (a closed terminal, a request to stop, an
// interrupt sent by another program). The handler only records which came; the key waits
// and the step loop notice it and take the program's one end path, so the terminal is
// given back and changed cards are rescued as after any other abnormal end.
#pragma once

#include <signal.h>

#include <string_view>

namespace cardminder {

// SIGHUP, SIGTERM and SIGINT, the signals that end the program, as one set.
sigset_t endSignalSet();

// Makes `handler` the handler of the end signals, each held off while one is handled; no
// SA_RESTART, so a wait a signal interrupts returns and sees it.
void handleEndSignals(void (*handler)(int));

// Holds the end signals off while it lives: one that comes meanwhile takes effect once it
// is gone.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// All of `bytes` to `fd`, over writes a signal interrupts, partial writes and a full
// queue (waited on a second at a time); 0, or the error no wait mends.
int writeAll(int fd, std::string_view bytes);

// SIGHUP, SIGTERM and SIGINT are recorded; SIGPIPE is ignored (a printer command that goes
// away is a Device Fault, not the end of the program), and so is SIGXFSZ (a file past the
// file-size limit is a full disk).
void installEndSignals();

// The signal that asked the program to end, or 0.
int pendingEndSignal();

// Ends the program (ProgramEnd of kind Signal) when a signal asked for it.
void endOnPendingSignal();

// The same for an end signal that came while held off (EndSignalsHeld): it stays pending,
// and takes effect once the hold is gone.
void endOnHeldEndSignal();

}  // namespace cardminder
