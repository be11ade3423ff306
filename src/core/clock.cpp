// Civil-date arithmetic and the program's settable clock.
#include "core/clock.h"

#include <algorithm>

namespace cardminder {

// Converts calendar dates to hundredths of a second since 1970-01-01 and back, and sets the
// program's clock through that count. Both directions start the year in March, so a leap day comes
// last, and 719468 moves the origin from 0000-03-01 to 1970-01-01. Setting the clock takes the
// current time apart, replaces the date or the time of day, and adds the difference to offset_.
std::int64_t daysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime civilFromCentiseconds(std::int64_t cs) {
  // Rounds down to whole days, so rest is never negative: -1 gives day -1 and 23:59:59.99.
  std::int64_t days = cs >= 0 ? cs / 8640000 : -((-cs + 8639999) / 8640000);
  std::int64_t rest = cs - days * 8640000;
  DateTime t;
  t.hundredths = static_cast<int>(rest % 100);
  rest /= 100;
  t.second = static_cast<int>(rest % 60);
  rest /= 60;
  t.minute = static_cast<int>(rest % 60);
  t.hour = static_cast<int>(rest / 60);
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so mp 10 and 11 are January and February of the next calendar
  // year.
  const std::int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

std::int64_t centisecondsFromCivil(const DateTime& t) {
  return ((daysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 6000 + t.second * 100 + t.hundredths;
}

bool isRealDate(int year, int month, int day) {
  // The month must be checked before it indexes Length.
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int Length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= Length[month - 1] + (month == 2 && leap ? 1 : 0);
}

int ProgramClock::centisecondsToNextShownChange() {
  constexpr std::int64_t Day = 24 * 60 * 60 * 100;
  const std::int64_t now = nowCentiseconds();
  // Hundredths since the last half second, kept in 0 to 99 for negative times too: at 1020 it is
  // 70, so the shown time changes in 30.
  const std::int64_t pastHalf = (((now - 50) % 100) + 100) % 100;
  const std::int64_t pastMidnight = ((now % Day) + Day) % Day;
  return static_cast<int>(std::min(100 - pastHalf, Day - pastMidnight));
}

bool ProgramClock::setDate(int year, int month, int day) {
  if (year < 1980 || year > 2099 || !isRealDate(year, month, day)) return false;
  DateTime t = now();
  t.year = year;
  t.month = month;
  t.day = day;
  // The time of day carries over; only the date moves.
  offset_ += centisecondsFromCivil(t) - nowCentiseconds();
  return true;
}

bool ProgramClock::setTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  DateTime t = now();
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  // The set second starts whole, with no hundredths left from the old time.
  t.hundredths = 0;
  offset_ += centisecondsFromCivil(t) - nowCentiseconds();
  return true;
}

}  // namespace cardminder
