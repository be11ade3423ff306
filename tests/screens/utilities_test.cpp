// The utilities screen on the scripted terminal: the choice tested as typed, the colour
// answers with their refusals, the monochrome refusal, and the time and date entries as
// both clock boxes show them afterwards.
#include "screens/utilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/step_table.h"
#include "core/cp437.h"
#include "screens/main_menu.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using namespace std::chrono_literals;

// A clock that stands still and keeps, for every pause, its length and the screen as it
// stood: a refusal is read during its pause, and the screen is drawn afresh after it.
class PauseWatchingClock final : public HostClock {
 public:
  struct Pause {
    std::chrono::milliseconds length;
    std::vector<std::string> rows;  // rows 1 to 25, trailing blanks cut
  };
  explicit PauseWatchingClock(std::int64_t start) : now_(start) {}
  std::int64_t now() override { return now_; }
  void sleepFor(std::chrono::milliseconds length) override {
    Pause pause{length, {}};
    for (int row = 1; row <= ScreenRows; ++row) pause.rows.push_back(testing::trimmedRight(screen->rowBytes(row)));
    pauses.push_back(pause);
  }

  const Screen* screen = nullptr;
  std::vector<Pause> pauses;

 private:
  std::int64_t now_;
};

// The utilities screen entered with `keys` from the main menu (the function keys have their
// texts), after a colour (Y) or a monochrome answer at the start.
struct UtilitiesRun : testing::BasicHarness<PauseWatchingClock> {
  explicit UtilitiesRun(std::string_view keys, bool colour = true, const std::string& start = "03-07-1988 10:20:30")
      : BasicHarness(keys, start) {
    host().screen = &console().screen();
    setStandardSoftKeys();
    if (colour) {
      program.app.letteringColor = 1;
      console().setColors(1, 0);
    } else {
      program.app.monochrome = 1;
    }
  }

  // Runs until the main menu would be entered (nothing given) or the program ends.
  std::optional<ProgramEnd> run() { return BasicHarness::run(Step::UtilitiesMenu, Step::MainMenu); }
};

const std::string HintRow = rowOf({{20, "Use keys F1 through F5 to choose a function"}});

TEST(UtilitiesMenu, ChoiceIsTestedAsTypedBeforeAnyRounding) {
  // Each answer follows a refused one ("?Redo from start" on row 19): going back to the
  // hint leaves that row as it was, drawing the screen afresh clears it.
  enum class Outcome { Hint, Redrawn, Background, Lettering, Time, Date, MainMenu };
  struct Case {
    const char* keys;
    Outcome outcome;
  } cases[] = {
      {"xabc{Enter}0{Enter}", Outcome::Hint},
      {"xabc{Enter}-2{Enter}", Outcome::Hint},
      {"xabc{Enter}{Enter}", Outcome::Hint},
      {"xabc{Enter}5.5{Enter}", Outcome::Hint},
      {"xabc{Enter}0.5{Enter}", Outcome::Lettering},
      {"xabc{Enter}1.5{Enter}", Outcome::Lettering},
      {"xabc{Enter}2{Enter}", Outcome::Lettering},
      {"xabc{Enter}1{Enter}", Outcome::Background},
      {"xabc{Enter}2.5{Enter}", Outcome::Redrawn},
      {"xabc{Enter}3.5{Enter}", Outcome::Redrawn},
      {"xabc{Enter}4.5{Enter}", Outcome::Redrawn},
      {"xabc{Enter}3{Enter}", Outcome::Time},
      {"xabc{Enter}4{Enter}", Outcome::Date},
      {"xabc{Enter}5{Enter}", Outcome::MainMenu},
      // A digit typed by hand ends the wait and is lost: the answer is then empty.
      {"1abc{Enter}{Enter}", Outcome::Hint},
      {"{F1}", Outcome::Background},
      {"{F2}", Outcome::Lettering},
      {"{F5}", Outcome::MainMenu},
  };
  for (const Case& c : cases) {
    UtilitiesRun u(c.keys);
    const std::optional<ProgramEnd> end = u.run();
    if (c.outcome == Outcome::MainMenu) {
      EXPECT_FALSE(end.has_value()) << c.keys;
      continue;
    }
    ASSERT_TRUE(end.has_value()) << c.keys;
    EXPECT_EQ(end->kind, EndKind::KeysExhausted) << c.keys;
    switch (c.outcome) {
      case Outcome::Hint:
      case Outcome::Redrawn:
        EXPECT_EQ(u.trimmed(18), HintRow) << c.keys;
        EXPECT_EQ(u.trimmed(19), c.outcome == Outcome::Hint ? "?Redo from start" : "") << c.keys;
        EXPECT_EQ(u.text(3, 37, 9), "UTILITIES") << c.keys;
        break;
      case Outcome::Background: EXPECT_EQ(u.trimmed(24), "Choose a Backround Color?") << c.keys; break;
      case Outcome::Lettering: EXPECT_EQ(u.trimmed(24), "Choose a Lettering Color?") << c.keys; break;
      case Outcome::Time: EXPECT_EQ(u.text(19, 13, 42), "Enter the time using the format HH:MM:SS? ") << c.keys; break;
      case Outcome::Date:
        EXPECT_EQ(u.text(19, 13, 48), "Enter today's date using the format MM-DD-YYYY? ") << c.keys;
        break;
      case Outcome::MainMenu: break;
    }
  }
}

