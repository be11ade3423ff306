// The program clock as the screens show it and as the agent sets it: the date as
// MM-DD-YYYY, the time as HH:MM:SS rounded to the second, the typed forms of both, and the
// start time a run is given ("03-07-1988 10:20:30").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace cardminder {

// Ten characters, month-day-year with leading zeros: 03-07-1988.
std::string dateText(ProgramClock& clock);
// Eight characters, hours 00 to 23: the time rounded to the nearest second, the carry
// running on into the minutes and hours.
std::string timeText(ProgramClock& clock);

// Sets the date from month, day and year (one or two digits each for month and day, "-" or
// "/" between). A year of one or two digits is in the 1900s; of three or more, its first two
// digits are the century and the next one or two the year within it, the rest ignored.
// False, with the clock as it was, for a text that does not read so or a date the clock
// refuses.
bool setDateText(ProgramClock& clock, std::string_view text);

// Sets the time from the hour, then optionally ":" or "." and the minutes, then optionally
// the seconds (one or two digits each; missing parts are 0, what follows the seconds is
// ignored). False, with the clock as it was, for a text that does not read so or a time the
// clock refuses.
bool setTimeText(ProgramClock& clock, std::string_view text);

// "MM-DD-YYYY HH:MM:SS" (exactly so) to centiseconds; nothing when it is not a real date
// and time.
std::optional<std::int64_t> parseClockText(const std::string& text);

}  // namespace cardminder
