// The print-out menu: card sheets of all sixteen fields three to a page, or mailing
// labels, each run through the print run the screens that print share.
#pragma once

#include <span>

#include "screens/print_run.h"
#include "screens/program.h"

namespace cardminder {

// The print-out menu and the print-out it starts; every way out goes to enterMainMenuKeys1.
Step printOutMenu(Program& program);

inline constexpr PrintUnits CardSheetUnits = {"card sheet", "card sheets"};
inline constexpr PrintUnits LabelUnits = {"label", "labels"};

// The print run of the card sheets of `cards`: each card's sixteen fields and four empty
// lines, a form feed after every third. Printer faults are raised as the print run raises them.
void printCardSheets(Console& console, std::span<const ProspectCard> cards);

// The print run of the mailing labels of `cards`: NAME, address, "City, ST  ZIP" and three
// empty lines each.
void printMailingLabels(Console& console, std::span<const ProspectCard> cards);

}  // namespace cardminder