TEST(UtilitiesMenu, ClockBoxKeepsRunningWhileTheChoiceIsAwaited) {
  // Two seconds pass over midnight while nothing is typed.
  UtilitiesRun u("{Wait 2}", true, "03-07-1988 23:59:59");
  const std::optional<ProgramEnd> end = u.run();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, EndKind::KeysExhausted);
  EXPECT_EQ(u.text(7, 66, 10), "03-08-1988");
  EXPECT_EQ(u.text(9, 67, 8), "00:00:01");
  EXPECT_EQ(u.console().screen().row(), 18) << "the choice is typed after the hint";
  EXPECT_EQ(u.console().screen().column(), 63);
}

TEST(UtilitiesMenu, ColourAnswersAreSetOrRefusedWithoutEndingTheProgram) {
  constexpr const char* BackgroundRange = "Choice must be between 0 and 7";
  constexpr const char* LetteringRange = "Choice must be between 0 and 31";
  struct Case {
    const char* keys;      // F1 background, F2 lettering, then the answer
    int backgroundBefore;  // the lettering starts at 1
    int lettering, background;
    const char* refusal;  // the message read during the pause, or none
    bool equalColours;    // refused for equal colours (its prompt then waits)
  } cases[] = {
      {"{F1}8{Enter}", 3, 1, 3, BackgroundRange, false},
      {"{F1}-1{Enter}", 3, 1, 3, BackgroundRange, false},
      {"{F1}7.4{Enter}", 3, 1, 3, BackgroundRange, false},
      {"{F1}6.6{Enter}", 3, 1, 7, nullptr, false},
      {"{F1}0.4{Enter}", 3, 1, 0, nullptr, false},
      {"{F1}1{Enter}", 3, 1, 3, nullptr, true},
      {"{F1}0.6{Enter}", 3, 1, 3, nullptr, true},
      {"{F2}0{Enter}", 0, 1, 0, nullptr, true},
      {"{F2}0.4{Enter}", 0, 1, 0, nullptr, true},
      {"{F2}-0.4{Enter}", 0, 1, 0, nullptr, true},
      {"{F2}4{Enter}", 0, 4, 0, nullptr, false},
      {"{F2}16{Enter}", 0, 16, 0, nullptr, false},  // black, blinking, on black: the numbers differ
      {"{F2}31.4{Enter}", 0, 31, 0, nullptr, false},
      {"{F2}31.5{Enter}", 0, 1, 0, LetteringRange, false},
      {"{F2}32{Enter}", 0, 1, 0, LetteringRange, false},
      {"{F2}-1{Enter}", 0, 1, 0, LetteringRange, false},
      {"{F2}40000{Enter}", 0, 1, 0, LetteringRange, false},  // too large to round
      {"{F2}-1E30{Enter}", 0, 1, 0, LetteringRange, false},
  };
  for (const Case& c : cases) {
    UtilitiesRun u(c.keys);
    u.program.app.backgroundColor = c.backgroundBefore;
    u.console().setColors(1, c.backgroundBefore);
    const std::optional<ProgramEnd> end = u.run();
    ASSERT_TRUE(end.has_value()) << c.keys;
    EXPECT_EQ(end->kind, EndKind::KeysExhausted) << c.keys;
    EXPECT_EQ(u.program.app.letteringColor, c.lettering) << c.keys;
    EXPECT_EQ(u.program.app.backgroundColor, c.background) << c.keys;
    EXPECT_EQ(u.console().screen().attr(), makeAttr(c.lettering, c.background)) << c.keys;
    EXPECT_EQ(u.console().screen().border(), c.background) << c.keys;

    if (c.equalColours) {
      // The answer's line end and the empty line each scrolled: the prompt waits on row 24.
      EXPECT_EQ(u.trimmed(22), "") << c.keys;
      EXPECT_EQ(u.trimmed(23), "BACKROUND COLOR AND LETTERING COLOR MUST BE DIFFERENT") << c.keys;
      EXPECT_EQ(u.trimmed(24), "HIT <---' TO CONTINUE ?") << c.keys;
      EXPECT_TRUE(u.host().pauses.empty()) << c.keys;
      continue;
    }
    if (c.refusal != nullptr) {
      ASSERT_EQ(u.host().pauses.size(), 1u) << c.keys;
      EXPECT_EQ(u.host().pauses[0].length, 1000ms) << c.keys;
      EXPECT_EQ(u.host().pauses[0].rows[23 - 1], c.refusal) << c.keys;
      EXPECT_EQ(u.host().pauses[0].rows[24 - 1], "") << c.keys;
    } else {
      EXPECT_TRUE(u.host().pauses.empty()) << c.keys;
    }
    // Drawn afresh, in the colours now in force, and waiting for the next choice.
    EXPECT_EQ(u.trimmed(18), HintRow) << c.keys;
    EXPECT_EQ(u.trimmed(24), "") << c.keys;
    EXPECT_EQ(u.attrAt(3, 37), makeAttr(c.lettering, c.background)) << c.keys;
    EXPECT_EQ(u.attrAt(25, 80), makeAttr(c.lettering, c.background)) << c.keys;
  }
}

