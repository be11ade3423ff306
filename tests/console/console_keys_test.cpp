// The key poll with the soft-key queue, colours, the date and time texts and the rounding
// of typed numbers.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

#include "core/program_end.h"
#include "support/console_fixture.h"
#include "support/fatal_message.h"
#include "support/text.h"

namespace cardminder {
namespace {

using testing::ConsoleFixture;

TEST(PollKey, GivesEachKeyAsOneOrTwoCharactersAndNeverWaits) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> polls;  // what successive polls give (F1 to F3 type " n" and CR)
  } cases[] = {
      {"a function key types its soft text one character at a time", "{F1}x", {" ", "1", "\r", "x"}},
      {"keys without a character give code 0 and the scan code",
       "{Up}{F10}{Ctrl-PgDn}a",
       {"\0\x48"s, "\0\x44"s, "\0\x76"s, "a"}},  // F10 has an empty soft text
      {"nothing waiting gives the empty text", "{Wait 1}a", {"", "a"}},
      // Keys come in the order typed: F2's text was there before the Break.
      {"Break gives character 3", "{F2}{Ctrl-Break}z", {" ", "2", "\r", "\x03", "z"}},
  };
  for (const Case& c : cases) {
    ConsoleFixture f(c.keys);
    for (int n = 1; n <= 3; ++n) f.console.setSoftKey(n, testing::joined({" ", std::to_string(n), "\r"}));
    for (const std::string& expected : c.polls) EXPECT_EQ(f.console.pollKey(), expected) << c.what;
  }
}

TEST(PollKey, SoftTextFeedsTheLineEntryAndItsReturnEndsIt) {
  ConsoleFixture f("{F3}");
  f.console.setSoftKey(3, " 3\r");
  EXPECT_EQ(f.console.pollKey(), " ");  // ends an idle loop; the entry gets the rest
  EXPECT_EQ(f.console.readText(""), "3");
}

TEST(SoftKeys, TextIsCutTo15AndKeyNumbersAreChecked) {
  ConsoleFixture f;
  f.console.setSoftKey(10, "12345678901234567890");
  EXPECT_EQ(f.console.keyboard().softKey(10), "123456789012345");
  EXPECT_EQ(fatalMessage([&] { f.console.setSoftKey(0, "x"); }), "Illegal function call");
  EXPECT_EQ(fatalMessage([&] { f.console.setSoftKey(11, "x"); }), "Illegal function call");
}

TEST(Colours, AttributesFollowTheColourNumbers) {
  struct Case {
    int foreground, background;
    std::uint8_t attr;
  } cases[] = {
      {7, 8, 0x07},   // background 8 shows as 0
      {1, 0, 0x01},   // blue on black
      {17, 3, 0xB1},  // 17 is blue, blinking
      {15, 7, 0x7F}, {31, 15, 0xFF},
  };
  for (const Case& c : cases) {
    ConsoleFixture f;
    f.console.setColors(c.foreground, c.background);
    f.console.printAt(1, 1, {"x"}, Ending::Stay);
    EXPECT_EQ(f.console.screen().at(1, 1).attr, c.attr) << c.foreground << "/" << c.background;
    EXPECT_EQ(f.console.screen().border(), c.background);
  }
}

TEST(Colours, TextOnScreenKeepsItsColoursUntilCleared) {
  ConsoleFixture f;
  f.console.printAt(1, 1, {"old"}, Ending::Stay);
  f.console.setColors(1, 0);
  EXPECT_EQ(f.console.screen().at(1, 1).attr, 0x07);
  f.console.clearScreen();
  EXPECT_EQ(f.console.screen().at(1, 1).attr, 0x01);
}

TEST(Colours, OutOfRangeIsAnIllegalFunctionCall) {
  for (const std::pair<int, int>& colours : {std::pair{32, 0}, {-1, 0}, {0, 16}, {0, -1}}) {
    ConsoleFixture f;
    EXPECT_EQ(fatalMessage([&] { f.console.setColors(colours.first, colours.second); }), "Illegal function call")
        << colours.first << "/" << colours.second;
  }
}

