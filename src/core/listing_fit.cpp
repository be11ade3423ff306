// The fit of a card to a listing, field by field: the range fields read by the field
// readers, the text fields by their alternatives, each with the words that tell it.
#include "core/listing_fit.h"

#include <algorithm>
#include <string_view>

#include "core/cp437.h"
#include "core/field_reading.h"

namespace cardminder {
namespace {

using RangeReader = std::optional<ReadRange> (*)(std::string_view);

// How a field fits one thing the listing gives, before it is put in words: what the
// words are made of. A card is mostly passed over, so the words are made only for the
// cards kept.
struct Verdict {
  Fit fit = Fit::Fits;
  std::string_view field;        // the field without its outer blanks
  std::string_view alternative;  // of a text field that fits: the alternative that holds the listing's text
  bool approximate = false;      // of a range that fits: one amount, taken as within 10 %
};

Verdict rangeVerdict(std::int64_t value, std::string_view text, RangeReader reader) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return {Fit::Blank, field, {}, false};
  const std::optional<ReadRange> range = reader(field);
  if (!range) return {Fit::NotReadable, field, {}, false};
  if (!range->holds(value)) return {Fit::Contradicts, field, {}, false};
  return {Fit::Fits, field, {}, range->approximate};
}

Verdict textVerdict(const LetterCaseAsideSearch& given, std::string_view text) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return {Fit::Blank, field, {}, false};
  for (const std::string_view alternative : textAlternatives(field)) {
    const bool any = alternative.size() == 3 && smallLetters(alternative) == "any";
    if (any || given.heldBy(alternative)) return {Fit::Fits, field, alternative, false};
  }
  return {Fit::Contradicts, field, {}, false};
}

// The words of a verdict: "price 265K in 250-300K", "area Keizer", "style blank", ...
CriterionFit wordsOf(std::string_view name, std::string_view given, const Verdict& verdict, bool range) {
  const std::string named = std::string(name) + " ";
  const std::string field(verdict.field);
  switch (verdict.fit) {
    case Fit::Blank:
      return {Fit::Blank, named + "blank"};
    case Fit::NotReadable:
      return {Fit::NotReadable, named + "not readable: '" + field + "'"};
    case Fit::Contradicts:
      return {Fit::Contradicts, named + std::string(given) + (range ? " not in " + field : " not in '" + field + "'")};
    case Fit::Fits:
      break;
  }
  if (!range) return {Fit::Fits, named + std::string(verdict.alternative)};
  return {Fit::Fits, named + std::string(given) + (verdict.approximate ? " near " : " in ") + field};
}

// Hands `take` the verdict on each thing the listing gives, in field order, with its name,
// the listing's text of it, and whether it is a range.
template <typename Take>
void judge(const Listing& listing, const CardView& card, const Take& take) {
  if (listing.price) {
    take("price", listing.priceGiven, rangeVerdict(*listing.price, card[CardField::PriceRange], readPriceRange), true);
  }
  if (listing.bedrooms) {
    take("bedrooms", std::to_string(*listing.bedrooms), rangeVerdict(*listing.bedrooms, card[CardField::Bedrooms], readBedrooms), true);
  }
  const struct {
    const char* name;
    const std::optional<std::string>& given;
    CardField field;
  } texts[] = {{"style", listing.style, CardField::Style},
               {"garage", listing.garage, CardField::Garage},
               {"land", listing.land, CardField::Land},
               {"area", listing.area, CardField::AreaDesired}};
  for (const auto& text : texts) {
    if (text.given) take(text.name, *text.given, textVerdict(LetterCaseAsideSearch(*text.given), card[text.field]), false);
  }
}

}  // namespace

bool CardFit::has(Fit fit) const {
  return std::any_of(criteria.begin(), criteria.end(), [fit](const CriterionFit& each) { return each.fit == fit; });
}

int CardFit::fitting() const {
  return static_cast<int>(std::count_if(criteria.begin(), criteria.end(), [](const CriterionFit& each) { return each.fit == Fit::Fits; }));
}

CardFit fitOf(const Listing& listing, const CardView& card) {
  CardFit fit;
  judge(listing, card, [&fit](std::string_view name, std::string_view given, const Verdict& verdict, bool range) {
    fit.criteria.push_back(wordsOf(name, given, verdict, range));
  });
  return fit;
}

bool contradicts(const Listing& listing, const CardView& card) {
  bool against = false;
  judge(listing, card, [&against](std::string_view, std::string_view, const Verdict& verdict, bool) {
    against = against || verdict.fit == Fit::Contradicts;
  });
  return against;
}

}  // namespace cardminder
