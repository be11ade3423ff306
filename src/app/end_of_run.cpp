// The one end path of every run.
#include "app/end_of_run.h"

namespace cardminder {

int endOfRun(Program& program, const ProgramEnd& end, const std::function<void()>& giveTerminalBack,
             std::ostream& err) {
  try {
    program.console.endPrintRun();
  } catch (const ProgramEnd&) {
    // The run is over already; a printer that fails while closing changes nothing now.
  }
  program.console.showEnd(end);
  giveTerminalBack();

  if (end.kind == EndKind::Fatal) {
    err << end.message << " at address " << end.location << '\n';
  } else if (end.kind == EndKind::Break) {
    err << "*Break*\n";
  } else if (end.kind == EndKind::KeysExhausted) {
    err << "cardminder: the key file ran out of keys\n";
  }
  err.flush();
  return end.exitStatus();
}

}  // namespace cardminder
