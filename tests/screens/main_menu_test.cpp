// The main menu on the scripted terminal: the running clock, the function-key answers,
// the choice rules and the step loop that never grows the stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include "screens/main_menu.h"
#include "support/harness.h"

namespace cardminder {
namespace {

using testing::Harness;

struct MenuOutcome {
  std::optional<Step> next;  // the step the menu handed control to
  std::optional<EndKind> end;
};

MenuOutcome answerMenu(std::string_view keys) {
  Harness h(keys);
  try {
    return {enterMainMenuKeys1(h.program), std::nullopt};
  } catch (const ProgramEnd& end) {
    return {std::nullopt, end.kind};
  }
}

// The whole screen, a choice outside the menu and a refused answer are case folders
// (main_menu_*); what a screen dump cannot show is checked here.
TEST(MainMenu, IdleLoopWaitsWithTheCursorAfterThePrompt) {
  Harness h;
  const std::optional<ProgramEnd> end = h.run(Step::MainMenuKeys1);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, EndKind::KeysExhausted);
  EXPECT_EQ(h.program.console.screen().row(), 23);
  EXPECT_EQ(h.program.console.screen().column(), 62);
}

TEST(MainMenu, WorkFileBoxShowsTheLoadedName) {
  Harness h;
  h.program.app.workFileName = "PROSPX";
  h.run(Step::MainMenu);
  EXPECT_EQ(h.text(18, 1, 12), "\xBA PROSPX   \xBA");
}

TEST(MainMenu, EntriesGiveTheFunctionKeysTheirStandardTexts) {
  Harness h;
  h.run(Step::MainMenuKeys1);
  const char* expected[10] = {" 1\r", " 2\r", " 3\r", " 4\r", " 5\r", " 6\r", " 7 \r", " 8 \r", " 9 \r", ""};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(h.console().keyboard().softKey(n), expected[n - 1]) << "F" << n;

  Harness keys9;
  keys9.console().setSoftKey(1, "changed");
  keys9.console().setSoftKey(9, "changed");
  keys9.run(Step::MainMenuKeys9);
  EXPECT_EQ(keys9.console().keyboard().softKey(1), "changed");
  EXPECT_EQ(keys9.console().keyboard().softKey(9), " 9 \r");
}

TEST(MainMenu, AnswersChooseTheOperation) {
  struct Case {
    const char* keys;
    std::optional<Step> next;
  } cases[] = {
      {"{F1}", Step::AddCards},
      {"{F2}", Step::SearchScreen},
      {"{F3}", Step::QuickScanMenu},
      {"{F4}", Step::PrintOutMenu},
      {"{F5}", Step::QuitConfirmation},
      {"{F6}", Step::LoadCardFile},
      {"{F7}", Step::SaveCardFile},
      {"{F8}", Step::UtilitiesMenu},
      {"44{Enter}", Step::PrintOutMenu},  // the first 4 only ends the idle loop
      {"{F10}4{Enter}", Step::PrintOutMenu},
      {"x1.{Enter}", Step::AddCards},
      {"x+1{Enter}", Step::AddCards},
      {"x1a{Enter}", Step::AddCards},
      {"x01{Enter}", Step::AddCards},
      {"x 8 {Enter}", Step::UtilitiesMenu},
      {"x100{Enter}", Step::MainMenu},
      {"x1.5{Enter}", Step::MainMenu},
      {"xabc{Enter}", Step::MainMenu},
      // Below 1 or above 8: back to the prompt line, which then waits for keys that never come.
      {"{F9}", std::nullopt},
      {"x{Enter}", std::nullopt},
      {"x0{Enter}", std::nullopt},
      {"x-1{Enter}", std::nullopt},
      {"xa{Enter}", std::nullopt},
      {"x9{Enter}", std::nullopt},
      {"x99{Enter}", std::nullopt},
      {"x.4{Enter}", std::nullopt},
      {"4{Enter}", std::nullopt},
  };
  for (const Case& c : cases) {
    const MenuOutcome outcome = answerMenu(c.keys);
    EXPECT_EQ(outcome.next, c.next) << c.keys;
    if (!c.next) {
      EXPECT_EQ(outcome.end, EndKind::KeysExhausted) << c.keys;
    }
  }
}

// Each operation, left the shortest way, comes back through the entry it is meant to use:
// the menu step, then the operation's one step, and the next step is that entry.
TEST(MainMenu, EveryOperationReturnsThroughItsEntry) {
  struct Case {
    const char* keys;  // the function key, then what leaves the operation
    Step entry;
  } cases[] = {
      {"{F1}{Enter}", Step::MainMenuKeys9},    // Add: the NAME left empty
      {"{F2}0{Enter}", Step::MainMenu},        // Search: item 0
      {"{F3}{F3}", Step::MainMenuKeys1},       // Quick scan: its return key
      {"{F4}{F3}", Step::MainMenuKeys1},       // Print-outs: its return key
      {"{F5}N{Enter}", Step::MainMenu},        // End: not confirmed
      {"{F6}{Enter}{Enter}", Step::MainMenu},  // Load: no drive given
      {"{F7}{Enter}{Enter}", Step::MainMenu},  // Save: no drive given
      {"{F8}{F5}", Step::MainMenu},            // Utilities: F5
  };
  for (const Case& c : cases) {
    Harness h(c.keys);
    h.setStandardSoftKeys();
    EXPECT_EQ(h.run(Step::MainMenu, c.entry), std::nullopt) << c.keys;
    EXPECT_EQ(h.stepsRun, 2) << c.keys;
  }
}

TEST(MainMenu, IdleLoopKeepsTheClockRunning) {
  Harness h("{Wait 1}{Screen}{Wait 60}{Screen}");
  h.run(Step::MainMenuKeys1);
  const std::string dump = h.output();
  ASSERT_EQ(dump.size() % 2, 0u);
  const std::string first = dump.substr(0, dump.size() / 2);
  const std::string second = dump.substr(dump.size() / 2);
  EXPECT_NE(first.find("║ 10:20:31 ║"), std::string::npos);
  EXPECT_NE(second.find("║ 10:21:31 ║"), std::string::npos);
}

TEST(MainMenu, DateChangesAtMidnightWhileTheMenuWaits) {
  Harness h("{Wait 2}", "03-07-1988 23:59:59");
  h.run(Step::MainMenuKeys1);
  EXPECT_EQ(h.text(16, 66, 10), "03-08-1988");
  EXPECT_EQ(h.text(18, 67, 8), "00:00:01");
}

// Going round the menu many times must not grow the stack: run it on a thread whose stack
// is far too small for screens that call one another.
void* manyRoundTrips(void* harness) {
  static_cast<Harness*>(harness)->run(Step::MainMenuKeys1);
  return nullptr;
}

TEST(MainMenu, RoundTripsRunInConstantStack) {
  std::string keys;
  for (int i = 0; i < 5000; ++i) keys += "x100{Enter}{F9}";
  Harness h(keys);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, manyRoundTrips, &h), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(h.stepsRun, 5000);
}

}  // namespace
}  // namespace cardminder
