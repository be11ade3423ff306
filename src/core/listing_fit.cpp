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

// Gives the fit that settles a field before any comparison, or nothing when the caller may go on
// to compare. Blank is tested first, so an empty field is told as blank even when its reader also
// failed.
std::optional<CriterionFit> unread(std::string_view name, std::string_view field, bool readable) {
  if (field.empty()) return CriterionFit{Fit::Blank, std::string(name) + " blank"};
  if (!readable) return CriterionFit{Fit::NotReadable, std::string(name) + " not readable: '" + std::string(field) + "'"};
  return std::nullopt;
}

// The reader runs even on a blank field; `range` may be dereferenced only because unread() has
// returned a fit whenever it is empty. `given` serves only the words, `value` only the comparison:
// "265K" is shown while 265000 is tested.
CriterionFit rangeFit(std::string_view name, const std::string& given, std::int64_t value, std::string_view text,
                      RangeReader reader) {
  const std::string_view field = withoutOuterBlanks(text);
  const std::optional<ReadRange> range = reader(field);
  if (const std::optional<CriterionFit> none = unread(name, field, range.has_value())) return *none;
  const std::string named = std::string(name) + " " + given;
  if (!range->holds(value)) return {Fit::Contradicts, named + " not in " + std::string(field)};
  return {Fit::Fits, named + (range->approximate ? " near " : " in ") + std::string(field)};
}

// Any text counts as readable, hence the `true`. The first alternative that fits ends the search,
// and the words name that alternative, not the listing's text: "salem" against "North Salem" gives
// "area North Salem".
CriterionFit textFit(std::string_view name, const std::string& given, std::string_view text) {
  const std::string_view field = withoutOuterBlanks(text);
  if (const std::optional<CriterionFit> none = unread(name, field, true)) return *none;
  const std::string wanted = smallLetters(given);
  for (const std::string_view alternative : textAlternatives(field)) {
    const std::string small = smallLetters(alternative);
    // "any" must be the whole alternative, while the listing's text may stand anywhere inside it,
    // even within a word.
    if (small == "any" || small.find(wanted) != std::string::npos) return {Fit::Fits, std::string(name) + " " + std::string(alternative)};
  }
  return {Fit::Contradicts, std::string(name) + " " + given + " not in '" + std::string(field) + "'"};
}

}  // namespace

// A listing that gives nothing leaves `criteria` empty: this is then false for each fit, so
// fitsEvery() is true while fitting() is 0.
bool CardFit::has(Fit fit) const {
  return std::any_of(criteria.begin(), criteria.end(), [fit](const CriterionFit& each) { return each.fit == fit; });
}

int CardFit::fitting() const {
  return static_cast<int>(std::count_if(criteria.begin(), criteria.end(), [](const CriterionFit& each) { return each.fit == Fit::Fits; }));
}

CardFit fitOf(const Listing& listing, const ProspectCard& card) {
  CardFit fit;
  if (listing.price) {
    fit.criteria.push_back(rangeFit("price", listing.priceGiven, *listing.price, card[CardField::PriceRange], readPriceRange));
  }
  if (listing.bedrooms) {
    fit.criteria.push_back(rangeFit("bedrooms", std::to_string(*listing.bedrooms), *listing.bedrooms, card[CardField::Bedrooms], readBedrooms));
  }
  // The rows refer to the listing's own optionals without copying them, and their order is the
  // order of the criteria.
  const struct {
    const char* name;
    const std::optional<std::string>& given;
    CardField field;
  } texts[] = {{"style", listing.style, CardField::Style},
               {"garage", listing.garage, CardField::Garage},
               {"land", listing.land, CardField::Land},
               {"area", listing.area, CardField::AreaDesired}};
  for (const auto& text : texts) {
    if (text.given) fit.criteria.push_back(textFit(text.name, *text.given, card[text.field]));
  }
  return fit;
}

}  // namespace cardminder
