// Card lines: the fields the commands show, turned from code page 437 to UTF-8 and put
// in a line for a reader or a script.
#include "app/commands/card_lines.h"

#include "core/cp437.h"
#include "core/file_name.h"

namespace cardminder {

// Makes a card's line in two steps: cardParts turns the fields into UTF-8 parts, titled or not,
// and lineOf joins them. After a command has printed its lines, statusAfterLines turns the
// stream's state into an exit status. The order of the parts is the column order a script sees.
std::vector<LinePart> cardParts(const CardFileRef& file, const CardView& card, bool money) {
  std::vector<LinePart> parts = {{"", drivePath(file.drive, cp437ToUtf8(file.name))},
                                 {"", cp437ToUtf8(card.name())},
                                 {"Business phone", cp437ToUtf8(card[CardField::BusPhone])},
                                 {"Home phone", cp437ToUtf8(card[CardField::HomePhone])}};
  if (money) {
    parts.push_back({"Income", cp437ToUtf8(card[CardField::Income])});
    parts.push_back({"Cash down", cp437ToUtf8(card[CardField::CashDown])});
  }
  return parts;
}

std::string lineOf(const std::vector<LinePart>& parts, bool tab) {
  std::string line;
  bool first = true;
  for (const LinePart& part : parts) {
    // With tabs an empty part must stay, or the later columns would shift.
    if (!tab && !part.title.empty() && part.text.empty()) continue;
    if (!first) line += tab ? "\t" : "  ";
    first = false;
    if (!tab && !part.title.empty()) line += std::string(part.title) + " ";
    line += part.text;
  }
  return line + "\n";
}

int statusAfterLines(std::ostream& out, std::ostream& err, std::string_view command, bool found) {
  // Buffered text may fail only when written out, so the flush comes before the test.
  out.flush();
  if (!out) {
    err << "cardminder: " << command << ": standard output did not take the lines\n";
    return 2;
  }
  return found ? 0 : 1;
}

}  // namespace cardminder
