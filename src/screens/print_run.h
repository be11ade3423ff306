// A print run for the screens that print: the run counted unit by unit and ended, the one
// loop over the cards it prints, and the printer lines the print-outs share.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "core/program_end.h"
#include "screens/program.h"

namespace cardminder {

// The sixteen lines of a card sheet: each field's label directly followed by its value.
void sendCardFields(Console& console, const ProspectCard& card);

// A printer line of the form feed alone: the paper moves on to the next page.
void sendFormFeedLine(Console& console);

// What a print run sends, one at a time: card sheets, labels or scanned cards.
struct PrintUnits {
  const char* one;   // "card sheet"
  const char* many;  // "card sheets"
};

// How many of the `total` units the printer command or the port had taken when the run was
// cut; empty when nothing but a form feed was to go out.
std::string takenBeforeFault(const Console& console, int sent, int total, PrintUnits units);

// The job of a run cut by a printer fault is closed; a second fault changes nothing.
void closeCutRun(Console& console);

// Runs a print run, `run(sent)` counting each unit as it goes out, and ends it. A printer
// fault's reason then says how many of the `total` units the printer had taken, unless it
// took nothing of the run (a target never opened, a command that never ran, a print
// system that queued nothing), and the job is closed.
template <class Run>
void countedPrintRun(Console& console, PrintUnits units, int total, Run&& run) {
  int sent = 0;
  try {
    run(sent);
    console.endPrintRun();
  } catch (ProgramEnd& end) {
    if (end.kind != EndKind::Fatal) throw;
    closeCutRun(console);
    if (end.isHostFault() && end.cause != FaultCause::NothingPrinted) {
      if (const std::string taken = takenBeforeFault(console, sent, total, units); !taken.empty())
        end.addPlace(taken, "; ");
    }
    throw;
  }
}

// What a run of cards sends after the last card.
enum class AfterCards { Nothing, FormFeed };

// The cards among slots 0 to `last` that a print-out sends, in slot order.
std::vector<ProspectCard> cardsInSlots(const CardStore& store, int last);

// The print run of `cards`, each card's lines sent by `sendCard(card)` as one write and
// counted as one unit.
template <class SendCard>
void printCards(Console& console, std::span<const ProspectCard> cards, PrintUnits units, AfterCards after,
                SendCard&& sendCard) {
  countedPrintRun(console, units, static_cast<int>(cards.size()), [&](int& sent) {
    for (const ProspectCard& card : cards) {
      console.printerBlock([&] { sendCard(card); });
      ++sent;
    }
    if (after == AfterCards::FormFeed) sendFormFeedLine(console);
  });
}

// The same for every card in slots 0 to `last` (an end-marker name is skipped).
template <class SendCard>
void printCards(Console& console, const CardStore& store, int last, PrintUnits units, AfterCards after,
                SendCard&& sendCard) {
  printCards(console, cardsInSlots(store, last), units, after, std::forward<SendCard>(sendCard));
}

}  // namespace cardminder