TEST(DateAndTime, TextsHaveLeadingZerosAndTheTimeIsRounded) {
  struct Case {
    std::int64_t start;  // centiseconds from the fixture's 03-07-1988 10:20:30
    const char* date;
    const char* time;
  } cases[] = {
      {0, "03-07-1988", "10:20:30"},
      {49, "03-07-1988", "10:20:30"},
      {50, "03-07-1988", "10:20:31"},
      {(13 * 3600 + 39 * 60 + 29) * 100 + 50, "03-07-1988", "00:00:00"},  // 23:59:59.50
      {(13 * 3600 + 39 * 60 + 30) * 100, "03-08-1988", "00:00:00"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f;
    f.host = FixedClock(*parseClockText("03-07-1988 10:20:30") + c.start);
    EXPECT_EQ(f.console.dateText(), c.date) << c.start;
    EXPECT_EQ(f.console.timeText(), c.time) << c.start;
  }
}

// One setting of the clock: the text given, and what the changed text then shows (nullptr
// when the text is refused and the clock left as it was).
struct ClockCase {
  const char* text;
  const char* shown;
};

using ClockSetter = bool (Console::*)(std::string_view);
using ClockText = std::string (Console::*)();

// Sets each case on a fresh console at 03-07-1988 10:20:30 and checks the changed text and
// that the other one (`kept`, expected to read `keptText`) is left as it was.
void expectClockSettings(std::span<const ClockCase> cases, ClockSetter set, ClockText changed,
                         const char* changedBefore, ClockText kept, const char* keptText) {
  for (const ClockCase& c : cases) {
    ConsoleFixture f;
    bool taken = false;
    EXPECT_EQ(fatalMessage([&] { taken = (f.console.*set)(c.text); }), NoFailure) << c.text;
    EXPECT_EQ(taken, c.shown != nullptr) << c.text;
    EXPECT_EQ((f.console.*changed)(), c.shown != nullptr ? c.shown : changedBefore) << c.text;
    EXPECT_EQ((f.console.*kept)(), keptText) << c.text;
  }
}

TEST(DateAndTime, SetDateTextReadsMonthDayAndYear) {
  const ClockCase cases[] = {
      {"3/7/88", "03-07-1988"},    {"12-25-1999", "12-25-1999"},
      {"1-2-2005", "01-02-2005"},  {"02/29/1996", "02-29-1996"},
      {"1-2-19905", "01-02-1990"}, {"6-1-2099", "06-01-2099"},
      {"12-25", nullptr},          {"", nullptr},
      {"3.7.88", nullptr},         {"x/7/88", nullptr},
      {"3/7/88x", nullptr},        {"2-30-1990", nullptr},
      {"1-2-198", nullptr},  // read as 1908, before the clock's first year
      {"1-1-79", nullptr},         {"1-1-2100", nullptr},
      {"13-1-1990", nullptr},      {"123-1-1990", nullptr},
  };
  expectClockSettings(cases, &Console::setDateText, &Console::dateText, "03-07-1988", &Console::timeText, "10:20:30");
}

TEST(DateAndTime, SetTimeTextReadsHourMinutesAndSeconds) {
  const ClockCase cases[] = {
      {"9", "09:00:00"},
      {"12:3", "12:03:00"},
      {"1.2.3", "01:02:03"},
      {"23:59:59", "23:59:59"},
      {"7:08:09 pm", "07:08:09"},
      {"24:00", nullptr},
      {"12:60", nullptr},
      {"1:2:60", nullptr},
      {"", nullptr},
      {"9x", nullptr},
      {"9:", nullptr},
      {":30", nullptr},
      {"123", nullptr},
  };
  expectClockSettings(cases, &Console::setTimeText, &Console::timeText, "10:20:30", &Console::dateText, "03-07-1988");
}

TEST(DateAndTime, SetClockMovesOnWithTheHostAndLeavesTheHostAlone) {
  ConsoleFixture f;
  const std::int64_t hostBefore = f.host.now();
  ASSERT_TRUE(f.console.setTimeText("23:59:58"));
  EXPECT_EQ(f.host.now(), hostBefore);
  f.host = FixedClock(hostBefore + 300);  // three seconds later on the host
  EXPECT_EQ(f.console.timeText(), "00:00:01");
  EXPECT_EQ(f.console.dateText(), "03-08-1988");
}

TEST(DateAndTime, IdleRestsEndWhereTheShownTimeOrDateChanges) {
  // The time shown is rounded to the second, so it turns half a second past each whole
  // second; the date turns at midnight, half a second after the time has shown 00:00:00.
  struct Case {
    const char* clock;
    int hundredths;  // past the clock's second
    int rest;
  } cases[] = {
      {"03-07-1988 10:20:30", 0, 50},   {"03-07-1988 10:20:30", 10, 40}, {"03-07-1988 10:20:30", 49, 1},
      {"03-07-1988 10:20:30", 50, 100}, {"03-07-1988 10:20:30", 70, 80}, {"03-07-1988 10:20:30", 99, 51},
      {"03-07-1988 23:59:59", 50, 50},  {"03-07-1988 23:59:59", 80, 20}, {"03-08-1988 00:00:00", 0, 50},
  };
  for (const Case& c : cases) {
    ConsoleFixture f("", c.clock);
    f.host = FixedClock(f.host.now() + c.hundredths);
    EXPECT_EQ(f.clock.centisecondsToNextShownChange(), c.rest) << c.clock << " +" << c.hundredths;
  }
}

TEST(DateAndTime, ClockStartedAtAGivenTimeRunsWithTheHost) {
  FixedClock host(*parseClockText("01-01-2020 00:00:00"));
  ProgramClock clock(host);
  clock.startAt(*parseClockText("03-07-1988 10:20:30"));
  host = FixedClock(host.now() + 250);
  EXPECT_EQ(clock.now(), (DateTime{1988, 3, 7, 10, 20, 32, 50}));
}

TEST(RoundToWhole, HalvesGoAwayFromZero) {
  const std::pair<double, int> cases[] = {{2.5, 3}, {-2.5, -3}, {0.49, 0}, {0.5, 1},         {-0.5, -1},
                                          {1.5, 2}, {-0.49, 0}, {7.0, 7},  {32767.4, 32767}, {-32768.4, -32768}};
  for (auto [x, whole] : cases) EXPECT_EQ(roundToWhole(x), whole) << x;
  for (double x : {32767.5, -32768.5, 1e10, -1e10, std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(fatalMessage([x] { roundToWhole(x); }), "Overflow") << x;
  }
}

}  // namespace
}  // namespace cardminder
