// Match: every card of the card files walked and fitted to the listing, the fitting and
// the doubtful ones kept apart and ranked, then each written as a line with its fits.
#include "app/commands/match.h"

#include <algorithm>

#include "app/commands/card_lines.h"
#include "app/commands/card_walk.h"
#include "core/cp437.h"
#include "core/listing_fit.h"

namespace cardminder {
namespace {

constexpr const char* DoubtfulHeading = "To check (a field blank or not readable):";

struct Prospect {
  std::vector<LinePart> parts;
  CardFit fit;
};

void rank(std::vector<Prospect>& prospects) {
  std::stable_sort(prospects.begin(), prospects.end(),
                   [](const Prospect& a, const Prospect& b) { return a.fit.fitting() > b.fit.fitting(); });
}

// The card's parts, for a script the group ("fits" or "check"), then how each criterion fits.
void writeLines(std::ostream& out, const std::vector<Prospect>& prospects, std::string_view group, bool tab) {
  for (const Prospect& prospect : prospects) {
    std::vector<LinePart> parts = prospect.parts;
    if (tab) parts.push_back({"", std::string(group)});
    for (const CriterionFit& criterion : prospect.fit.criteria) parts.push_back({"", cp437ToUtf8(criterion.words)});
    out << lineOf(parts, tab);
  }
}

}  // namespace

int runMatch(const MatchRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  std::vector<Prospect> fitting;
  std::vector<Prospect> doubtful;
  walkCards(drives, request.scopes, "match", err, [&](const CardFileRef& file, const CardView& card) {
    if (contradicts(request.listing, card)) return;
    CardFit fit = fitOf(request.listing, card);
    (fit.fitsEvery() ? fitting : doubtful).push_back({cardParts(file, card, request.money), std::move(fit)});
  });
  rank(fitting);
  rank(doubtful);
  writeLines(out, fitting, "fits", request.tab);
  if (!doubtful.empty() && !request.tab) out << DoubtfulHeading << "\n";
  writeLines(out, doubtful, "check", request.tab);
  return statusAfterLines(out, err, "match", !fitting.empty());
}

}  // namespace cardminder
