// Reading and printing numbers the console's way: single precision, blanks ignored,
// E/D exponents, type marks, &H/&O/& whole numbers; printed with a sign position.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

enum class NumberStatus { Ok, Refused, Overflow };

struct TypedNumber {
  NumberStatus status = NumberStatus::Ok;
  float value = 0;
};

// A whole typed line read as one number, as readNumber takes it: an empty or blank line
// is 0; anything but blanks after the number refuses it; beyond single precision is Overflow.
TypedNumber parseTypedNumber(std::string_view line);

// The value of the longest leading part of `text` that forms a number by the same rules,
// 0 when it has none (the main menu's choice: "1a" is 1, "a1" is 0).
float leadingNumberValue(std::string_view text);

// A number as printItems shows it: "-" or a blank, the digits (up to 7 significant; no
// point for a whole value), then one blank. 3 gives " 3 ", -0.5 gives "-.5 ".
std::string numberText(float value);

}  // namespace cardminder
