// The fitting prospects of a match on the printer: the print-out menu's mailing labels or
// card sheets, run through the same print run without a screen (the commands have none).
#pragma once

#include <span>

#include "app/commands/match.h"
#include "core/card_store.h"
#include "core/host/printer.h"

namespace cardminder {

// Prints `cards` as the print-out menu prints them, byte for byte, in one print run on
// `printer`. A printer fault is raised as the print run raises it (its reason led by how
// many of the cards the printer took); an end signal ends the run with the printer given up.
void printProspects(PrintOut printOut, std::span<const ProspectCard> cards, Printer& printer);

// "6 labels printed", "1 card sheet printed".
std::string printedCount(PrintOut printOut, std::size_t count);

}  // namespace cardminder
