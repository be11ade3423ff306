// The print-out menu: card sheets of all sixteen fields three to a page, or mailing
// labels; and the printer lines the other print-outs share with it.
#pragma once

#include "core/program_end.h"
#include "screens/program.h"

namespace cardminder {

// The print-out menu and the print-out it starts; every way out goes to enterMainMenuKeys1.
Step printOutMenu(Program& program);

// The sixteen lines of a card sheet: each field's label directly followed by its value.
void sendCardFields(Console& console, const ProspectCard& card);

// A printer line of the form feed alone: the paper moves on to the next page.
void sendFormFeedLine(Console& console);

// What a print run sends, one at a time: card sheets, labels or scanned cards.
struct PrintUnits {
  const char* one;   // "card sheet"
  const char* many;  // "card sheets"
};

// The cards among slots 0 to `last` that a print-out sends (an end-marker name is skipped).
int cardsToPrint(const CardStore& store, int last);

// The job of a run cut by a printer fault is closed (a second fault changes nothing), and
// the fault's reason says how many units the printer command or the port had taken.
void closeCutRun(Console& console, ProgramEnd& end, int sent, int total, PrintUnits units);

// Runs a print run, `run(sent)` counting each unit as it goes out, and ends it. On a
// printer fault the job is closed and the fault's reason starts with how many of the
// `total` units the printer had taken.
template <class Run>
void countedPrintRun(Console& console, PrintUnits units, int total, Run&& run) {
  int sent = 0;
  try {
    run(sent);
    console.endPrintRun();
  } catch (ProgramEnd& end) {
    if (end.kind == EndKind::Fatal) closeCutRun(console, end, sent, total, units);
    throw;
  }
}


}  // namespace cardminder
