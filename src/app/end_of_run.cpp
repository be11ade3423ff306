// The one end path of every run.
#include "app/end_of_run.h"

#include <exception>

#include "exchange/visible_text.h"

namespace cardminder {

namespace {

bool endsAbnormally(const ProgramEnd& end) {
  return end.kind == EndKind::Fatal || end.kind == EndKind::Break || end.kind == EndKind::Signal;
}

}  // namespace

int endOfRun(Program& program, const ProgramEnd& end, const RescueSite& rescueSite,
             const std::function<void()>& giveTerminalBack, std::ostream& err) {
  // The cards first: closing a print run waits for the printer command, which may take
  // its time after a request to stop.
  std::optional<Rescue> rescue;
  std::string rescueFailure;
  if (program.cardsChanged && endsAbnormally(end)) {
    try {
      rescue = rescueCards(cardsToKeep(program), rescueSite, rescueFailure);
    } catch (const std::exception& error) {
      rescueFailure = error.what();  // not even the cards to keep could be gathered
    }
    program.cardsChanged = !rescue;
  }
  // After an abnormal end the printer is not waited for: a printer command still running,
  // and what it started, are ended now that the cards are safe.
  if (!endsAbnormally(end)) {
    try {
      program.console.endPrintRun();
    } catch (const ProgramEnd&) {
      // The run is over already; a printer that fails while closing changes nothing now.
    }
  }
  program.console.abandonPrintRun();
  program.console.showEnd(end);
  giveTerminalBack();

  // The faults the run met and went on from, in full: the screen may have shortened them.
  for (const std::string& words : program.faultsShown.words) err << "cardminder: " << visibleText(words) << '\n';
  if (program.faultsShown.more > 0) err << "cardminder: and " << program.faultsShown.more << " more faults\n";
  if (end.kind == EndKind::Fatal) {
    err << faultHeadline(end) << '\n';
    if (const std::string detail = end.detail(); !detail.empty()) err << "cardminder: " << visibleText(detail) << '\n';
  } else if (end.kind == EndKind::Break) {
    err << "*Break*\n";
  } else if (end.kind == EndKind::KeysExhausted) {
    err << "cardminder: the key file ran out of keys\n";
  }
  if (rescue) {
    err << "cardminder: " << rescue->cards << (rescue->cards == 1 ? " card" : " cards") << " kept in "
        << visibleText(rescue->place) << "\n";
    // Outside drive A no catalog lists the file; a folder given as a drive gets a catalog
    // of its card files at the next start.
    if (!rescue->onDriveA) {
      err << "cardminder: to load them, copy that file as NAME.REC into an empty folder, start cardminder with "
             "--drive D=FOLDER and load NAME from drive D (F6)\n";
    }
  } else if (!rescueFailure.empty()) {
    err << "cardminder: the changed cards could not be kept: " << visibleText(rescueFailure) << "\n";
  }
  err.flush();
  return end.exitStatus();
}

void sayWherePrintOutsWent(const std::string& file, std::ostream& err) {
  const std::string shown = visibleText(file);
  err << "cardminder: the print-outs were added to the end of " << shown
      << " (no --printer given): print that file with lp " << shown
      << ", or print straight to a printer with --printer '|lp'\n";
  err.flush();
}

}  // namespace cardminder
