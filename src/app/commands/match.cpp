// Match: every card of the card files walked and fitted to the listing, the copies of one
// prospect in several card files taken as one, the fitting and the doubtful kept apart and
// ranked; then each written as a line with its fits, or the fitting ones' cards as CSV or
// vCards, and printed as labels or card sheets where asked.
#include "app/commands/match.h"

#include <algorithm>
#include <map>

#include "app/commands/card_lines.h"
#include "app/commands/card_walk.h"
#include "app/commands/command_output.h"
#include "app/commands/command_run.h"
#include "app/commands/export.h"
#include "app/match_print.h"
#include "core/cp437.h"
#include "core/listing_fit.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

constexpr const char* DoubtfulHeading = "To check (a field blank, not readable or unsure):";

// Where a prospect's best copy stands, best first.
enum class Group { Fitting, Doubtful, Against, Blank };

Group groupOf(const CardFit& fit) {
  if (fit.allBlank()) return Group::Blank;
  if (fit.has(Fit::Contradicts)) return Group::Against;
  return fit.fitsEvery() ? Group::Fitting : Group::Doubtful;
}

struct Prospect {
  std::vector<CardFileRef> files;  // every card file it is in, in the walk's order
  ProspectCard card;               // the copy that fits best, the first of those
  CardFit fit;
  Group group = Group::Blank;
  int cards = 0;  // its copies
};

// One prospect however its copies are typed: the NAME, letter case and blanks aside, and
// the digits of the phones ("555-0102" is "555 0102").
std::string identityOf(const CardView& card) {
  std::string identity;
  for (const char c : smallLetters(card.name())) {
    if (c != ' ' && c != '\t') identity.push_back(c);
  }
  for (const CardField phone : {CardField::BusPhone, CardField::HomePhone}) {
    identity.push_back('\n');
    for (const char c : card[phone]) {
      if (c >= '0' && c <= '9') identity.push_back(c);
    }
  }
  return identity;
}

class Prospects {
 public:
  // A copy of a prospect: its fit is told in words only where the copy becomes the one shown.
  void take(const CardFileRef& file, const CardView& card, const ListingFitter& listing) {
    const auto [at, isNew] = index_.try_emplace(identityOf(card), all_.size());
    if (isNew) all_.emplace_back();
    Prospect& prospect = all_[at->second];
    ++prospect.cards;
    const auto same = [&file](const CardFileRef& each) { return each.drive == file.drive && each.name == file.name; };
    // The walk reads each card file once, all its cards together: a file already named is
    // the last one named.
    if (prospect.files.empty() || !same(prospect.files.back())) prospect.files.push_back(file);
    const CardFit fit = listing.fit(card, false);
    const Group group = groupOf(fit);
    if (isNew || group < prospect.group || (group == prospect.group && fit.fitting() > prospect.fit.fitting())) {
      prospect.card = card.card();
      prospect.fit = listing.fit(card);
      prospect.group = group;
    }
  }

  // The prospects of `group`, those with more criteria read and fitting first.
  std::vector<const Prospect*> of(Group group) const {
    std::vector<const Prospect*> chosen;
    for (const Prospect& prospect : all_) {
      if (prospect.group == group) chosen.push_back(&prospect);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Prospect* a, const Prospect* b) { return a->fit.fitting() > b->fit.fitting(); });
    return chosen;
  }

  int blankCards() const {
    int cards = 0;
    for (const Prospect& prospect : all_) cards += prospect.group == Group::Blank ? prospect.cards : 0;
    return cards;
  }

 private:
  std::vector<Prospect> all_;
  std::map<std::string, std::size_t> index_;
};

std::vector<ProspectCard> cardsOf(const std::vector<const Prospect*>& prospects) {
  std::vector<ProspectCard> cards;
  for (const Prospect* prospect : prospects) cards.push_back(prospect->card);
  return cards;
}

// The card files, the card's parts, for a script the group ("fits" or "check"), then how
// each criterion fits.
void writeLines(std::ostream& out, const std::vector<const Prospect*>& prospects, std::string_view group,
                const MatchRequest& request) {
  for (const Prospect* prospect : prospects) {
    std::vector<LinePart> parts = cardParts(prospect->files.front(), prospect->card, request.money);
    for (std::size_t f = 1; f < prospect->files.size(); ++f) {
      parts.front().text += ", " + cardParts(prospect->files[f], prospect->card).front().text;
    }
    if (request.tab) parts.push_back({"", std::string(group)});
    for (const CriterionFit& criterion : prospect->fit.criteria) parts.push_back({"", cp437ToUtf8(criterion.words)});
    out << lineOf(parts, request.tab);
  }
}

int matchLines(const MatchRequest& request, Drives& drives, Printer& printer, std::ostream& out, std::ostream& err) {
  Prospects prospects;
  const ListingFitter fitter(request.listing);
  walkCards(drives, request.scopes, "match", err,
            [&](const CardFileRef& file, const CardView& card) { prospects.take(file, card, fitter); });
  const std::vector<const Prospect*> fitting = prospects.of(Group::Fitting);
  const std::vector<const Prospect*> doubtful = prospects.of(Group::Doubtful);
  // What is said besides the prospects: a closing line for a reader, on standard error
  // where standard output is for a program (tab-parted lines, CSV, vCards).
  const bool forAProgram = request.tab || request.format;
  const auto say = [&](const std::string& line) {
    if (forAProgram) {
      tell(err, "match", line);
    } else {
      out << line << "\n";
    }
  };
  if (request.format) {
    const std::string cards = exportedCards(*request.format, request.byteOrderMark, cardsOf(fitting));
    out.write(cards.data(), static_cast<std::streamsize>(cards.size()));
    if (!doubtful.empty()) {
      say(counted(static_cast<int>(doubtful.size()), "prospect", "prospects") +
          " to check (a field blank, not readable or unsure) left out");
    }
  } else {
    writeLines(out, fitting, "fits", request);
    if (!doubtful.empty() && !request.tab) out << DoubtfulHeading << "\n";
    writeLines(out, doubtful, "check", request);
  }
  if (const int blank = prospects.blankCards(); blank > 0) {
    say(counted(blank, "card with none of these fields filled was passed over",
                "cards with none of these fields filled were passed over"));
  }
  const int status = statusAfterLines(out, err, "match", !fitting.empty());
  if (!request.printOut || status == 2) return status;
  if (fitting.empty()) {
    say("no prospect fits: nothing was printed");
    return status;
  }
  const std::vector<ProspectCard> cards = cardsOf(fitting);
  try {
    printProspects(*request.printOut, cards, printer);
  } catch (const ProgramEnd& end) {
    if (!end.isHostFault()) return end.exitStatus();
    tell(err, "match", faultInBrief(end));
    return 2;
  }
  say(printedCount(*request.printOut, cards.size()));
  return statusAfterLines(out, err, "match", true);
}

}  // namespace

int runMatch(const MatchRequest& request, Drives& drives, Printer& printer, std::ostream& out, std::ostream& err) {
  return runCommandBody("match", err, [&] { return matchLines(request, drives, printer, out, err); });
}

}  // namespace cardminder
