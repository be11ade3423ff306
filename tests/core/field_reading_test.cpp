// The field readers against tables of what agents type: price ranges and amounts with $,
// thousands separators, K and M and the dashes folded to '-'; bedrooms; the alternatives
// of a text; and the texts that cannot be read.
#include <gtest/gtest.h>

#include "core/field_reading.h"

namespace cardminder {
namespace {

// Both ends belong to the range, so a strict bound shows up as a shift of one dollar or one
// bedroom: "over 300K" is written from 300'001, and "under 4" bedrooms as 0 to 3.
constexpr std::optional<ReadRange> between(std::int64_t low, std::int64_t high) { return ReadRange{low, high, false}; }
// The ends are passed in already widened; the helper only sets the approximate flag. For "1.25M",
// 10 % is 125'000, which gives 1'125'000 to 1'375'000.
constexpr std::optional<ReadRange> near(std::int64_t low, std::int64_t high) { return ReadRange{low, high, true}; }
// An empty field and a meaningless one both give this same result, so a caller that must tell
// blank from unreadable has to look at the text as well.
constexpr std::optional<ReadRange> unreadable = std::nullopt;

struct RangeCase {
  const char* field;
  std::optional<ReadRange> range;
};

// Each field read by `reader` to its range, or to nothing where it cannot be read.
template <std::size_t N>
void expectRanges(std::optional<ReadRange> (*reader)(std::string_view), const RangeCase (&cases)[N]) {
  for (const RangeCase& c : cases) {
    const std::optional<ReadRange> read = reader(c.field);
    EXPECT_EQ(read.has_value(), c.range.has_value()) << "'" << c.field << "'";
    if (read && c.range) {
      EXPECT_EQ(*read, *c.range) << "'" << c.field << "'";
    }
  }
}

TEST(FieldReading, PriceRangesReadAsAgentsTypeThem) {
  const RangeCase cases[] = {
      {"250-300K", between(250'000, 300'000)},  // the K of the second is the first's too
      {"250K-300K", between(250'000, 300'000)},
      {"250k - 300k", between(250'000, 300'000)},
      {"$250,000 to $300,000", between(250'000, 300'000)},
      {"$250,000-$300,000", between(250'000, 300'000)},
      {"250000 TO 300000", between(250'000, 300'000)},
      {"250,000-300K", between(250'000, 300'000)},  // only a short amount takes the other's K
      {"1-1.5M", between(1'000'000, 1'500'000)},
      {"900K-1.2M", between(900'000, 1'200'000)},
      {"250-300", between(250'000, 300'000)},  // short amounts without K or M are thousands
      {"80 - 100", between(80'000, 100'000)},
      {"250K or 300K", between(250'000, 300'000)},
      {"250K-250K", between(250'000, 250'000)},  // both ends one amount: a range of one
      {"$250,000 to $250,000", between(250'000, 250'000)},
      {".5M", near(450'000, 550'000)},
      {"  250-300K  ", between(250'000, 300'000)},
      {"\t$ 250,000 to 300,000", between(250'000, 300'000)},
      {"under 300K", between(0, 299'999)},  // short of it
      {"Below $300,000", between(0, 299'999)},
      {"up to 1.2M", between(0, 1'200'000)},
      {"UP TO 1.2m", between(0, 1'200'000)},
      {"max 300k", between(0, 300'000)},
      {"300K max", between(0, 300'000)},
      {"maximum 300 K", between(0, 300'000)},
      {"300K or less", between(0, 300'000)},
      {"300K+", between(300'000, NoUpperEnd)},
      {"$300,000 +", between(300'000, NoUpperEnd)},
      {"over 300K", between(300'001, NoUpperEnd)},  // beyond it
      {"at least 300K", between(300'000, NoUpperEnd)},
      {"min 300K", between(300'000, NoUpperEnd)},
      {"300K minimum", between(300'000, NoUpperEnd)},
      {"300K or more", between(300'000, NoUpperEnd)},
      {"300K and up", between(300'000, NoUpperEnd)},
      {"250K", near(225'000, 275'000)},  // one amount: within 10 % either way
      {"$250,000", near(225'000, 275'000)},
      {"250", near(225'000, 275'000)},
      {"1.25M", near(1'125'000, 1'375'000)},
      {"$250,000.00", near(225'000, 275'000)},
      {"", unreadable},
      {"   ", unreadable},
      {"call me", unreadable},
      {"about 250K", unreadable},
      {"250K-", unreadable},
      {"-300K", unreadable},
      {"300-250K", unreadable},  // ends reversed
      {"900-1.2M", unreadable},  // 900M to 1.2M
      {"250K-300", unreadable},  // $300 after 250K
      {"250K--300K", unreadable},
      {"250 300", unreadable},
      {"250,00", unreadable},  // a comma not before three digits
      {"2,50,000", unreadable},
      {"1,2345", unreadable},
      {"250KK", unreadable},
      {"250km", unreadable},
      {"under 0", unreadable},
      {"$", unreadable},
      {"250\xC4"
       "300K",
       unreadable},                   // a box-drawing line is no dash
      {"9999999999999", unreadable},  // more digits than any price
      {"250K (firm)", unreadable},
      {"n or n", unreadable},  // letters are words, never amounts
      {"n", unreadable},
      {"1/2M", unreadable},  // a slash fraction is for land
      {"250K-249,999", unreadable},
  };
  expectRanges(readPriceRange, cases);
}

TEST(FieldReading, AnAmountIsOneAmountInDollars) {
  const struct {
    const char* text;
    std::optional<std::int64_t> dollars;
  } cases[] = {
      {"265000", 265'000},         {"$265,000", 265'000}, {"265K", 265'000},       {"265 k", 265'000},
      {"1.2M", 1'200'000},         {"265", 265'000},      {"2,500", 2'500},        {"$1,250,000", 1'250'000},
      {"0.5m", 500'000},           {"", std::nullopt},    {"265K+", std::nullopt}, {"about 265K", std::nullopt},
      {"265K-300K", std::nullopt}, {"K", std::nullopt},   {"26 5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readAmount(c.text), c.dollars) << "'" << c.text << "'";
}

TEST(FieldReading, BedroomsAreWholeNumbersInTheSameForms) {
  const RangeCase cases[] = {
      {"3", between(3, 3)},  // one number is exactly that many
      {"3-4", between(3, 4)},
      {"3-3", between(3, 3)},  // both ends one number
      {"3 - 4", between(3, 4)},
      {"3 to 4", between(3, 4)},
      {"3 or 4", between(3, 4)},
      {"3+", between(3, NoUpperEnd)},
      {"3 +", between(3, NoUpperEnd)},
      {"at least 3", between(3, NoUpperEnd)},
      {"At least 3 bedrooms", between(3, NoUpperEnd)},
      {"3 bedrooms", between(3, 3)},
      {"3br", between(3, 3)},
      {"3+ BR", between(3, NoUpperEnd)},
      {"3-4 beds", between(3, 4)},
      {"up to 4", between(0, 4)},
      {"under 4", between(0, 3)},
      {"over 2", between(3, NoUpperEnd)},
      {"", unreadable},
      {"three", unreadable},
      {"3.5", unreadable},
      {"3K", unreadable},
      {"$3", unreadable},
      {"4-3", unreadable},
      {"3 baths", unreadable},
      {"bedrooms", unreadable},
      {"3 bedrooms 2 baths", unreadable},
      {"n - n bedrooms", unreadable},
      {"3-2", unreadable},
      {"3 1/2", unreadable},
  };
  expectRanges(readBedrooms, cases);
}

TEST(FieldReading, AGarageIsANumberOfCars) {
  const RangeCase cases[] = {
      {"2 car", between(2, 2)},
      {"2-car", between(2, 2)},
      {"2 Car Garage", between(2, 2)},
      {"two car garage", between(2, 2)},
      {"Double garage, attached", unreadable},  // the comma parts it: read by its parts where it is matched
      {"double attached garage", between(2, 2)},
      {"2+ car", between(2, NoUpperEnd)},
      {"2 car+", between(2, NoUpperEnd)},
      {"2-3 car", between(2, 3)},
      {"2 or 3 cars", between(2, 3)},
      {"at least 2 stalls", between(2, NoUpperEnd)},
      {"3-3 car", between(3, 3)},
      {"0", between(0, 0)},
      {"", unreadable},
      {"carport", unreadable},
      {"2.5 car", unreadable},
      {"3-2 car", unreadable},
      {"2 car 2", unreadable},
      {"car 2", unreadable},
  };
  expectRanges(readGarage, cases);
}

TEST(FieldReading, LandIsASizeInSquareFeet) {
  constexpr std::int64_t Acre = SquareFeetPerAcre;
  const RangeCase cases[] = {
      {"1 acre", near(Acre - Acre / 10, Acre + Acre / 10)},  // one size: within 10 %, as a price
      {"1/2 acre", near(19'602, 23'958)},
      {"half acre lot", near(19'602, 23'958)},
      {".5 ac", near(19'602, 23'958)},
      {"0.5 acres", near(19'602, 23'958)},
      {"1 1/2 acres", near(58'806, 71'874)},
      {"10,000 sq ft", near(9'000, 11'000)},
      {"10000 sq. ft.", near(9'000, 11'000)},
      {"10,000 square feet", near(9'000, 11'000)},
      {"10,000 sqft", near(9'000, 11'000)},
      {"1-2 acres", between(Acre, 2 * Acre)},  // the first takes the last one's unit
      {"10,000 sq ft - 1 acre", between(10'000, Acre)},
      {"5+ acres", between(5 * Acre, NoUpperEnd)},
      {"at least 1 acre", between(Acre, NoUpperEnd)},
      {"under 1 acre", between(0, Acre - 1)},
      {"1 acre-1 acre", between(Acre, Acre)},
      {"1", unreadable},  // no unit: acres or feet?
      {"1-2", unreadable},
      {"2-1 acres", unreadable},
      {"1/0 acre", unreadable},
      {"10K sq ft", unreadable},
      {"big yard", unreadable},
      {"acre", unreadable},
      {"", unreadable},
  };
  expectRanges(readLand, cases);
  EXPECT_EQ(readLandSize("1/2 acre"), (LandSize{21'780, true}));
  EXPECT_EQ(readLandSize("10,000 sq ft"), (LandSize{10'000, false}));
  EXPECT_EQ(readLandSize("1-2 acres"), std::nullopt);  // a listing's lot has one size
  EXPECT_EQ(readLandSize("wooded"), std::nullopt);
}

TEST(FieldReading, ATextsAlternativesArePartedBySlashCommaAndOr) {
  const struct {
    const char* field;
    std::vector<std::string_view> alternatives;
  } cases[] = {
      {"Ranch or split level", {"Ranch", "split level"}},
      {"Keizer / West Salem", {"Keizer", "West Salem"}},
      {"Salem, Keizer,Dallas", {"Salem", "Keizer", "Dallas"}},
      {"ranch OR cape/colonial", {"ranch", "cape", "colonial"}},
      {"Oregon City or Portland", {"Oregon City", "Portland"}},  // "or" inside a word parts nothing
      {"Or", {}},
      {"Tudor", {"Tudor"}},
      {"  2 car  ", {"2 car"}},
      {"/ , or", {}},
      {"", {}},
      {"Caf\x82 or Bor\x82", {"Caf\x82", "Bor\x82"}},  // code page 437 letters are letters
      {"\x82or\x82", {"\x82or\x82"}},
      {"1/2 acre/wooded", {"1/2 acre", "wooded"}},  // a fraction and a thousands separator part nothing
      {"10,000 sq ft, flat", {"10,000 sq ft", "flat"}},
      {"2,3 car", {"2", "3 car"}},
  };
  for (const auto& c : cases) EXPECT_EQ(textAlternatives(c.field), c.alternatives) << "'" << c.field << "'";
}

}  // namespace
}  // namespace cardminder
