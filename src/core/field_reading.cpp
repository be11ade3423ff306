// Field reading: the text cut into amounts, signs and words, the words of a unit taken
// with the amount before them, the sequence looked up in one table of the forms agents
// type, and the amounts turned into dollars, a count or square feet.
#include "core/field_reading.h"

#include <algorithm>
#include <array>
#include <string>

namespace cardminder {
namespace {

// An amount as typed: its digits, any K or M after it, and whether it was written as
// money ("$", thousands separators) or with a fraction, which a count is not.
struct Amount {
  std::int64_t whole = 0;
  std::int64_t fraction = 0;  // the decimal digits after a point
  int fractionDigits = 0;
  std::int64_t numerator = 0;    // "1/2", "1 1/2": a fraction written with a slash
  std::int64_t denominator = 0;  // 0 when none is written
  std::int64_t unit = 0;         // 1,000 for K, 1,000,000 for M; 0 when none is written
  std::int64_t measure = 0;      // square feet of the size unit written after it ("acre"); 0 when none
  bool written = false;          // a "$" or a thousands separator
};

// The text as a line of tokens: "#" for each amount, "-" and "+", and the words in small
// letters ("250-300K" is "#", "-", "#"), with the amounts in order.
struct Tokens {
  std::vector<std::string> words;
  std::vector<Amount> amounts;

  std::string shape() const {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
  }
};

constexpr int LongestWhole = 12;  // digits: dollars up to a trillion leave room for K and M
constexpr int LongestFraction = 6;
constexpr int LongestSlashPart = 3;  // "1/2", "3/4", "1/16"

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isAsciiLetter(char c) { return small(c) >= 'a' && small(c) <= 'z'; }
bool isLetter(char c) { return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 128; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The digits at `at` (at most `most` of them) added to `value`; how many there were.
int takeDigits(std::string_view text, std::size_t& at, std::int64_t& value, int most) {
  int count = 0;
  for (; at < text.size() && isDigit(text[at]); ++at, ++count) {
    if (count == most) return most + 1;
    value = value * 10 + (text[at] - '0');
  }
  return count;
}

// A comma with exactly three digits after it: a thousands separator.
bool groupFollows(std::string_view text, std::size_t at) {
  if (at + 4 > text.size() || text[at] != ',') return false;
  for (std::size_t d = at + 1; d < at + 4; ++d) {
    if (!isDigit(text[d])) return false;
  }
  return at + 4 == text.size() || !isDigit(text[at + 4]);
}

// "N/M" at `at`, each part one to three digits, with no digit or slash after it.
bool slashFractionAt(std::string_view text, std::size_t at, std::int64_t& numerator, std::int64_t& denominator) {
  std::size_t end = at;
  std::int64_t top = 0;
  std::int64_t bottom = 0;
  const int topDigits = takeDigits(text, end, top, LongestSlashPart);
  if (topDigits == 0 || topDigits > LongestSlashPart || end >= text.size() || text[end] != '/') return false;
  ++end;
  const int bottomDigits = takeDigits(text, end, bottom, LongestSlashPart);
  if (bottomDigits == 0 || bottomDigits > LongestSlashPart || bottom == 0) return false;
  if (end < text.size() && (isDigit(text[end]) || text[end] == '/')) return false;
  numerator = top;
  denominator = bottom;
  return true;
}

// The amount that starts at `at` ("$", a digit or a point before a digit), moving `at` past it.
std::optional<Amount> takeAmount(std::string_view text, std::size_t& at) {
  Amount amount;
  if (text[at] == '$') {
    amount.written = true;
    for (++at; at < text.size() && isBlank(text[at]); ++at) {
    }
  }
  if (slashFractionAt(text, at, amount.numerator, amount.denominator)) {
    at = text.find('/', at) + 1;
    while (at < text.size() && isDigit(text[at])) ++at;
    return amount;
  }
  const bool pointFirst = at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1]);
  const int digits = pointFirst ? 0 : takeDigits(text, at, amount.whole, LongestWhole);
  if (!pointFirst && (digits == 0 || digits > LongestWhole)) return std::nullopt;
  // "250,000": after one to three digits, each comma with three digits after it groups them.
  if (digits >= 1 && digits <= 3) {
    while (groupFollows(text, at)) {
      ++at;
      amount.written = true;
      takeDigits(text, at, amount.whole, 3);
      if (amount.whole >= 1'000'000'000'000) return std::nullopt;
    }
  }
  if (at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1])) {
    ++at;
    amount.fractionDigits = takeDigits(text, at, amount.fraction, LongestFraction);
    if (amount.fractionDigits > LongestFraction) return std::nullopt;
  } else if (at < text.size() && isBlank(text[at])) {
    // "1 1/2": a whole number and a fraction after it.
    std::size_t next = at;
    while (next < text.size() && isBlank(text[next])) ++next;
    if (next < text.size() && slashFractionAt(text, next, amount.numerator, amount.denominator)) {
      at = text.find('/', next) + 1;
      while (at < text.size() && isDigit(text[at])) ++at;
    }
  }
  // A K or M standing alone after the number, a blank between them or not.
  std::size_t unitAt = at;
  while (unitAt < text.size() && isBlank(text[unitAt])) ++unitAt;
  if (amount.denominator == 0 && unitAt < text.size() && (small(text[unitAt]) == 'k' || small(text[unitAt]) == 'm') &&
      (unitAt + 1 == text.size() || !isLetter(text[unitAt + 1]))) {
    amount.unit = small(text[unitAt]) == 'k' ? 1'000 : 1'000'000;
    at = unitAt + 1;
  }
  return amount;
}

