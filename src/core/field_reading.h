// A card's free-text fields read as a listing is matched against them: a price range, a
// number of bedrooms, the alternatives of a text. Pure; the texts are code page 437.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace cardminder {

inline constexpr std::int64_t NoUpperEnd = std::numeric_limits<std::int64_t>::max();

// What a field asks for, both ends included: dollars for a price, a count for bedrooms.
struct ReadRange {
  std::int64_t low = 0;
  std::int64_t high = 0;     // NoUpperEnd when the field sets none ("300K+")
  bool approximate = false;  // one amount alone, taken as within 10 %

  bool holds(std::int64_t value) const { return value >= low && value <= high; }
  bool operator==(const ReadRange&) const = default;
};

// One amount of money in dollars: "265000", "$265,000", "265K", "1.2M", "265" (an amount
// below 1,000 with no K or M is in thousands, as agents shorten a price). No value when
// the text is not one amount.
std::optional<std::int64_t> readAmount(std::string_view text);

// A price range as agents type it, letter case aside:
//   two amounts with "-", "to" or "or" between  "250-300K", "$250,000 to $300,000"
//   an upper end   "under 300K", "below 300K" (both short of it), "up to 1.2M", "max 300K",
//                  "300K max", "300K or less"
//   a lower end    "over 300K" (beyond it), "300K+", "at least 300K", "min 300K",
//                  "300K min", "300K or more", "300K and up"
//   one amount     "250K", taken as within 10 % either way
// Amounts as readAmount reads them, except that a short amount without K or M takes the
// K or M of the second amount ("250-300K", "1-1.5M"), and where no amount has one, short
// amounts are in thousands ("250-300").
// No value for a blank field, any other word or sign, or a range whose ends are reversed.
std::optional<ReadRange> readPriceRange(std::string_view field);

// A number of bedrooms in the same forms, whole numbers without $, K or M: "3", "3-4",
// "3 to 4", "3+", "at least 3", "up to 4", "under 4"; one number is exactly that. A word
// for bedrooms may follow ("3 bedrooms", "3+ br", "at least 3 bedrooms").
std::optional<ReadRange> readBedrooms(std::string_view field);

// A garage as a number of cars in the same forms: "2 car", "2-car", "two car garage",
// "2+ car", "2 or 3 car", "at least 2 stalls"; the number as digits or a word ("two",
// "double"); one number is exactly that many.
std::optional<ReadRange> readGarage(std::string_view field);

inline constexpr std::int64_t SquareFeetPerAcre = 43'560;

// A size of land in square feet in the same forms: "1 acre", "1/2 acre", "1 1/2 acres",
// ".5 ac", "half acre", "10,000 sq ft", "1-2 acres", "5+ acres", "under 1 acre",
// "1/2 acre lot"; a size without acres or square feet is not read. One size alone is
// taken as within 10 %, as a price is.
std::optional<ReadRange> readLand(std::string_view field);

struct LandSize {
  std::int64_t squareFeet = 0;
  bool acres = false;  // written in acres (else in square feet)
  bool operator==(const LandSize&) const = default;
};

// One size of land as readLand reads it ("1/2 acre", "10,000 sq ft"); no value for a
// range or a text that is no size.
std::optional<LandSize> readLandSize(std::string_view text);

// The alternatives a text field offers: its parts between "/", "," and the word "or"
// (letter case aside), each without its outer blanks, empty parts left out.
// "Ranch or split level" gives "Ranch" and "split level"; "Keizer / West Salem" gives
// "Keizer" and "West Salem". A slash between digits ("1/2") and a comma before three
// digits ("10,000") part nothing.
std::vector<std::string_view> textAlternatives(std::string_view field);

// The text without the blanks (and tabs) before and after it.
std::string_view withoutOuterBlanks(std::string_view text);

}  // namespace cardminder
