// The clock texts without a console: a text the clock cannot be set from is refused with
// the clock left exactly as it was, so a screen can ask again instead of ending the program.
#include "core/clock_text.h"

#include <gtest/gtest.h>

namespace cardminder {
namespace {

TEST(ClockText, RefusedTextsLeaveTheClockAsItWas) {
  struct Case {
    const char* text;
    bool (*set)(ProgramClock&, std::string_view);
  } cases[] = {
      {"2-30-1990", setDateText},  // read whole, refused by the clock
      {"1-1-2100", setDateText},  {"12-25", setDateText}, {"3/7/88x", setDateText}, {"24:00", setTimeText},
      {"1:2:60", setTimeText},    {"9:", setTimeText},    {"x", setTimeText},
  };
  for (const Case& c : cases) {
    FixedClock host(*parseClockText("03-07-1988 10:20:30") + 37);
    ProgramClock clock(host);
    const std::int64_t before = clock.nowCentiseconds();
    EXPECT_FALSE(c.set(clock, c.text)) << c.text;
    EXPECT_EQ(clock.nowCentiseconds(), before) << c.text;
  }
}

TEST(ClockText, ADateSetKeepsTheTimeOfDayAndATimeSetTheDate) {
  FixedClock host(*parseClockText("03-07-1988 10:20:30") + 37);
  ProgramClock clock(host);
  ASSERT_TRUE(setDateText(clock, "12/31/1999"));
  EXPECT_EQ(clock.now(), (DateTime{1999, 12, 31, 10, 20, 30, 37}));
  ASSERT_TRUE(setTimeText(clock, "23.59"));
  EXPECT_EQ(clock.now(), (DateTime{1999, 12, 31, 23, 59, 0, 0})) << "hundredths are set to 0";
  EXPECT_EQ(dateText(clock), "12-31-1999");
  EXPECT_EQ(timeText(clock), "23:59:00");
}

}  // namespace
}  // namespace cardminder
