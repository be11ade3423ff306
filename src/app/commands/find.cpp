// Find: the cards of the card files walked, matched letter case aside (accented capitals
// included), and a line written for each match.
#include "app/commands/find.h"

#include "app/commands/card_lines.h"
#include "app/commands/card_walk.h"
#include "app/commands/command_run.h"
#include "core/cp437.h"

namespace cardminder {
namespace {

bool matches(const FindRequest& request, const std::string& text, const ProspectCard& card) {
  for (int f = 1; f <= FieldCount; ++f) {
    if (request.field != 0 && request.field != f) continue;
    if (smallLetters(card[static_cast<CardField>(f)]).find(text) != std::string::npos) return true;
  }
  return false;
}

int findLines(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = cp437FromUtf8(request.text);
  if (!text) {
    err << "cardminder: find: " << request.text << " holds a character that no card can hold\n";
    return 2;
  }
  const std::string small = smallLetters(*text);
  bool matched = false;
  walkCards(drives, request.scopes, "find", err, [&](const CardFileRef& file, const ProspectCard& card) {
    if (!matches(request, small, card)) return;
    matched = true;
    out << lineOf(cardParts(file, card), request.tab);
  });
  return statusAfterLines(out, err, "find", matched);
}

}  // namespace

int runFind(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  return runCommandBody("find", err, [&] { return findLines(request, drives, out, err); });
}

}  // namespace cardminder
