// The start of the program on the scripted terminal: the title prompt's scroll, the
// colour-monitor answers as the main menu's colours show them, and the empty store.
#include "screens/title.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/harness.h"

namespace cardminder {
namespace {

using testing::Harness;

// The title screen's rows as drawn, while its prompt waits for the first key.
std::vector<std::string> titleAsDrawn() {
  // With no keys in the script, the title is drawn and its prompt then finds nothing to read, so
  // the call ends in a ProgramEnd. The harness outlives that throw, and its screen still shows the
  // title. Row r is kept at index r - 1.
  Harness h;
  EXPECT_THROW(showTitleScreen(h.console()), ProgramEnd);
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(h.row(r));
  return rows;
}

TEST(TitleScreen, EveryLineEndOfThePromptScrollsTheTitleUp) {
  const std::vector<std::string> drawn = titleAsDrawn();
  ASSERT_EQ(testing::trimmedRight(drawn[23]), "                           Hit ENTER to Continue ?");
  struct Case {
    const char* keys;
    int scrolls;
    std::vector<std::string> below;  // the rows under the title's last row, trailing blanks cut
  } cases[] = {
      {"{Enter}", 1, {"                           Hit ENTER to Continue ?", ""}},
      {"12{Enter}", 1, {"                           Hit ENTER to Continue ? 12", ""}},
      {"abc{Enter}{Enter}",
       3,
       {"                           Hit ENTER to Continue ? abc", "?Redo from start", "Hit ENTER to Continue ?", ""}},
  };
  for (const Case& c : cases) {
    Harness h(c.keys);
    showTitleScreen(h.console());
    // After s scrolls, row r shows what was drawn on row r + s, at index r - 1 + s. With 3
    // scrolls, rows 1 to 20 must equal the drawn rows 4 to 23.
    for (int r = 1; r <= 23 - c.scrolls; ++r) EXPECT_EQ(h.row(r), drawn[r - 1 + c.scrolls]) << c.keys << " row " << r;
    for (std::size_t i = 0; i < c.below.size(); ++i) {
      // The prompt began on row 24, so it now stands on row 24 - scrolls. For "abc" that is row
      // 21, and the refusal, the second prompt and the blank row follow on 22 to 24.
      const int r = 24 - c.scrolls + static_cast<int>(i);
      EXPECT_EQ(h.trimmed(r), c.below[i]) << c.keys << " row " << r;
    }
    EXPECT_EQ(h.trimmed(25), "") << c.keys;
    EXPECT_EQ(h.console().screen().row(), 24) << c.keys;
    EXPECT_EQ(h.console().screen().column(), 1) << c.keys;
  }
}

TEST(TitleScreen, ColourAnswerSetsTheColoursOfEveryScreenFromTheMenuOn) {
  struct Case {
    const char* answer;
    bool colour;
  } cases[] = {
      {"Y", true},      {"y", true},        {"N", false},
      {"n", false},     {"{Enter}", false},  // a second Enter at the title prompt, typed ahead
      {"{F1}", false},  {"{Up}", false},    {"{Ctrl-Break}", false},
      {"{Esc}", false},
  };
  for (const Case& c : cases) {
    // The first Enter passes the title prompt, the answer goes to the colour question, and {Attrs}
    // writes the attributes out once the menu stands.
    Harness h(std::string("{Enter}") + c.answer + "{Attrs}");
    const std::optional<ProgramEnd> end = h.run(Step::TitleScreen);
    ASSERT_TRUE(end.has_value()) << c.answer;
    EXPECT_EQ(end->kind, EndKind::KeysExhausted) << c.answer << ": the menu waits for a key";
    EXPECT_EQ(h.text(9, 35, 9), "MAIN MENU") << c.answer;

    std::string everyCell;
    // One two-digit attribute for each of the 80 columns: 01 is lettering 1 on background 0, 07 is
    // lettering 7 on 0.
    for (int column = 0; column < 80; ++column) everyCell += c.colour ? "01" : "07";
    std::istringstream dump(h.output());
    int rows = 0;
    for (std::string line; std::getline(dump, line); ++rows)
      EXPECT_EQ(line, everyCell) << c.answer << " row " << rows + 1;
    // The loop checks just the lines it finds, so an empty dump would pass without this count.
    EXPECT_EQ(rows, 25) << c.answer;

    EXPECT_EQ(h.program.app.monochrome, c.colour ? 0 : 1) << c.answer;
    // On a monochrome answer the stored colour stays 0 although the cells show 7.
    EXPECT_EQ(h.program.app.letteringColor, c.colour ? 1 : 0) << c.answer;
    EXPECT_EQ(h.program.app.backgroundColor, 0) << c.answer;
  }
}

TEST(TitleScreen, StartUpLeavesTheEmptyStoreAndTheStandardKeys) {
  Harness h("{Enter}n");
  // The harness has already initialised its store; a fresh one makes sure that what is checked
  // below comes from the start-up steps.
  h.program.store = CardStore{};
  h.run(Step::TitleScreen);
  EXPECT_EQ(h.program.store.maxCards, 60);
  EXPECT_EQ(h.program.store.recordCount(), 0);
  EXPECT_EQ(h.program.store.card(0).name(), "ZZZ");
  EXPECT_EQ(h.console().keyboard().softKey(5), " 5\r")
      << "the menu was entered through the entry that assigns F1 to F10";
  // text() gives raw character codes, so the box sides are compared as the byte BA, with ten
  // blanks between them.
  EXPECT_EQ(h.text(18, 1, 12), "\xBA          \xBA") << "no work file yet";
}

}  // namespace
}  // namespace cardminder
