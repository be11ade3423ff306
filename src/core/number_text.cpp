// Reading typed numbers (blanks ignored, E/D exponents, type marks, &H/&O/& whole numbers)
// and printing numbers with a sign position and up to 7 significant digits.
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace cardminder {

namespace {

// The largest magnitude the console's single precision holds; anything above is Overflow.
constexpr double LargestSingle = 1.701411834604692e38;
// The largest float not above LargestSingle (2^127 - 2^103). Values between it and
// LargestSingle would round up to 2^127, which the console cannot hold, so they stay here.
constexpr float LargestValue = 0x1.fffffep+126f;

// Decimal magnitudes beyond these bounds need no exact conversion: above, always Overflow;
// below, always rounded to 0. Between them every value fits a double.
constexpr int HighestDecimalExponent = 38;
constexpr int LowestDecimalExponent = -50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isTypeMark(char c) { return c == '%' || c == '#' || c == '!'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// What one number in a blank-free text consists of. `length` counts the characters that
// belong to it, type mark included.
struct NumberSyntax {
  std::size_t length = 0;
  int radix = 10;             // 10 for the decimal form, 16 or 8 for the & forms
  bool negative = false;      // decimal form only
  std::string_view whole;     // digits before the point, or the & form's digits
  std::string_view fraction;  // digits after the point
  bool exponentNegative = false;
  std::string_view exponent;  // exponent digits (none: exponent 0)
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at(bool (*test)(char)) const { return pos_ < text_.size() && test(text_[pos_]); }
  // Takes the next character when it is `a` or `b` (the two cases of a letter).
  bool take(char a, char b) {
    if (pos_ < text_.size() && (text_[pos_] == a || text_[pos_] == b)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool take(char c) { return take(c, c); }
  // An optional sign; true when it is a minus.
  bool takeSign() {
    if (take('-')) return true;
    take('+');
    return false;
  }
  std::string_view takeWhile(bool (*test)(char)) {
    const std::size_t start = pos_;
    while (at(test)) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  void skip() { ++pos_; }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool canBeginNumber(char c) { return isDigit(c) || c == '+' || c == '-' || c == '.' || c == '&'; }

// The longest number at the start of a blank-free text; nullopt when its first character
// cannot begin one. An empty text is a number of length 0 (the value 0).
std::optional<NumberSyntax> scanNumber(std::string_view text) {
  NumberSyntax number;
  if (text.empty()) return number;
  if (!canBeginNumber(text.front())) return std::nullopt;
  Scanner s(text);
  if (s.take('&')) {
    if (s.take('H', 'h')) {
      number.radix = 16;
      number.whole = s.takeWhile(isHexDigit);
    } else {
      number.radix = 8;
      s.take('O', 'o');
      number.whole = s.takeWhile(isOctalDigit);
    }
  } else {
    number.negative = s.takeSign();
    number.whole = s.takeWhile(isDigit);
    if (s.take('.')) number.fraction = s.takeWhile(isDigit);
    if (s.at(isExponentLetter)) {
      s.skip();
      number.exponentNegative = s.takeSign();
      number.exponent = s.takeWhile(isDigit);
    }
  }
  if (s.at(isTypeMark)) s.skip();
  number.length = s.position();
  return number;
}

// Converts text that from_chars reads exactly. The double decides Overflow against the
// console's limit; the float is read from the text itself, so it is correctly rounded.
TypedNumber convert(std::string_view text, std::chars_format format, bool negative) {
  double exact = 0;
  const std::from_chars_result wide = std::from_chars(text.data(), text.data() + text.size(), exact, format);
  if (wide.ec == std::errc::result_out_of_range || exact > LargestSingle) {
    return {NumberStatus::Overflow, 0};
  }
  float value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value, format).ec != std::errc{}) {
    value = 0;  // below the smallest float: rounds to 0
  }
  value = std::min(value, LargestValue);
  return {NumberStatus::Ok, negative && value != 0 ? -value : value};
}

TypedNumber decimalValue(const NumberSyntax& number) {
  std::string digits;
  digits.reserve(number.whole.size() + number.fraction.size());
  digits.append(number.whole).append(number.fraction);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {NumberStatus::Ok, 0};

  // Exponent digits can run to hundreds of characters. Once the exponent outweighs every
  // digit of the mantissa by a thousand places the value is out of every range, so the
  // count stops there.
  const long exponentCap = static_cast<long>(digits.size()) + 1000;
  long exponent = 0;
  for (const char c : number.exponent) exponent = std::min(exponent * 10 + (c - '0'), exponentCap);
  if (number.exponentNegative) exponent = -exponent;

  // The value is d.ddd x 10^leading, where d is the first significant digit.
  const long leading = static_cast<long>(number.whole.size()) - static_cast<long>(first) - 1 + exponent;
  if (leading > HighestDecimalExponent) return {NumberStatus::Overflow, 0};
  if (leading < LowestDecimalExponent) return {NumberStatus::Ok, 0};

  // Significant digits as one whole number, then its exponent: "0.0125E2" becomes "125e-2".
  std::string text = digits.substr(first);
  const long scale = leading - static_cast<long>(text.size()) + 1;
  text += 'e';
  text += std::to_string(scale);
  return convert(text, std::chars_format::general, number.negative);
}

// Octal digits rewritten as hexadecimal digits of the same value.
std::string octalAsHex(std::string_view octal) {
  std::string bits;
  bits.reserve(octal.size() * 3 + 3);
  for (const char c : octal) {
    const int d = c - '0';
    bits += (d & 4) ? '1' : '0';
    bits += (d & 2) ? '1' : '0';
    bits += (d & 1) ? '1' : '0';
  }
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
    hex += "0123456789abcdef"[nibble];
  }
  return hex;
}

// The & forms: the plain unsigned value of the digits.
TypedNumber radixValue(const NumberSyntax& number) {
  const std::size_t first = number.whole.find_first_not_of('0');
  if (first == std::string_view::npos) return {NumberStatus::Ok, 0};
  const std::string_view significant = number.whole.substr(first);
  // Longer digit strings (33 hex digits, 44 octal digits) are 2^128 or more.
  const std::size_t maxDigits = number.radix == 16 ? 32 : 43;
  if (significant.size() > maxDigits) return {NumberStatus::Overflow, 0};
  const std::string hex = number.radix == 16 ? std::string(significant) : octalAsHex(significant);
  return convert(hex, std::chars_format::hex, false);
}

TypedNumber valueOf(const NumberSyntax& number) {
  return number.radix == 10 ? decimalValue(number) : radixValue(number);
}

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// A magnitude rounded to 7 significant digits: value = d.dddddd x 10^exponent.
struct SevenDigits {
  std::string digits;
  int exponent = 0;
};

// Halves round away from zero, judged on the exact value of the float: a float has at
// most 112 significant decimal digits, so 150 places hold all of them.
SevenDigits roundToSevenDigits(double magnitude) {
  char buffer[200];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 150);
  const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  // text is "d.ddd...e+XX"
  const std::size_t e = text.find('e');
  SevenDigits result;
  result.digits.assign(1, text[0]).append(text.substr(2, 6));
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), result.exponent);
  if (text[8] >= '5') {
    std::size_t i = result.digits.size();
    while (i > 0 && result.digits[i - 1] == '9') result.digits[--i] = '0';
    if (i == 0) {
      result.digits = "1000000";
      ++result.exponent;
    } else {
      ++result.digits[i - 1];
    }
  }
  return result;
}

}  // namespace