TEST(UtilitiesMenu, MonochromeDisplayRefusesBothColourChoices) {
  for (const char* choice : {"{F1}", "{F2}"}) {
    UtilitiesRun waiting(choice, false);
    waiting.run();
    EXPECT_EQ(waiting.trimmed(18), rowOf({{20, "You said you aren't using a Color Monitor"}})) << choice;
    EXPECT_EQ(waiting.trimmed(20), rowOf({{28, "Hit ENTER to Continue ?"}})) << choice;

    UtilitiesRun answered(std::string(choice) + "{Enter}", false);
    answered.run();
    EXPECT_EQ(answered.trimmed(18), HintRow) << choice;
    EXPECT_EQ(answered.trimmed(20), "") << choice << ": drawn afresh";
    EXPECT_EQ(answered.console().screen().attr(), makeAttr(7, 0)) << choice;
    EXPECT_EQ(answered.console().screen().border(), 0) << choice;
    EXPECT_EQ(answered.program.app.letteringColor, 0) << choice;
  }
}

TEST(UtilitiesMenu, TimeAndDateEntriesMoveTheProgramsClock) {
  constexpr const char* TimeRefusal = "Time must be HH:MM:SS, from 00:00:00 to 23:59:59";
  constexpr const char* DateRefusal = "Date must be MM-DD-YYYY, a real day from 1980 to 2099";
  struct Case {
    const char* keys;
    const char* date;
    const char* time;
    const char* refusal;
  } cases[] = {
      {"{F3}9{Enter}", "01-15-2026", "09:00:00", nullptr},
      {"{F4}3/7/88{Enter}", "03-07-1988", "10:20:30", nullptr},
      {"{F3}{Enter}", "01-15-2026", "10:20:30", nullptr},
      {"{F4}{Enter}", "01-15-2026", "10:20:30", nullptr},
      {"{F3}   {Enter}", "01-15-2026", "10:20:30", nullptr},
      {"{F4}   {Enter}", "01-15-2026", "10:20:30", nullptr},
      {"{F3}24:00{Enter}", "01-15-2026", "10:20:30", TimeRefusal},
      {"{F4}12-25{Enter}", "01-15-2026", "10:20:30", DateRefusal},
      {"{F4}13/45/2026{Enter}", "01-15-2026", "10:20:30", DateRefusal},
  };
  for (const Case& c : cases) {
    UtilitiesRun u(std::string(c.keys) + "{Screen}{F5}", true, "01-15-2026 10:20:30");
    EXPECT_FALSE(u.run().has_value()) << c.keys << ": F5 leads to the main menu";
    const std::vector<std::vector<std::string>> screens = screensIn(u.output());
    ASSERT_EQ(screens.size(), 1u) << c.keys;
    const std::string side = "\xBA";
    EXPECT_EQ(screens[0][6],
              cp437ToUtf8(rowOf({{1, side + "F1 - Set Backround Color" + side}, {65, side + c.date + side}})))
        << c.keys;
    EXPECT_EQ(
        screens[0][8],
        cp437ToUtf8(rowOf({{1, side + "F3 - Set Time           " + side}, {65, side + " " + c.time + " " + side}})))
        << c.keys;
    if (c.refusal != nullptr) {
      ASSERT_EQ(u.host().pauses.size(), 1u) << c.keys;
      EXPECT_EQ(u.host().pauses[0].rows[20 - 1], std::string(8, ' ') + "\xC8" + std::string(64, '\xCD') + "\xBC")
          << c.keys << ": the entry's box stays whole";
      EXPECT_EQ(u.host().pauses[0].rows[21 - 1], c.refusal) << c.keys;
    } else {
      EXPECT_TRUE(u.host().pauses.empty()) << c.keys;
    }

    // The main menu's box reads the same clock.
    Program& program = u.program;
    runProgram(program, Step::MainMenu);
    EXPECT_EQ(u.text(16, 66, 10), c.date) << c.keys;
    EXPECT_EQ(u.text(18, 67, 8), c.time) << c.keys;
  }
}

}  // namespace
}  // namespace cardminder
