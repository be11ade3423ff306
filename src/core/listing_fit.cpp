// The fit of a card to a listing, field by field: the range fields read by the field
// readers, the style by its word table, the other texts by their alternatives, each with
// the words that tell it and every amount in one form ("$265,000", "2 car", "0.5 acre").
#include "core/listing_fit.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/cp437.h"
#include "core/field_reading.h"
#include "core/style_words.h"

namespace cardminder {
namespace {

using RangeReader = std::optional<ReadRange> (*)(std::string_view);

// How the amounts of one criterion are written: the number ("$265,000", "0.5") and the
// unit after the last number of a range, if any ("acre", "car").
struct AmountForm {
  std::function<std::string(std::int64_t)> number;
  std::function<std::string(std::int64_t)> unit = [](std::int64_t) { return std::string(); };

  std::string withUnit(std::string text, std::int64_t last) const {
    const std::string after = unit(last);
    return after.empty() ? text : text + " " + after;
  }
  std::string one(std::int64_t value) const { return withUnit(number(value), value); }
  // A range in one form: "A-B", "A+", "up to B", "A" for one value, "near A" for one taken
  // within 10 %.
  std::string range(const ReadRange& range) const {
    if (range.approximate) return "near " + one((range.low + range.high) / 2);
    if (range.low == range.high) return one(range.low);
    if (range.high == NoUpperEnd) return withUnit(number(range.low) + "+", range.high);
    if (range.low == 0) return "up to " + one(range.high);
    return withUnit(number(range.low) + "-" + number(range.high), range.high);
  }
};

std::string grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

const AmountForm Dollars{[](std::int64_t value) { return "$" + grouped(value); }};
const AmountForm Counts{[](std::int64_t value) { return std::to_string(value); }};
const AmountForm Cars{[](std::int64_t value) { return std::to_string(value); },
                      [](std::int64_t) { return std::string("car"); }};
const AmountForm SquareFeet{grouped, [](std::int64_t) { return std::string("sq ft"); }};
// Acres to two places, the zeros after the point left out.
const AmountForm Acres{
    [](std::int64_t squareFeet) {
      const std::int64_t hundredths = (squareFeet * 100 + SquareFeetPerAcre / 2) / SquareFeetPerAcre;
      std::string text = grouped(hundredths / 100);
      if (hundredths % 100 != 0) {
        text += "." + std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
        if (text.back() == '0') text.pop_back();
      }
      return text;
    },
    [](std::int64_t squareFeet) { return std::string(squareFeet <= SquareFeetPerAcre ? "acre" : "acres"); }};

bool isAny(std::string_view alternative) { return smallLetters(alternative) == "any"; }

// A criterion's fit, with its words made only where they are asked for.
template <typename Words>
CriterionFit told(Fit fit, bool words, const Words& make) {
  return {fit, words ? std::string(make()) : std::string()};
}

CriterionFit blank(std::string_view name, bool words) {
  return told(Fit::Blank, words, [&] { return std::string(name) + " blank"; });
}

CriterionFit doubtful(std::string_view name, std::string_view why, std::string_view field, bool words) {
  return told(Fit::NotReadable, words,
              [&] { return std::string(name) + " " + std::string(why) + ": '" + std::string(field) + "'"; });
}

// A field read as a range: the whole field, or where it does not read so, each of its
// alternatives that does ("2 car, attached"). It fits when a reading holds the value, asks
// otherwise when readings there are and none holds it.
CriterionFit rangeFit(std::string_view name, std::int64_t value, std::string_view text, RangeReader reader,
                      const AmountForm& form, bool words) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank(name, words);
  std::vector<ReadRange> readings;
  if (const std::optional<ReadRange> whole = reader(field)) {
    readings.push_back(*whole);
  } else {
    for (const std::string_view alternative : textAlternatives(field)) {
      if (isAny(alternative)) {
        return told(Fit::Fits, words, [&] { return std::string(name) + " " + std::string(alternative); });
      }
      if (const std::optional<ReadRange> part = reader(alternative)) readings.push_back(*part);
    }
  }
  if (readings.empty()) return doubtful(name, "not readable", field, words);
  const auto named = [&] { return std::string(name) + " " + form.one(value); };
  const auto holding =
      std::find_if(readings.begin(), readings.end(), [value](const ReadRange& each) { return each.holds(value); });
  if (holding != readings.end()) {
    return told(Fit::Fits, words,
                [&] { return named() + (holding->approximate ? " " : " in ") + form.range(*holding); });
  }
  return told(Fit::Contradicts, words, [&] {
    return named() + (readings.front().approximate ? " not " : " not in ") + form.range(readings.front());
  });
}

// A text field: it fits when one of its alternatives holds the listing's text, letter case
// aside, or is "any"; else it asks for something else.
CriterionFit textFit(std::string_view name, const std::string& given, const LetterCaseAsideSearch& wanted,
                     std::string_view text, bool words) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank(name, words);
  for (const std::string_view alternative : textAlternatives(field)) {
    if (isAny(alternative) || wanted.heldBy(alternative)) {
      return told(Fit::Fits, words, [&] { return std::string(name) + " " + std::string(alternative); });
    }
  }
  return told(Fit::Contradicts, words,
              [&] { return std::string(name) + " " + given + " not in '" + std::string(field) + "'"; });
}