TypedNumber parseTypedNumber(std::string_view line) {
  const std::string text = withoutBlanks(line);
  const std::optional<NumberSyntax> number = scanNumber(text);
  if (!number || number->length != text.size()) return {NumberStatus::Refused, 0};
  return valueOf(*number);
}

// An overflowing leading number gives the largest value with its sign, so a menu that
// compares the choice with its range sees it as out of range rather than as 0.
float leadingNumberValue(std::string_view text) {
  const std::string kept = withoutBlanks(text);  // the syntax below points into it
  const std::optional<NumberSyntax> number = scanNumber(kept);
  if (!number) return 0;
  const TypedNumber read = valueOf(*number);
  if (read.status == NumberStatus::Overflow) return number->negative ? -LargestValue : LargestValue;
  return read.value;
}

// Infinity, which arithmetic past the limit can give, prints as the largest value, as the
// console shows it; NaN has no console form and prints as 0.
std::string numberText(float value) {
  if (std::isnan(value) || value == 0) return " 0 ";
  std::string text = std::signbit(value) ? "-" : " ";
  const double magnitude = std::isinf(value) ? LargestValue : std::fabs(static_cast<double>(value));
  const SevenDigits rounded = roundToSevenDigits(magnitude);
  std::string digits = rounded.digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = rounded.exponent;

  if (exponent >= 7 || exponent < -2) {
    text += digits[0];
    if (digits.size() > 1) text.append(".").append(digits, 1);
    text += exponent < 0 ? "E-" : "E+";
    const std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2) text += '0';
    text += power;
  } else if (exponent >= 0) {
    const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
      text += digits;
      text.append(wholeDigits - digits.size(), '0');
    } else {
      text.append(digits, 0, wholeDigits).append(".").append(digits, wholeDigits);
    }
  } else {
    text.append(".").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  }
  text += ' ';
  return text;
}

}  // namespace cardminder