// A word that stands for a number where a count or a size is read ("two car garage",
// "half acre").
struct NumberWord {
  std::string_view word;
  std::int64_t whole;
  std::int64_t numerator;
  std::int64_t denominator;
};

constexpr std::array<NumberWord, 15> NumberWords = {{
    {"one", 1, 0, 0},
    {"two", 2, 0, 0},
    {"three", 3, 0, 0},
    {"four", 4, 0, 0},
    {"five", 5, 0, 0},
    {"six", 6, 0, 0},
    {"seven", 7, 0, 0},
    {"eight", 8, 0, 0},
    {"nine", 9, 0, 0},
    {"ten", 10, 0, 0},
    {"single", 1, 0, 0},
    {"double", 2, 0, 0},
    {"triple", 3, 0, 0},
    {"half", 0, 1, 2},
    {"quarter", 0, 1, 4},
}};

std::optional<Tokens> tokensOf(std::string_view text, bool numberWords) {
  Tokens tokens;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (isBlank(c)) {
      ++at;
      continue;
    }
    if (c == '$' || isDigit(c) || (c == '.' && at + 1 < text.size() && isDigit(text[at + 1]))) {
      const std::optional<Amount> amount = takeAmount(text, at);
      if (!amount) return std::nullopt;
      tokens.amounts.push_back(*amount);
      tokens.words.emplace_back("#");
    } else if (c == '-' || c == '+') {
      tokens.words.emplace_back(1, c);
      ++at;
    } else if (isAsciiLetter(c)) {
      std::string word;
      for (; at < text.size() && isAsciiLetter(text[at]); ++at) word.push_back(small(text[at]));
      if (at < text.size() && text[at] == '.') ++at;  // "sq. ft.": the point of a shortened word
      const auto number = std::find_if(NumberWords.begin(), NumberWords.end(),
                                       [&word](const NumberWord& each) { return each.word == word; });
      if (numberWords && number != NumberWords.end()) {
        tokens.amounts.push_back(
            Amount{.whole = number->whole, .numerator = number->numerator, .denominator = number->denominator});
        tokens.words.emplace_back("#");
      } else {
        tokens.words.push_back(std::move(word));
      }
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

// The words of a unit after an amount ("sq ft"), with the square feet it stands for where
// it is a size (0 for a word that only says what is counted: "car", "bedrooms").
struct UnitWords {
  std::array<std::string_view, 2> words;  // the second empty for a one-word unit
  std::int64_t measure = 0;
};

constexpr std::array<UnitWords, 8> BedroomUnits = {{
    {{"bedrooms", ""}},
    {{"bedroom", ""}},
    {{"beds", ""}},
    {{"bed", ""}},
    {{"br", ""}},
    {{"bd", ""}},
    {{"bdrm", ""}},
    {{"bdrms", ""}},
}};

constexpr std::array<UnitWords, 12> GarageUnits = {{
    {{"car", ""}},
    {{"cars", ""}},
    {{"garage", ""}},
    {{"garages", ""}},
    {{"stall", ""}},
    {{"stalls", ""}},
    {{"bay", ""}},
    {{"bays", ""}},
    {{"space", ""}},
    {{"spaces", ""}},
    {{"attached", ""}},
    {{"detached", ""}},
}};

constexpr std::array<UnitWords, 14> LandUnits = {{
    {{"acre", ""}, SquareFeetPerAcre},
    {{"acres", ""}, SquareFeetPerAcre},
    {{"ac", ""}, SquareFeetPerAcre},
    {{"sq", "ft"}, 1},
    {{"sq", "feet"}, 1},
    {{"sq", "foot"}, 1},
    {{"sqft", ""}, 1},
    {{"sf", ""}, 1},
    {{"square", "feet"}, 1},
    {{"square", "foot"}, 1},
    {{"lot", ""}},
    {{"lots", ""}},
    {{"of", "land"}},
    {{"land", ""}},
}};

// How many words of `words` from `at` the unit takes; 0 when they are not it.
std::size_t unitLength(const std::vector<std::string>& words, std::size_t at, const UnitWords& unit) {
  if (at >= words.size() || words[at] != unit.words[0]) return 0;
  if (unit.words[1].empty()) return 1;
  return at + 1 < words.size() && words[at + 1] == unit.words[1] ? 2 : 0;
}

// Takes the unit words after each amount out of the line ("2-car garage" is "#"), noting
// the size a unit stands for with its amount. A dash may join the amount to its unit, and
// a plus stand between them ("3+ br").
template <std::size_t N>
void takeUnits(Tokens& tokens, const std::array<UnitWords, N>& units) {
  std::vector<std::string> kept;
  std::size_t amount = 0;
  for (std::size_t at = 0; at < tokens.words.size();) {
    kept.push_back(tokens.words[at]);
    if (tokens.words[at++] != "#") continue;
    Amount& taken = tokens.amounts[amount++];
    const auto unitAt = [&](std::size_t from) {
      return std::find_if(units.begin(), units.end(),
                          [&](const UnitWords& each) { return unitLength(tokens.words, from, each) > 0; });
    };
    // "2-car" is the amount and its unit; in "2+ car" the sign stays.
    const bool sign = at + 1 < tokens.words.size() && (tokens.words[at] == "-" || tokens.words[at] == "+") &&
                      unitAt(at + 1) != units.end();
    if (sign && tokens.words[at] == "+") kept.emplace_back("+");
    if (sign) ++at;
    for (auto unit = unitAt(at); unit != units.end(); unit = unitAt(at)) {
      if (taken.measure == 0) taken.measure = unit->measure;
      at += unitLength(tokens.words, at, *unit);
    }
  }
  tokens.words = std::move(kept);
}

enum class Form { One, Between, UpTo, Below, AtLeast, Above };

struct KnownForm {
  std::string_view shape;
  Form form;
};

constexpr std::array<KnownForm, 21> KnownForms = {{
    {"#", Form::One},
    {"# - #", Form::Between},
    {"# to #", Form::Between},
    {"# or #", Form::Between},
    {"under #", Form::Below},
    {"below #", Form::Below},
    {"up to #", Form::UpTo},
    {"max #", Form::UpTo},
    {"maximum #", Form::UpTo},
    {"# max", Form::UpTo},
    {"# maximum", Form::UpTo},
    {"# or less", Form::UpTo},
    {"over #", Form::Above},
    {"# +", Form::AtLeast},
    {"at least #", Form::AtLeast},
    {"min #", Form::AtLeast},
    {"minimum #", Form::AtLeast},
    {"# min", Form::AtLeast},
    {"# minimum", Form::AtLeast},
    {"# or more", Form::AtLeast},
    {"# and up", Form::AtLeast},
}};

std::optional<Form> formOf(std::string_view shape) {
  const auto known = std::find_if(KnownForms.begin(), KnownForms.end(),
                                  [shape](const KnownForm& each) { return each.shape == shape; });
  if (known == KnownForms.end()) return std::nullopt;
  return known->form;
}

// The amount in whole units of `unit`, each fraction rounded to the nearest.
std::int64_t valueOf(const Amount& amount, std::int64_t unit) {
  std::int64_t scale = 1;
  for (int d = 0; d < amount.fractionDigits; ++d) scale *= 10;
  std::int64_t value = amount.whole * unit + (amount.fraction * unit + scale / 2) / scale;
  if (amount.denominator != 0) value += (amount.numerator * unit + amount.denominator / 2) / amount.denominator;
  return value;
}

// The range a form gives with its values (one, or two for Between); one value alone is
// within 10 % either way where `oneIsApproximate`.
std::optional<ReadRange> rangeOf(Form form, const std::vector<std::int64_t>& values, bool oneIsApproximate) {
  const std::int64_t first = values.front();
  switch (form) {
    case Form::One:
      if (!oneIsApproximate) return ReadRange{first, first, false};
      return ReadRange{first - first / 10, first + first / 10, true};
    case Form::Between:
      if (first > values.back()) return std::nullopt;
      return ReadRange{first, values.back(), false};
    case Form::UpTo: return ReadRange{0, first, false};
    case Form::Below:
      if (first == 0) return std::nullopt;
      return ReadRange{0, first - 1, false};
    case Form::AtLeast: return ReadRange{first, NoUpperEnd, false};
    case Form::Above: return ReadRange{first + 1, NoUpperEnd, false};
  }
  return std::nullopt;
}

bool hasSlashFraction(const std::vector<Amount>& amounts) {
  return std::any_of(amounts.begin(), amounts.end(), [](const Amount& a) { return a.denominator != 0; });
}

// The dollars of a field's amounts, each with its own K or M; a short one (below 1,000)
// without takes the second's ("250-300K"), or where no amount has one, thousands.
std::vector<std::int64_t> dollarsOf(const std::vector<Amount>& amounts) {
  const bool noUnit = std::none_of(amounts.begin(), amounts.end(), [](const Amount& a) { return a.unit != 0; });
  std::vector<std::int64_t> dollars;
  for (const Amount& amount : amounts) {
    std::int64_t unit = amount.unit;
    if (unit == 0 && amount.whole < 1'000) unit = noUnit ? 1'000 : amounts.back().unit;
    dollars.push_back(valueOf(amount, unit == 0 ? 1 : unit));
  }
  return dollars;
}

// A count in the forms of a range, its unit words (`units`) taken out first; whole numbers
// only, one number being exactly that many.
template <std::size_t N>
std::optional<ReadRange> readCount(std::string_view field, const std::array<UnitWords, N>& units, bool numberWords) {
  std::optional<Tokens> tokens = tokensOf(field, numberWords);
  if (!tokens) return std::nullopt;
  takeUnits(*tokens, units);
  const std::optional<Form> form = formOf(tokens->shape());
  std::vector<std::int64_t> counts;
  for (const Amount& amount : tokens->amounts) {
    if (amount.written || amount.unit != 0 || amount.fractionDigits != 0 || amount.denominator != 0)
      return std::nullopt;
    counts.push_back(amount.whole);
  }
  if (!form) return std::nullopt;
  return rangeOf(*form, counts, false);
}

// A land field read: its form, its sizes in square feet, each in its own unit or, without
// one, in the last amount's ("1-2 acres"), and whether the first was written in acres.
struct LandReading {
  Form form;
  std::vector<std::int64_t> squareFeet;
  bool acres = false;
};

std::optional<LandReading> readSizes(std::string_view text) {
  std::optional<Tokens> tokens = tokensOf(text, true);
  if (!tokens) return std::nullopt;
  takeUnits(*tokens, LandUnits);
  const std::optional<Form> form = formOf(tokens->shape());
  // A size with no unit says nothing of acres or feet.
  if (!form || tokens->amounts.back().measure == 0) return std::nullopt;
  LandReading reading{*form, {}, false};
  const std::int64_t lastMeasure = tokens->amounts.back().measure;
  for (const Amount& amount : tokens->amounts) {
    // A size with K or M is no size of land (and would pass what the sums hold).
    if (amount.unit != 0) return std::nullopt;
    reading.squareFeet.push_back(valueOf(amount, amount.measure != 0 ? amount.measure : lastMeasure));
  }
  const std::int64_t firstMeasure = tokens->amounts.front().measure;
  reading.acres = (firstMeasure != 0 ? firstMeasure : lastMeasure) == SquareFeetPerAcre;
  return reading;
}

}  // namespace

std::optional<std::int64_t> readAmount(std::string_view text) {
  const std::optional<Tokens> tokens = tokensOf(text, false);
  if (!tokens || tokens->shape() != "#" || hasSlashFraction(tokens->amounts)) return std::nullopt;
  return dollarsOf(tokens->amounts).front();
}

std::optional<ReadRange> readPriceRange(std::string_view field) {
  const std::optional<Tokens> tokens = tokensOf(field, false);
  if (!tokens || hasSlashFraction(tokens->amounts)) return std::nullopt;
  const std::optional<Form> form = formOf(tokens->shape());
  if (!form) return std::nullopt;
  return rangeOf(*form, dollarsOf(tokens->amounts), true);
}

std::optional<ReadRange> readBedrooms(std::string_view field) { return readCount(field, BedroomUnits, false); }

std::optional<ReadRange> readGarage(std::string_view field) { return readCount(field, GarageUnits, true); }

std::optional<ReadRange> readLand(std::string_view field) {
  const std::optional<LandReading> reading = readSizes(field);
  if (!reading) return std::nullopt;
  return rangeOf(reading->form, reading->squareFeet, true);
}

std::optional<LandSize> readLandSize(std::string_view text) {
  const std::optional<LandReading> reading = readSizes(text);
  if (!reading || reading->form != Form::One) return std::nullopt;
  return LandSize{reading->squareFeet.front(), reading->acres};
}

std::vector<std::string_view> textAlternatives(std::string_view field) {
  std::vector<std::string_view> parts;
  const auto keep = [&parts, field](std::size_t from, std::size_t to) {
    const std::string_view part = withoutOuterBlanks(field.substr(from, to - from));
    if (!part.empty()) parts.push_back(part);
  };
  // A slash between digits is a fraction ("1/2 acre") and a comma before three digits a
  // thousands separator ("10,000 sq ft"): neither parts the text.
  const auto inNumber = [field](std::size_t at) {
    if (at == 0 || !isDigit(field[at - 1]) || at + 1 >= field.size() || !isDigit(field[at + 1])) return false;
    return field[at] == '/' || groupFollows(field, at);
  };
  std::size_t start = 0;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if ((field[at] == '/' || field[at] == ',') && !inNumber(at)) {
      keep(start, at);
      start = at + 1;
    } else if (at + 1 < field.size() && small(field[at]) == 'o' && small(field[at + 1]) == 'r' &&
               (at == 0 || !isLetter(field[at - 1])) && (at + 2 == field.size() || !isLetter(field[at + 2]))) {
      keep(start, at);
      start = at + 2;
      ++at;
    }
  }
  keep(start, field.size());
  return parts;
}

std::string_view withoutOuterBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace cardminder
