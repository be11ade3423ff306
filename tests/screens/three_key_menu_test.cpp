// The quick-scan and print-out menus on the scripted terminal: which answers choose which
// function, which are asked for again on the next row, and where each choice leads.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace cardminder {
namespace {

using testing::Harness;

enum class Outcome { First, Second, Return, AskedAgain, Redo };

const char* name(Outcome o) {
  switch (o) {
    case Outcome::First: return "F1";
    case Outcome::Second: return "F2";
    case Outcome::Return: return "return";
    case Outcome::AskedAgain: return "asked again";
    case Outcome::Redo: return "redo";
  }
  return "?";
}

struct Menu {
  Step step;
  const char* title;  // row 3 from column 25
  // What row and text show that F1 and F2 started their function (empty store).
  int firstRow;
  const char* firstText;
  int secondRow;
  const char* secondText;
};

const Menu Menus[] = {
    {Step::QuickScanMenu, "\xBA      QUICK SCAN MENU         \xBA", 2, "HIT <ENTER> TO RETURN TO MAIN MENU ?", 11,
     "                           \xBA S C A N N I N G . . . \xBA"},
    {Step::PrintOutMenu, "\xBA       PRINT-OUT  MENU        \xBA", 12, "Adjust your paper to the top of form", 3,
     "Adjust your label forms"},
};

// The answer is typed at the menu's first prompt; then the keys run out.
Outcome answer(const Menu& menu, const std::string& typed, Harness& h) {
  h.type(typed + "{Enter}");
  const std::optional<ProgramEnd> end = h.run(menu.step, Step::MainMenuKeys1);
  if (!end) return Outcome::Return;
  EXPECT_EQ(end->kind, EndKind::KeysExhausted);
  if (h.trimmed(menu.firstRow) == menu.firstText) return Outcome::First;
  if (h.trimmed(menu.secondRow) == menu.secondText) return Outcome::Second;
  EXPECT_EQ(h.text(3, 25, 32), menu.title) << "the menu stays up";
  if (h.trimmed(10).starts_with("?Redo from start") && h.trimmed(11) == "?") return Outcome::Redo;
  // Asked again: the next "? " stands at the start of the row under the answer, over the
  // hint box's bottom edge.
  if (h.text(10, 1, 2) == "? " && h.text(10, 17, 1) == "\xC8") return Outcome::AskedAgain;
  ADD_FAILURE() << "no known outcome for " << typed;
  return Outcome::AskedAgain;
}

TEST(ThreeKeyMenu, AnswersAreJudgedBeforeRounding) {
  const struct Case {
    const char* typed;
    Outcome outcome;
  } cases[] = {
      {"0.5", Outcome::First},      {"1", Outcome::First},         {"1.49", Outcome::First},
      {"1.5", Outcome::Second},     {"2.49", Outcome::Second},     {" 2", Outcome::Second},
      {"2.5", Outcome::Return},     {"3", Outcome::Return},        {"0.4", Outcome::AskedAgain},
      {"0", Outcome::AskedAgain},   {"", Outcome::AskedAgain},     {"-1", Outcome::AskedAgain},
      {"3.2", Outcome::AskedAgain}, {"3.01", Outcome::AskedAgain}, {"40000", Outcome::AskedAgain},
      {"a", Outcome::Redo},         {"1,2", Outcome::Redo},
  };
  for (const Menu& menu : Menus) {
    for (const Case& c : cases) {
      Harness h;
      EXPECT_STREQ(name(answer(menu, c.typed, h)), name(c.outcome)) << "answer '" << c.typed << "'";
    }
  }
}

TEST(ThreeKeyMenu, FunctionKeysChooseAndRefusedAnswersKeepAsking) {
  for (const Menu& menu : Menus) {
    Harness f3("{F3}");
    f3.setStandardSoftKeys();
    EXPECT_EQ(f3.run(menu.step, Step::MainMenuKeys1), std::nullopt) << "F3 returns to the main menu at once";

    // Each refused answer moves the next "? " one row down; the fourth answer chooses.
    Harness h("9{Enter}-2{Enter}0{Enter}{F3}");
    h.setStandardSoftKeys();
    EXPECT_EQ(h.run(menu.step, Step::MainMenuKeys1), std::nullopt);
    EXPECT_EQ(h.text(9, 59, 3), "? 9");
    EXPECT_EQ(h.text(10, 1, 4), "? -2");
    EXPECT_EQ(h.trimmed(11), "? 0");
    EXPECT_EQ(h.trimmed(12), "?  3");
  }
}

}  // namespace
}  // namespace cardminder
