// The print-out menu: card sheets of all sixteen fields three to a page, or mailing
// labels; and the printer lines the other print-outs share with it.
#pragma once

#include "screens/program.h"

namespace cardminder {

// The print-out menu and the print-out it starts; every way out goes to enterMainMenuKeys1.
Step printOutMenu(Program& program);

// The sixteen lines of a card sheet: each field's label directly followed by its value.
void sendCardFields(Console& console, const ProspectCard& card);

// A printer line of the form feed alone: the paper moves on to the next page.
void sendFormFeedLine(Console& console);

}  // namespace cardminder
