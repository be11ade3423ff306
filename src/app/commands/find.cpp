// Find: the cards of the card files walked, matched letter case aside (accented capitals
// included), and a line written for each match.
#include "app/commands/find.h"

#include "app/commands/card_lines.h"
#include "app/commands/card_walk.h"
#include "app/commands/command_run.h"
#include "core/cp437.h"

namespace cardminder {
namespace {

int findLines(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = cp437FromUtf8(request.text);
  if (!text) {
    err << "cardminder: find: " << request.text << " holds a character that no card can hold\n";
    return 2;
  }
  const LetterCaseAsideSearch search(*text);
  bool matched = false;
  walkCardFiles(drives, request.scopes, "find", err, [&](const CardFileRef& file, const CardFileView& cards) {
    cards.eachCardHolding(search, request.field, [&](const CardView& card) {
      matched = true;
      out << lineOf(cardParts(file, card), request.tab);
    });
  });
  return statusAfterLines(out, err, "find", matched);
}

}  // namespace

int runFind(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  return runCommandBody("find", err, [&] { return findLines(request, drives, out, err); });
}

}  // namespace cardminder
