// The lines the commands print about cards: the card file, the NAME, the phones and what
// a command adds, in UTF-8, for a reader or parted by tabs for a script.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/card_walk.h"
#include "core/card_store.h"

namespace cardminder {

struct LinePart {
  std::string_view title;  // "Business phone"; none for a part that says what it is itself
  std::string text;        // UTF-8
};

// "B:LEADS", the NAME, the business and the home phone; with `money` the income and the
// cash down after them.
std::vector<LinePart> cardParts(const CardFileRef& file, const CardView& card, bool money = false);

// One line with its line end. For a reader the parts are parted by two blanks, each titled
// one as "Business phone 555-0101" and left out when empty; for a script (`tab`) every
// part's text is there, empty or not, parted by tabs.
std::string lineOf(const std::vector<LinePart>& parts, bool tab);

// The command's exit status once its lines are written: 2 when standard output did not
// take them (said on `err`), else 0 when something was found and 1 when nothing was.
int statusAfterLines(std::ostream& out, std::ostream& err, std::string_view command, bool found);

}  // namespace cardminder
