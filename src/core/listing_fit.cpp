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

CriterionFit blank(std::string_view name) { return {Fit::Blank, std::string(name) + " blank"}; }

CriterionFit doubtful(std::string_view name, std::string_view why, std::string_view field) {
  return {Fit::NotReadable, std::string(name) + " " + std::string(why) + ": '" + std::string(field) + "'"};
}

// A field read as a range: the whole field, or where it does not read so, each of its
// alternatives that does ("2 car, attached"). It fits when a reading holds the value, asks
// otherwise when readings there are and none holds it.
CriterionFit rangeFit(std::string_view name, std::int64_t value, std::string_view text, RangeReader reader,
                      const AmountForm& form) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank(name);
  std::vector<ReadRange> readings;
  if (const std::optional<ReadRange> whole = reader(field)) {
    readings.push_back(*whole);
  } else {
    for (const std::string_view alternative : textAlternatives(field)) {
      if (isAny(alternative)) return {Fit::Fits, std::string(name) + " " + std::string(alternative)};
      if (const std::optional<ReadRange> part = reader(alternative)) readings.push_back(*part);
    }
  }
  if (readings.empty()) return doubtful(name, "not readable", field);
  const std::string named = std::string(name) + " " + form.one(value);
  const auto holding =
      std::find_if(readings.begin(), readings.end(), [value](const ReadRange& each) { return each.holds(value); });
  if (holding != readings.end())
    return {Fit::Fits, named + (holding->approximate ? " " : " in ") + form.range(*holding)};
  return {Fit::Contradicts,
          named + (readings.front().approximate ? " not " : " not in ") + form.range(readings.front())};
}

// A text field: it fits when one of its alternatives holds the listing's text, letter case
// aside, or is "any"; else it asks for something else.
CriterionFit textFit(std::string_view name, const std::string& given, std::string_view text) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank(name);
  const std::string wanted = smallLetters(given);
  for (const std::string_view alternative : textAlternatives(field)) {
    if (isAny(alternative) || smallLetters(alternative).find(wanted) != std::string::npos) {
      return {Fit::Fits, std::string(name) + " " + std::string(alternative)};
    }
  }
  return {Fit::Contradicts, std::string(name) + " " + given + " not in '" + std::string(field) + "'"};
}

// The style: an alternative fits that holds the listing's text or is of its group in the
// style table; the field asks otherwise only when every alternative is of another group,
// and is unsure (to check) when one the table cannot place is among them.
CriterionFit styleFit(const std::string& given, std::string_view text) {
  const std::string_view field = withoutOuterBlanks(text);
  if (field.empty()) return blank("style");
  const std::string wanted = smallLetters(given);
  bool unsure = false;
  for (const std::string_view alternative : textAlternatives(field)) {
    const StyleStand stand = styleStand(given, alternative);
    if (isAny(alternative) || smallLetters(alternative).find(wanted) != std::string::npos ||
        stand == StyleStand::Same) {
      return {Fit::Fits, "style " + std::string(alternative)};
    }
    unsure = unsure || stand == StyleStand::Unknown;
  }
  if (unsure) return doubtful("style", "unsure", field);
  return {Fit::Contradicts, "style " + given + " not in '" + std::string(field) + "'"};
}

CriterionFit garageFit(const std::string& given, std::string_view field) {
  const std::optional<ReadRange> cars = readGarage(given);
  if (!cars || cars->low != cars->high) return textFit("garage", given, field);
  return rangeFit("garage", cars->low, field, readGarage, Cars);
}

CriterionFit landFit(const std::string& given, std::string_view field) {
  const std::optional<LandSize> size = readLandSize(given);
  if (!size) return textFit("land", given, field);
  return rangeFit("land", size->squareFeet, field, readLand, size->acres ? Acres : SquareFeet);
}

}  // namespace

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

CardFit fitOf(const Listing& listing, const CardView& card) {
  CardFit fit;
  if (listing.price)
    fit.criteria.push_back(rangeFit("price", *listing.price, card[CardField::PriceRange], readPriceRange, Dollars));
  if (listing.bedrooms)
    fit.criteria.push_back(rangeFit("bedrooms", *listing.bedrooms, card[CardField::Bedrooms], readBedrooms, Counts));
  if (listing.style) fit.criteria.push_back(styleFit(*listing.style, card[CardField::Style]));
  if (listing.garage) fit.criteria.push_back(garageFit(*listing.garage, card[CardField::Garage]));
  if (listing.land) fit.criteria.push_back(landFit(*listing.land, card[CardField::Land]));
  if (listing.area) fit.criteria.push_back(textFit("area", *listing.area, card[CardField::AreaDesired]));
  return fit;
}

}  // namespace cardminder
