// Field reading: the text cut into amounts, signs and words, the sequence looked up in one
// table of the forms agents type, and the amounts turned into dollars or a count.
#include "core/field_reading.h"

#include <algorithm>
#include <array>
#include <string>

namespace cardminder {
namespace {

// An amount as typed: its digits, any K or M after it, and whether it was written as
// money ("$", thousands separators) or with a fraction, which a count of bedrooms is not.
struct Amount {
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  int fractionDigits = 0;
  std::int64_t unit = 0;  // 1,000 for K, 1,000,000 for M; 0 when none is written
  bool written = false;   // a "$" or a thousands separator
};

// The text as one line of tokens: "#" for each amount, "-" and "+", and the words in
// small letters, parted by blanks ("250-300K" is "# - #"), with the amounts in order.
struct Tokens {
  std::string shape;
  std::vector<Amount> amounts;
};

constexpr int LongestWhole = 12;  // digits: dollars up to a trillion leave room for K and M
constexpr int LongestFraction = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (small(c) >= 'a' && small(c) <= 'z') || static_cast<unsigned char>(c) >= 128; }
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

// The amount that starts at `at` ("$" or a digit), moving `at` past it.
std::optional<Amount> takeAmount(std::string_view text, std::size_t& at) {
  Amount amount;
  if (text[at] == '$') {
    amount.written = true;
    for (++at; at < text.size() && isBlank(text[at]); ++at) {}
  }
  const int digits = takeDigits(text, at, amount.whole, LongestWhole);
  if (digits == 0 || digits > LongestWhole) return std::nullopt;
  // "250,000": after one to three digits, each comma with three digits after it groups them.
  if (digits <= 3) {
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
  }
  // A K or M standing alone after the number, a blank between them or not.
  std::size_t unitAt = at;
  while (unitAt < text.size() && isBlank(text[unitAt])) ++unitAt;
  if (unitAt < text.size() && (small(text[unitAt]) == 'k' || small(text[unitAt]) == 'm') &&
      (unitAt + 1 == text.size() || !isLetter(text[unitAt + 1]))) {
    amount.unit = small(text[unitAt]) == 'k' ? 1'000 : 1'000'000;
    at = unitAt + 1;
  }
  return amount;
}

std::optional<Tokens> tokensOf(std::string_view text) {
  Tokens tokens;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (isBlank(c)) {
      ++at;
      continue;
    }
    if (!tokens.shape.empty()) tokens.shape.push_back(' ');
    if (c == '$' || isDigit(c)) {
      const std::optional<Amount> amount = takeAmount(text, at);
      if (!amount) return std::nullopt;
      tokens.amounts.push_back(*amount);
      tokens.shape.push_back('#');
    } else if (c == '-' || c == '+') {
      tokens.shape.push_back(c);
      ++at;
    } else if (small(c) >= 'a' && small(c) <= 'z') {
      for (; at < text.size() && small(text[at]) >= 'a' && small(text[at]) <= 'z'; ++at) tokens.shape.push_back(small(text[at]));
    } else {
      return std::nullopt;
    }
  }
  return tokens;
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
  const auto known = std::find_if(KnownForms.begin(), KnownForms.end(), [shape](const KnownForm& each) { return each.shape == shape; });
  if (known == KnownForms.end()) return std::nullopt;
  return known->form;
}

// The amount in whole units of `unit`, the fraction rounded to the nearest.
std::int64_t valueOf(const Amount& amount, std::int64_t unit) {
  std::int64_t scale = 1;
  for (int d = 0; d < amount.fractionDigits; ++d) scale *= 10;
  return amount.whole * unit + (amount.fraction * unit + scale / 2) / scale;
}

// The range a form gives with its values (one, or two for Between).
std::optional<ReadRange> rangeOf(Form form, const std::vector<std::int64_t>& values, bool oneIsApproximate) {
  const std::int64_t first = values.front();
  switch (form) {
    case Form::One:
      if (!oneIsApproximate) return ReadRange{first, first, false};
      return ReadRange{first - first / 10, first + first / 10, true};
    case Form::Between:
      if (first > values.back()) return std::nullopt;
      return ReadRange{first, values.back(), false};
    case Form::UpTo:
      return ReadRange{0, first, false};
    case Form::Below:
      if (first == 0) return std::nullopt;
      return ReadRange{0, first - 1, false};
    case Form::AtLeast:
      return ReadRange{first, NoUpperEnd, false};
    case Form::Above:
      return ReadRange{first + 1, NoUpperEnd, false};
  }
  return std::nullopt;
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

}  // namespace

std::optional<std::int64_t> readAmount(std::string_view text) {
  const std::optional<Tokens> tokens = tokensOf(text);
  if (!tokens || tokens->shape != "#") return std::nullopt;
  return dollarsOf(tokens->amounts).front();
}

std::optional<ReadRange> readPriceRange(std::string_view field) {
  const std::optional<Tokens> tokens = tokensOf(field);
  if (!tokens) return std::nullopt;
  const std::optional<Form> form = formOf(tokens->shape);
  if (!form) return std::nullopt;
  return rangeOf(*form, dollarsOf(tokens->amounts), true);
}

std::optional<ReadRange> readBedrooms(std::string_view field) {
  std::optional<Tokens> tokens = tokensOf(field);
  if (!tokens) return std::nullopt;
  static constexpr std::array<std::string_view, 8> BedroomWords = {" bedrooms", " bedroom", " beds", " bed",
                                                                   " br",       " bd",      " bdrm", " bdrms"};
  for (const std::string_view word : BedroomWords) {
    if (tokens->shape.ends_with(word)) {
      tokens->shape.resize(tokens->shape.size() - word.size());
      break;
    }
  }
  const std::optional<Form> form = formOf(tokens->shape);
  std::vector<std::int64_t> counts;
  for (const Amount& amount : tokens->amounts) {
    if (amount.written || amount.unit != 0 || amount.fractionDigits != 0) return std::nullopt;
    counts.push_back(amount.whole);
  }
  if (!form) return std::nullopt;
  return rangeOf(*form, counts, false);
}

std::vector<std::string_view> textAlternatives(std::string_view field) {
  std::vector<std::string_view> parts;
  const auto keep = [&parts, field](std::size_t from, std::size_t to) {
    const std::string_view part = withoutOuterBlanks(field.substr(from, to - from));
    if (!part.empty()) parts.push_back(part);
  };
  std::size_t start = 0;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] == '/' || field[at] == ',') {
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
