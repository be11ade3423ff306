// How a prospect card fits a house for sale: for each thing the listing gives (price,
// bedrooms, style, garage, land, area), whether the card's field fits it, says nothing of
// it, or asks for something else. Pure; texts in code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/card_view.h"

namespace cardminder {

struct Listing {
  std::optional<std::int64_t> price;  // dollars
  std::string priceGiven;             // the price as typed, for the words ("265K")
  std::optional<std::int64_t> bedrooms;
  std::optional<std::string> style;  // each a word or phrase the field's alternative must hold
  std::optional<std::string> garage;
  std::optional<std::string> land;
  std::optional<std::string> area;

  bool givesAny() const { return price || bedrooms || style || garage || land || area; }
};

enum class Fit { Fits, Blank, NotReadable, Contradicts };

struct CriterionFit {
  Fit fit = Fit::Fits;
  // "price 265K in 250-300K", "price 265K near 250K", "bedrooms 3 in 3+", "area Keizer",
  // "style any", "price blank", "price not readable: 'call me'", "area Salem not in 'Dallas'"
  std::string words;
  bool operator==(const CriterionFit&) const = default;
};

struct CardFit {
  std::vector<CriterionFit> criteria;  // one for each thing the listing gives, in field order

  bool has(Fit fit) const;
  bool fitsEvery() const { return !has(Fit::Blank) && !has(Fit::NotReadable) && !has(Fit::Contradicts); }
  int fitting() const;  // how many of the card's fields were read and fit
};

// A text field fits when one of its alternatives holds the listing's text, letter case
// aside (accented capitals included), or is "any"; a blank field says nothing.
CardFit fitOf(const Listing& listing, const CardView& card);

// True when fitOf would find a field that asks for something else (Fit::Contradicts),
// told without the words, for the many cards a match passes over.
bool contradicts(const Listing& listing, const CardView& card);

}  // namespace cardminder
