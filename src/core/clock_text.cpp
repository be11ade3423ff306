// Formatting and reading the date and time texts of the program clock.
#include "core/clock_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace cardminder {
namespace {

std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

bool isDigitAt(std::string_view text, std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

// Reads one or two digits at `i`; nothing when the part does not begin with a digit.
std::optional<int> readPart(std::string_view text, std::size_t& i) {
  if (!isDigitAt(text, i)) return std::nullopt;
  int value = text[i++] - '0';
  if (isDigitAt(text, i)) value = value * 10 + (text[i++] - '0');
  return value;
}

// Steps over one of the two separators at `i`; false when neither stands there.
bool skipSeparator(std::string_view text, std::size_t& i, char one, char other) {
  if (i >= text.size() || (text[i] != one && text[i] != other)) return false;
  ++i;
  return true;
}

}  // namespace

std::string dateText(ProgramClock& clock) {
  const DateTime t = clock.now();
  return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + twoDigits(t.year / 100) + twoDigits(t.year % 100);
}

std::string timeText(ProgramClock& clock) {
  const std::int64_t now = clock.nowCentiseconds();
  const DateTime t = civilFromCentiseconds((now + 50) / 100 * 100);
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

bool setDateText(ProgramClock& clock, std::string_view text) {
  std::size_t i = 0;
  const std::optional<int> month = readPart(text, i);
  if (!month || !skipSeparator(text, i, '-', '/')) return false;
  const std::optional<int> day = readPart(text, i);
  if (!day || !skipSeparator(text, i, '-', '/')) return false;
  const std::size_t yearStart = i;
  const std::optional<int> first = readPart(text, i);
  if (!first) return false;
  int year = 0;
  if (i - yearStart == 2 && isDigitAt(text, i)) {
    // Three digits or more: a century, then a year within it of one or two digits.
    const std::optional<int> within = readPart(text, i);
    year = *first * 100 + *within;
  } else {
    if (i != text.size()) return false;
    year = 1900 + *first;
  }
  return clock.setDate(year, *month, *day);
}

bool setTimeText(ProgramClock& clock, std::string_view text) {
  std::size_t i = 0;
  int parts[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= text.size()) break;
      if (!skipSeparator(text, i, ':', '.')) return false;
    }
    const std::optional<int> value = readPart(text, i);
    if (!value) return false;
    parts[p] = *value;
  }
  return clock.setTime(parts[0], parts[1], parts[2]);
}

std::optional<std::int64_t> parseClockText(const std::string& text) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute,
                                       &second, &tail) != 6) {
    return std::nullopt;
  }
  if (!isRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 ||
      second < 0) {
    return std::nullopt;
  }
  return centisecondsFromCivil(DateTime{year, month, day, hour, minute, second, 0});
}

}  // namespace cardminder
