// The end of the program on the scripted terminal: the confirmation, the QUIT demand
// while slot 0 holds a card, and the closing screen that ends on any key.
#include "screens/end.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

enum class Outcome { MainMenu, ClosingScreen };

// F5 at the main menu, then `keys`: back at the main menu, or waiting at the closing screen.
Outcome quitWith(const std::string& keys, bool cardInStore) {
  Harness h("{F5}" + keys);
  if (cardInStore) h.program.store = storeOf({cardNamed("SMITH")});
  const std::optional<ProgramEnd> end = h.run(Step::MainMenuKeys1, Step::MainMenu);
  if (!end) return Outcome::MainMenu;
  EXPECT_EQ(end->kind, EndKind::KeysExhausted) << keys;
  EXPECT_EQ(h.trimmed(9), rowOf({{23, "\xBA  Thankyou for using CARDMINDER   \xBA"}})) << keys;
  return Outcome::ClosingScreen;
}

TEST(QuitConfirmation, OnlyYesEndsAndAnEmptyStoreGoesStraightToTheClosingScreen) {
  struct Case {
    const char* keys;
    Outcome outcome;
  } cases[] = {
      {"y{Enter}", Outcome::ClosingScreen},     {"Y{Enter}", Outcome::ClosingScreen},
      {"  y  {Enter}", Outcome::ClosingScreen},  // readText drops the blanks
      {"yes{Enter}", Outcome::MainMenu},        {"N{Enter}", Outcome::MainMenu},
      {"{Enter}", Outcome::MainMenu},           {"{F1}", Outcome::MainMenu},  // types its digit
      {"\"y\"{Enter}", Outcome::ClosingScreen},
  };
  for (const Case& c : cases) EXPECT_EQ(quitWith(c.keys, false), c.outcome) << c.keys;
}

TEST(QuitConfirmation, CardsInTheStoreDemandQuitSpeltOneOfFourWays) {
  struct Case {
    const char* answer;
    Outcome outcome;
  } cases[] = {
      {"Quit", Outcome::ClosingScreen}, {"QUIT", Outcome::ClosingScreen},    {"qUIT", Outcome::ClosingScreen},
      {"quit", Outcome::ClosingScreen}, {"  QUIT ", Outcome::ClosingScreen}, {"QUit", Outcome::MainMenu},
      {"QuIT", Outcome::MainMenu},      {"QUIT!", Outcome::MainMenu},        {"", Outcome::MainMenu},
      {"y", Outcome::MainMenu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quitWith(std::string("y{Enter}") + c.answer + "{Enter}", true), c.outcome) << c.answer;
  }
}

TEST(QuitConfirmation, DemandStandsBelowTheConfirmationBox) {
  Harness h("y{Enter}");
  h.program.store = storeOf({cardNamed("SMITH")});
  h.run(Step::QuitConfirmation);
  std::vector<std::string> expected(25);
  expected[1] = rowOf({{34, "\xC9" + std::string(14, '\xCD') + "\xBB"}});
  expected[2] = rowOf({{34, "\xBA QUIT (Y/N)? y\xBA"}});  // a longer answer runs over the side
  expected[3] = rowOf({{34, "\xC8" + std::string(14, '\xCD') + "\xBC"}});
  expected[14] = rowOf({{11, "If you haven't SAVED your file, all your work will be lost"}});
  expected[15] = rowOf({{19, "You must type in  <QUIT>  to end Processing"}});
  expected[17] = rowOf({{14, "Just hitting <ENTER> will return you to the Main Menu?"}});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.trimmed(r), expected[static_cast<std::size_t>(r - 1)]) << "row " << r;
  EXPECT_EQ(h.console().screen().row(), 18);
  EXPECT_EQ(h.console().screen().column(), 69) << "the answer is typed from column 69";
}

TEST(ClosingScreen, AnyKeyEndsTheProgramNormally) {
  // From the main menu, where the function keys have their texts: F3 types a blank first.
  for (const char* key : {"x", "{Enter}", "{F3}", "{F10}", "{Up}", "{Esc}", "{Ctrl-Break}"}) {
    Harness h(std::string("{F5}y{Enter}") + key);
    const std::optional<ProgramEnd> end = h.run(Step::MainMenuKeys1);
    ASSERT_TRUE(end.has_value()) << key;
    EXPECT_EQ(end->kind, EndKind::Normal) << key;
    EXPECT_EQ(end->exitStatus(), 0) << key;
    EXPECT_EQ(h.trimmed(9), rowOf({{23, "\xBA  Thankyou for using CARDMINDER   \xBA"}})) << key;
  }
}

}  // namespace
}  // namespace cardminder