// The style: an alternative fits that holds the listing's text or is of its group in the
// style table; the field asks otherwise only when every alternative is of another group,
// and is unsure (to check) when one the table cannot place is among them.
CriterionFit styleFit(const std::string& given, const AskedStyle& asked, const LetterCaseAsideSearch& wanted,
                      std::string_view text, bool words) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank("style", words);
  bool unsure = false;
  for (const std::string_view alternative : textAlternatives(field)) {
    const StyleStand stand = styleStand(asked, alternative);
    if (isAny(alternative) || wanted.heldBy(alternative) || stand == StyleStand::Same) {
      return told(Fit::Fits, words, [&] { return "style " + std::string(alternative); });
    }
    unsure = unsure || stand == StyleStand::Unknown;
  }
  if (unsure) return doubtful("style", "unsure", field, words);
  return told(Fit::Contradicts, words, [&] { return "style " + given + " not in '" + std::string(field) + "'"; });
}

// A garage given as one number of cars is read as a count, any other as a text.
CriterionFit garageFit(const std::string& given, const std::optional<ReadRange>& cars,
                       const LetterCaseAsideSearch& wanted, std::string_view field, bool words) {
  if (!cars) return textFit("garage", given, wanted, field, words);
  return rangeFit("garage", cars->low, field, readGarage, Cars, words);
}

// Land given as a size is read as one, any other as a text.
CriterionFit landFit(const std::string& given, const std::optional<LandSize>& size, const LetterCaseAsideSearch& wanted,
                     std::string_view field, bool words) {
  if (!size) return textFit("land", given, wanted, field, words);
  return rangeFit("land", size->squareFeet, field, readLand, size->acres ? Acres : SquareFeet, words);
}

// The listing's text to look for in a field, letter case aside (empty where it gives none).
LetterCaseAsideSearch searchOf(const std::optional<std::string>& text) {
  return LetterCaseAsideSearch(text ? std::string_view(*text) : std::string_view());
}

}  // namespace

// A listing that gives nothing leaves `criteria` empty: this is then false for each fit, so
// fitsEvery() is true while fitting() is 0.
bool CardFit::has(Fit fit) const {
  return std::any_of(criteria.begin(), criteria.end(), [fit](const CriterionFit& each) { return each.fit == fit; });
}

int CardFit::fitting() const {
  return static_cast<int>(
      std::count_if(criteria.begin(), criteria.end(), [](const CriterionFit& each) { return each.fit == Fit::Fits; }));
}

bool CardFit::allBlank() const {
  return std::all_of(criteria.begin(), criteria.end(), [](const CriterionFit& each) { return each.fit == Fit::Blank; });
}

ListingFitter::ListingFitter(const Listing& listing)
    : listing_(listing),
      style_(listing.style ? askedStyle(*listing.style) : AskedStyle{}),
      styleText_(searchOf(listing.style)),
      garageText_(searchOf(listing.garage)),
      landText_(searchOf(listing.land)),
      areaText_(searchOf(listing.area)) {
  if (listing.garage) {
    const std::optional<ReadRange> cars = readGarage(*listing.garage);
    if (cars && cars->low == cars->high) cars_ = cars;
  }
  if (listing.land) land_ = readLandSize(*listing.land);
}

CardFit ListingFitter::fit(const CardView& card, bool words) const {
  const Listing& listing = listing_;
  CardFit fit;
  const auto take = [&fit](CriterionFit criterion) { fit.criteria.push_back(std::move(criterion)); };
  if (listing.price)
    take(rangeFit("price", *listing.price, card[CardField::PriceRange], readPriceRange, Dollars, words));
  if (listing.bedrooms) {
    take(rangeFit("bedrooms", *listing.bedrooms, card[CardField::Bedrooms], readBedrooms, Counts, words));
  }
  if (listing.style) take(styleFit(*listing.style, style_, styleText_, card[CardField::Style], words));
  if (listing.garage) take(garageFit(*listing.garage, cars_, garageText_, card[CardField::Garage], words));
  if (listing.land) take(landFit(*listing.land, land_, landText_, card[CardField::Land], words));
  if (listing.area) take(textFit("area", *listing.area, areaText_, card[CardField::AreaDesired], words));
  return fit;
}

CardFit fitOf(const Listing& listing, const CardView& card, bool words) {
  return ListingFitter(listing).fit(card, words);
}

}  // namespace cardminder
