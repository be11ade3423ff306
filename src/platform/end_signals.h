// The signals that end the program from outside (a closed terminal, a request to stop, an
// interrupt sent by another program). The handler only records which came; the key waits
// and the step loop notice it and take the program's one end path, so the terminal is
// given back and changed cards are rescued as after any other abnormal end.
#pragma once

namespace cardminder {

// SIGHUP, SIGTERM and SIGINT are recorded; SIGPIPE is ignored (a printer command that goes
// away is a Device Fault, not the end of the program), and so is SIGXFSZ (a file past the
// file-size limit is a full disk).
void installEndSignals();

// The signal that asked the program to end, or 0.
int pendingEndSignal();

// Ends the program (ProgramEnd of kind Signal) when a signal asked for it.
void endOnPendingSignal();

}  // namespace cardminder
