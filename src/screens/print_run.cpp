// The print run the screens that print share: the card sheet's lines, the form feed, the
// cards to print and the close of a run a printer fault cut.
#include "screens/print_run.h"

#include "core/glyphs.h"

namespace cardminder {

void sendCardFields(Console& console, const ProspectCard& card) {
  for (int k = 1; k <= FieldCount; ++k) {
    const auto field = static_cast<CardField>(k);
    console.printerLine({fieldLabel(field), card[field]}, Ending::LineEnd);
  }
}

void sendFormFeedLine(Console& console) {
  console.printerLine({std::string(1, static_cast<char>(control::FormFeed))}, Ending::LineEnd);
}

std::vector<ProspectCard> cardsInSlots(const CardStore& store, int last) {
  std::vector<ProspectCard> cards;
  for (int slot = 0; slot <= last; ++slot) {
    if (!store.card(slot).isEndMarker()) cards.push_back(store.card(slot));
  }
  return cards;
}

std::string takenBeforeFault(const Console& console, int sent, int total, PrintUnits units) {
  if (total == 0) return {};  // nothing but a form feed was to go out
  // What is known, and no more: a command may have taken bytes it never printed.
  return std::to_string(sent) + " of " + std::to_string(total) + " " + (total == 1 ? units.one : units.many) +
         (total == 1 ? " was" : " were") +
         (console.printerFeedsACommand() ? " handed to the printer command before it failed"
                                         : " written to the port before it stopped taking them");
}

void closeCutRun(Console& console) {
  try {
    console.endPrintRun();
  } catch (const ProgramEnd&) {
    // The first fault is the one to report; the job is over either way.
  }
}

}  // namespace cardminder
