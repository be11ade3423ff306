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

// How many of the `total` units the printer command or the port had taken when the run was
// cut; empty when nothing but a form feed was to go out.
std::string takenBeforeFault(const Console& console, int sent, int total, PrintUnits units);

// The job of a run cut by a printer fault is closed; a second fault changes nothing.
void closeCutRun(Console& console);

// Runs a print run, `run(sent)` counting each unit as it goes out, and ends it. A printer
// fault's reason starts with how many of the `total` units the printer had taken, and the
// job is closed.
template <class Run>
void countedPrintRun(Console& console, PrintUnits units, int total, Run&& run) {
  int sent = 0;
  try {
    const FaultLead taken([&] { return takenBeforeFault(console, sent, total, units); }, "; ");
    run(sent);
    console.endPrintRun();
  } catch (const ProgramEnd& end) {
    if (end.kind == EndKind::Fatal) closeCutRun(console);
    throw;
  }
}


}  // namespace cardminder
