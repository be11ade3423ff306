// How a prospect card fits a house for sale: for each thing the listing gives (price,
// bedrooms, style, garage, land, area), whether the card's field fits it, says nothing of
// it, or asks for something else. Pure; texts in code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/card_store.h"
#include "core/card_view.h"
#include "core/cp437.h"
#include "core/field_reading.h"
#include "core/style_words.h"

namespace cardminder {

struct Listing {
  std::optional<std::int64_t> price;  // dollars
  std::optional<std::int64_t> bedrooms;
  std::optional<std::string> style;   // a style, placed by the style table where it can be
  std::optional<std::string> garage;  // a number of cars ("2 car") or a text
  std::optional<std::string> land;    // a size ("1/2 acre") or a text
  std::optional<std::string> area;    // a word or phrase the field's alternative must hold

  bool givesAny() const { return price || bedrooms || style || garage || land || area; }
};

enum class Fit { Fits, Blank, NotReadable, Contradicts };

struct CriterionFit {
  Fit fit = Fit::Fits;
  // "price $265,000 in $250,000-$300,000", "price $265,000 near $250,000", "bedrooms 3 in 3+",
  // "garage 2 car in 2-3 car", "land 0.5 acre near 0.5 acre", "area Keizer", "style any",
  // "price blank", "price not readable: 'call me'", "style unsure: 'Colonial'",
  // "area Salem not in 'Dallas'"
  std::string words;
  bool operator==(const CriterionFit&) const = default;
};

struct CardFit {
  std::vector<CriterionFit> criteria;  // one for each thing the listing gives, in field order

  bool has(Fit fit) const;
  bool fitsEvery() const { return !has(Fit::Blank) && !has(Fit::NotReadable) && !has(Fit::Contradicts); }
  int fitting() const;    // how many of the card's fields were read and fit
  bool allBlank() const;  // no field of the criteria holds anything
};

// The price, bedrooms, a garage given as a number of cars and land given as a size are read
// as ranges (the whole field, or each alternative that reads so). The style fits an
// alternative of its group in the style table and is unsure of one the table cannot place.
// Another text fits when one of its alternatives holds the listing's text, letter case aside
// (accented capitals included), or is "any". A blank field says nothing.
// `words` false leaves every criterion's words empty: how the card fits, for the many cards
// a match ranks and passes over, without the cost of telling it.
CardFit fitOf(const Listing& listing, const CardView& card, bool words = true);

// A listing read once (its garage and land as amounts, its style placed in the table, its
// texts in small letters) and fitted to card after card, as fitOf fits it: a match fits
// every card of every card file to one listing.
class ListingFitter {
 public:
  explicit ListingFitter(const Listing& listing);
  CardFit fit(const CardView& card, bool words = true) const;

 private:
  const Listing& listing_;
  std::optional<ReadRange> cars_;  // a garage given as one number of cars
  std::optional<LandSize> land_;   // land given as a size
  AskedStyle style_;
  LetterCaseAsideSearch styleText_, garageText_, landText_, areaText_;  // each text as a field holds it
};

}  // namespace cardminder
