// Tests of reading typed numbers (whole lines and leading parts) and of printing numbers
// with a sign position, up to 7 significant digits and the exponent form.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/text.h"

namespace cardminder {
namespace {

// The largest value a typed number may have (2^127 - 2^103).
constexpr float Largest = 0x1.fffffep+126f;

struct TypedCase {
  std::string line;
  NumberStatus status;
  float value;  // meaningful when status is Ok
};

const std::string kOk = "Ok";

std::string statusName(NumberStatus status) {
  switch (status) {
    case NumberStatus::Ok: return kOk;
    case NumberStatus::Refused: return "Refused";
    case NumberStatus::Overflow: return "Overflow";
  }
  return "?";
}

// Lines a readNumber entry accepts, with the value it gives.
const TypedCase kAccepted[] = {
    {"", NumberStatus::Ok, 0},
    {"     ", NumberStatus::Ok, 0},
    {"3", NumberStatus::Ok, 3},
    {"05", NumberStatus::Ok, 5},
    {".5", NumberStatus::Ok, 0.5f},
    {"1 2", NumberStatus::Ok, 12},
    {"  - 1 . 5  ", NumberStatus::Ok, -1.5f},
    {"+7", NumberStatus::Ok, 7},
    {"1.5D2", NumberStatus::Ok, 150},
    {"1.5d-1", NumberStatus::Ok, 0.15f},
    {"-1e-2", NumberStatus::Ok, -0.01f},
    {"2E+3", NumberStatus::Ok, 2000},
    {"1 E - 1 0", NumberStatus::Ok, 1e-10f},
    {"2.5 e 1 0", NumberStatus::Ok, 2.5e10f},
    {"1E", NumberStatus::Ok, 1},
    {"1E-", NumberStatus::Ok, 1},
    {"4.25d+", NumberStatus::Ok, 4.25f},
    {"5%", NumberStatus::Ok, 5},
    {"5.5#", NumberStatus::Ok, 5.5f},
    {"-2!", NumberStatus::Ok, -2},
    {"1E2 #", NumberStatus::Ok, 100},
    {"-", NumberStatus::Ok, 0},
    {"+", NumberStatus::Ok, 0},
    {".", NumberStatus::Ok, 0},
    {"-.", NumberStatus::Ok, 0},
    {"-0", NumberStatus::Ok, 0},
    {"0.1", NumberStatus::Ok, 0.1f},
    {"&H1F", NumberStatus::Ok, 31},
    {"&h1f", NumberStatus::Ok, 31},
    {"& H 1 F", NumberStatus::Ok, 31},
    {"&HFFFF", NumberStatus::Ok, 65535},  // no 16-bit wrap to -1
    {"&H8000", NumberStatus::Ok, 32768},
    {"&H1E2", NumberStatus::Ok, 482},  // E is a hex digit here, not an exponent
    {"&O17", NumberStatus::Ok, 15},
    {"&o17", NumberStatus::Ok, 15},
    {"&17", NumberStatus::Ok, 15},
    {"&777777", NumberStatus::Ok, 262143},
    {"&H1F%", NumberStatus::Ok, 31},
    {"&", NumberStatus::Ok, 0},
    {"&H", NumberStatus::Ok, 0},
    // Rounded to single precision: 2^24 + 1 is not a float.
    {"16777217", NumberStatus::Ok, 16777216},
    {"1 2 3 4 5 6 7 8 9", NumberStatus::Ok, 123456789.0f},
    // Correct rounding at a halfway point between 1 and the next float: exactly halfway
    // goes to even, a hair above goes up (reading through a double first would lose it).
    {"1.000000059604644775390625", NumberStatus::Ok, 1},
    {"1.0000000596046447753906250001", NumberStatus::Ok, 1.00000012f},
    // Near the limit and beyond the float range at the small end.
    {"1.701411E38", NumberStatus::Ok, 1.701411e38f},
    {"-1.701411e+38", NumberStatus::Ok, -1.701411e38f},
    {"1.7014118E38", NumberStatus::Ok, Largest},
    {"1e-40", NumberStatus::Ok, 1e-40f},
    {"1E-50", NumberStatus::Ok, 0},
    {"1E-99999999999999999999", NumberStatus::Ok, 0},
    {"0E99999999999999999999", NumberStatus::Ok, 0},
    {"0.0001E4", NumberStatus::Ok, 1},
};

// Lines that are refused or overflow.
const TypedCase kRejected[] = {
    {"abc", NumberStatus::Refused, 0},
    {"5,", NumberStatus::Refused, 0},
    {"5x", NumberStatus::Refused, 0},
    {"1.2.3", NumberStatus::Refused, 0},
    {"1-2", NumberStatus::Refused, 0},
    {"1 2 x", NumberStatus::Refused, 0},
    {"5%x", NumberStatus::Refused, 0},
    {"5%5", NumberStatus::Refused, 0},
    {"5%%", NumberStatus::Refused, 0},
    {"1E5.5", NumberStatus::Refused, 0},
    {"1E+-5", NumberStatus::Refused, 0},
    {"--5", NumberStatus::Refused, 0},
    {"+-5", NumberStatus::Refused, 0},
    {"E5", NumberStatus::Refused, 0},
    {"%", NumberStatus::Refused, 0},
    {",", NumberStatus::Refused, 0},
    {"\t5", NumberStatus::Refused, 0},  // only code 32 counts as a blank
    {"5\t", NumberStatus::Refused, 0},
    {"\"5\"", NumberStatus::Refused, 0},
    {"&H1G", NumberStatus::Refused, 0},
    {"&O8", NumberStatus::Refused, 0},
    {"&8", NumberStatus::Refused, 0},
    {"-&H10", NumberStatus::Refused, 0},
    {"&H1F.5", NumberStatus::Refused, 0},
    {"1E39", NumberStatus::Overflow, 0},
    {"-1E39", NumberStatus::Overflow, 0},
    {"1.701412E38", NumberStatus::Overflow, 0},
    {"3.4E38", NumberStatus::Overflow, 0},  // a float, but beyond the console's range
    {"1E99999999999999999999", NumberStatus::Overflow, 0},
    {"&H80000000000000000000000000000000", NumberStatus::Overflow, 0},  // 2^127
    {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", NumberStatus::Overflow, 0},
    {"&7777777777777777777777777777777777777777777", NumberStatus::Overflow, 0},
};

void expectTyped(const TypedCase& c) {
  SCOPED_TRACE("line \"" + c.line + "\"");
  const TypedNumber read = parseTypedNumber(c.line);
  EXPECT_EQ(statusName(read.status), statusName(c.status));
  if (c.status == NumberStatus::Ok) {
    EXPECT_EQ(read.value, c.value);
  }
}

TEST(ParseTypedNumber, AcceptsNumbersInEveryForm) {
  for (const TypedCase& c : kAccepted) expectTyped(c);
}

TEST(ParseTypedNumber, RefusesTrailingTextAndReportsOverflow) {
  for (const TypedCase& c : kRejected) expectTyped(c);
}

TEST(ParseTypedNumber, ZeroHasNoMinusSign) {
  for (const char* line : {"-0", "-0.000", "-1E-60", "-."}) {
    SCOPED_TRACE(line);
    const TypedNumber read = parseTypedNumber(line);
    ASSERT_EQ(statusName(read.status), kOk);
    EXPECT_FALSE(std::signbit(read.value));
  }
}

// The longest entry the line editor allows is 255 characters; digit strings that long
// must read exactly, whatever stands where.
TEST(ParseTypedNumber, ReadsLongestEntries) {
  const TypedCase cases[] = {
      {std::string(254, '0') + "7", NumberStatus::Ok, 7},
      {testing::joined({".", std::string(253, '0'), "1"}), NumberStatus::Ok, 0},
      {testing::joined({"0.", std::string(253, '3')}), NumberStatus::Ok, 1.0f / 3.0f},
      {testing::joined({"1", std::string(39, '0'), ".", std::string(214, '0')}), NumberStatus::Overflow, 0},
      {testing::joined({"1", std::string(37, '0'), ".", std::string(216, '9')}), NumberStatus::Ok, 1e37f},
      {testing::joined({".", std::string(200, '0'), "1E205"}), NumberStatus::Ok, 10000},
      {testing::joined({"1E", std::string(252, '0'), "7"}), NumberStatus::Ok, 1e7f},
      {testing::joined({"&H", std::string(250, '0'), "FFF"}), NumberStatus::Ok, 4095},
      {std::string(127, ' ') + "4" + std::string(127, ' '), NumberStatus::Ok, 4},
      {std::string(254, '9') + "x", NumberStatus::Refused, 0},
  };
  for (const TypedCase& c : cases) {
    ASSERT_LE(c.line.size(), 255u);
    expectTyped(c);
  }
}

struct LeadingCase {
  std::string text;
  float value;
};

TEST(LeadingNumberValue, TakesTheLongestLeadingNumber) {
  const LeadingCase cases[] = {
      {"1a", 1},
      {"a1", 0},
      {"", 0},
      {"  ", 0},
      {"05", 5},
      {".5", 0.5f},
      {"3", 3},
      {" 7 ", 7},
      {"12abc", 12},
      {"1 2x", 12},
      {"1.2.3", 1.2f},
      {"1-2", 1},
      {"5,6", 5},
      {"1E2x", 100},
      {"1Ex", 1},
      {"1D-", 1},
      {"2.5%3", 2.5f},
      {"&H1FG", 31},
      {"&Hzz", 0},
      {"&9", 0},
      {"-&H10", 0},
      {"-", 0},
      {"-4q", -4},
      {"%5", 0},
      {"\t5", 0},
      // An overflowing number keeps its sign at the largest value: above any menu's range.
      {"1E39", Largest},
      {"-1E39x", -Largest},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF!", Largest},
  };
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(leadingNumberValue(c.text), c.value);
  }
}

// A line that parseTypedNumber accepts is its own longest leading number.
TEST(LeadingNumberValue, AgreesWithWholeLineReading) {
  for (const TypedCase& c : kAccepted) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    EXPECT_EQ(leadingNumberValue(c.line), c.value);
  }
}

struct PrintCase {
  float value;
  std::string text;
};

TEST(NumberText, PrintsSignDigitsAndTrailingBlank) {
  const PrintCase cases[] = {
      {0, " 0 "},
      {-0.0f, " 0 "},
      {3, " 3 "},
      {-12, "-12 "},
      {1234567, " 1234567 "},
      {-1234567, "-1234567 "},
      {9999999, " 9999999 "},
      {100, " 100 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1.5f, " 1.5 "},
      {123.456f, " 123.456 "},
      {0.1f, " .1 "},
      {0.01f, " .01 "},  // the float is just below .01, but rounds to it
      {0.0123f, " .0123 "},
      {-0.0999f, "-.0999 "},
      {1234567.5f, " 1234568 "},  // 7 digits leave no fraction: no point
      {999999.9375f, " 999999.9 "},
      {1.99999988f, " 2 "},  // rounding carries through every digit and drops the point
      {10000000, " 1E+07 "},
      {-10000000, "-1E+07 "},
      {12345678, " 1.234568E+07 "},
      {12345665, " 1.234567E+07 "},  // an exact half rounds up
      {99999992, " 9.999999E+07 "},
      {0.001f, " 1E-03 "},
      {-2.5e-5f, "-2.5E-05 "},
      {0.009f, " 9E-03 "},
      {9.9999997e-5f, " 1E-04 "},  // carry in the exponent form moves the exponent
      {1.5e-20f, " 1.5E-20 "},
      {1e-40f, " 9.999946E-41 "},
      {Largest, " 1.701412E+38 "},
      {-Largest, "-1.701412E+38 "},
      {std::numeric_limits<float>::infinity(), " 1.701412E+38 "},
      {-std::numeric_limits<float>::infinity(), "-1.701412E+38 "},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE("expected \"" + c.text + "\"");
    EXPECT_EQ(numberText(c.value), c.text);
  }
}

// What numberText prints reads back as the same value to 7 significant digits, so a
// number shown on a card and typed in again is the number it was. (The very largest
// values print as 1.701412E+38, which is above the limit and reads as Overflow.)
TEST(NumberText, ReadsBackThroughParseTypedNumber) {
  const float values[] = {3,        -12,      0.5f,  1.0f / 3.0f, 12345678,   0.001f,
                          -2.5e-5f, 1.5e-20f, 1e30f, -7.25e-3f,   1234567.5f, 1.701411e38f};
  for (const float value : values) {
    const std::string text = numberText(value);
    SCOPED_TRACE("printed \"" + text + "\"");
    const TypedNumber read = parseTypedNumber(text);
    ASSERT_EQ(statusName(read.status), kOk);
    EXPECT_NEAR(read.value, value, std::fabs(value) * 6e-7);
  }
}

}  // namespace
}  // namespace cardminder
