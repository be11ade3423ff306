// Clocks: the calendar, a scripted clock that stands still, and the program's clock (the
// host clock plus an offset) that the agent may set without touching the host.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/host/host_clock.h"

namespace cardminder {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  bool operator==(const DateTime&) const = default;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t daysFromCivil(int year, int month, int day);
DateTime civilFromCentiseconds(std::int64_t centiseconds);
std::int64_t centisecondsFromCivil(const DateTime& t);
bool isRealDate(int year, int month, int day);

// A clock that stands still except when moved on (scripted runs).
class FixedClock final : public HostClock {
 public:
  explicit FixedClock(std::int64_t start) : now_(start) {}
  std::int64_t now() override { return now_; }
  // Time does not pass on a clock that stands still: a pause costs nothing.
  void sleepFor(std::chrono::milliseconds) override {}

 private:
  std::int64_t now_;
};

class ProgramClock {
 public:
  explicit ProgramClock(HostClock& host) : host_(host) {}
  std::int64_t nowCentiseconds() { return host_.now() + offset_; }
  DateTime now() { return civilFromCentiseconds(nowCentiseconds()); }
  // Hundredths of a second until what the screens show of the program clock next changes
  // (1 to 100): the time rounded to the second turns at every half second past a whole
  // one, the date at midnight, whichever comes first.
  int centisecondsToNextShownChange();
  // Sets the program's clock to `centiseconds`; from then on it runs with the host's.
  void startAt(std::int64_t centiseconds) { offset_ += centiseconds - nowCentiseconds(); }
  // Move the program's clock; false when the clock refuses the value (years 1980 to 2099,
  // real calendar days, hours 0 to 23, minutes and seconds 0 to 59).
  bool setDate(int year, int month, int day);
  bool setTime(int hour, int minute, int second);
  // Waits `duration` of the program's clock (the screens' short pauses after a refusal).
  void pause(std::chrono::milliseconds duration) { host_.sleepFor(duration); }
  // Moves the program's clock on (a scripted run's {Wait N}).
  void advanceSeconds(int seconds) { offset_ += static_cast<std::int64_t>(seconds) * 100; }

 private:
  HostClock& host_;
  std::int64_t offset_ = 0;
};

}  // namespace cardminder
