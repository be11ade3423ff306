// The Load screen on the scripted terminal: a listed name loads and shows in the main
// menu, a name not listed is refused and the listing shown again, and failures.
#include "screens/load.h"

#include <gtest/gtest.h>

#include "core/card_file.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

class LoadScreen : public ::testing::Test {
 protected:
  // A harness whose store holds three cards, with drive B listing SMITH and JONES and
  // JONES.REC holding two other cards.
  Harness& start(const std::string& keys) {
    // This destroys the harness of an earlier start(), so a reference kept from that call must not
    // be used again. The loops over cases therefore take a new one each time round.
    harness = std::make_unique<Harness>(keys);
    harness->program.store = before;
    harness->program.app.workFileName = "OLD";
    harness->drives.put('B', "index.key", padded("SMITH\r\nJONES\r\n"));
    harness->drives.put('B', "JONES.REC", cardFileBytes(jones));
    return *harness;
  }
  void expectStoreUnchanged() const {
    EXPECT_EQ(harness->program.store.recordCount(), before.recordCount());
    // The bound is inclusive, so the slot behind the last card, where the end marker stands, is
    // compared as well.
    for (int i = 0; i <= before.recordCount(); ++i) EXPECT_EQ(harness->program.store.card(i), before.card(i));
    EXPECT_EQ(harness->program.app.workFileName, "OLD");
  }

  const CardStore before = storeOf({cardNamed("P"), cardNamed("Q"), cardNamed("R")});
  const CardStore jones = storeOf({cardNamed("J1"), cardNamed("J2")});
  // JONES.REC cut between its two cards: J1 whole, nothing after it.
  const std::string cutBetweenCards = cardFileBytes(jones).substr(0, cardFileBytes(jones).find("J2\r\n"));
  std::unique_ptr<Harness> harness;
};

TEST_F(LoadScreen, AListedNameLoadsAndTheMenuShowsIt) {
  Harness& h = start("b{Enter}JONES{Enter}");
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  const CardStore& store = h.program.store;
  EXPECT_EQ(store.recordCount(), 2);
  EXPECT_EQ(store.card(0), cardNamed("J1"));
  EXPECT_EQ(store.card(1), cardNamed("J2"));
  EXPECT_TRUE(store.card(2).isEndMarker());
  EXPECT_EQ(store.card(2)[CardField::Address], "R-field2") << "the end-marker slot keeps its old other fields";
  EXPECT_EQ(h.program.app.workFileName, "JONES");
  EXPECT_EQ(h.program.app.dataDrive, 'B');

  const std::optional<ProgramEnd> end = h.run(Step::MainMenu);
  ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted);
  EXPECT_EQ(h.text(18, 1, 12),
            "\xBA"
            " JONES    "
            "\xBA")
      << "the work-file box";
}

TEST_F(LoadScreen, LoadingTheSameFileTwiceGivesTheSameStore) {
  Harness& h = start("B{Enter}JONES{Enter}");
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  const CardStore first = h.program.store;
  h.type("B{Enter}JONES{Enter}");
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  // All slots are compared, not just the two cards, so a second load that disturbed what lies
  // behind the end marker would show up.
  for (int i = 0; i < SlotCount; ++i) EXPECT_EQ(h.program.store.card(i), first.card(i)) << i;
}

// What the refusal shows is the case folder load_name_not_listed.
TEST_F(LoadScreen, ANameNotListedLoadsNothingAndIsAskedAgain) {
  // Letter case counts: "jones" is not listed.
  Harness& h = start("B{Enter}jones{Enter}{Enter}JONES{Enter}");
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.program.app.workFileName, "JONES") << "the second answer loads";
  // Refused, then left with an empty answer: nothing is loaded.
  h.type("B{Enter}jones{Enter}{Enter}{Enter}");
  // The first half of the test left JONES loaded. Store and work-file name go back to their old
  // values here, or expectStoreUnchanged would have the wrong starting point.
  h.program.store = before;
  h.program.app.workFileName = "OLD";
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  expectStoreUnchanged();
}

TEST_F(LoadScreen, EnterWritesItsLineEndFromTheCursorsRow) {
  // An answer that wraps onto a second row, the cursor moved back onto its first row, then
  // Enter: what follows starts on the row below the cursor, over the answer's tail.
  const auto repeated = [](std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::string backToFirstRow = repeated("{Left}", 6);
  const std::string drive = "x," + std::string(48, 'y');  // 50 characters from (3,36)
  const std::string name(40, 'N');                        // 40 characters from (24,46)
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::pair<int, std::string>> rows;  // row number, the row as shown
  };
  const Case cases[] = {
      {"a refused drive answer: the refusal and the prompt stand right below row 3",
       drive + backToFirstRow + "{Enter}{Screen}",
       {{3, "║ Which Drive has your Data Disk ? " + drive.substr(0, 45)},
        {4, "?Redo from start" + repeated("═", 21) + "╝"},
        {5, "Which Drive has your Data Disk ?"},
        {6, ""}}},
      {"an unlisted name over rows 23 and 24: only the echo scrolled, Enter did not",
       "B{Enter}" + name + backToFirstRow + "{Enter}{Screen}",
       {{1, "╔" + repeated("═", 36) + "╗"},
        {5, "The Following Files were found:"},
        {7, rowOf({{1, "SMITH"}, {15, "JONES"}})},
        {23, rowOf({{25, "Which file to Load ? " + name.substr(0, 35)}})},
        {24, rowOf({{1, name.substr(35)}, {12, "File Not Found.  Check Spelling.  Hit <ENTER> to continue?"}})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = start(c.keys);
    const std::optional<ProgramEnd> end = h.run(Step::LoadCardFile, Step::MainMenu);
    ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted);
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 1u);
    for (const auto& [row, shown] : c.rows)
      EXPECT_EQ(screens[0][static_cast<std::size_t>(row - 1)], shown) << "row " << row;
  }
}

TEST_F(LoadScreen, ANameTheListingShowsIsFoundWhenTheCatalogHasTwoSpellings) {
  // The listing and the lookup read the same one of the two files.
  Harness& h = start("B{Enter}{Screen}SMITH{Enter}");
  h.drives.put('B', "index.key", padded("SMITH\r\n"));
  h.drives.put('B', "INDEX.KEY", padded("JONES\r\n"));
  h.drives.put('B', "SMITH.REC", cardFileBytes(jones));
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][7], "SMITH");
  EXPECT_EQ(h.program.app.workFileName, "SMITH");
  EXPECT_EQ(h.program.store.recordCount(), 2);
}

TEST_F(LoadScreen, AnEmptyAnswerLoadsNothing) {
  Harness& h = start("B{Enter}   {Enter}");
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  expectStoreUnchanged();
  EXPECT_EQ(h.program.app.dataDrive, 'B');
}

TEST_F(LoadScreen, BlanksAroundNamesDoNotPreventAMatch) {
  Harness& h = start("B{Enter}  JONES  {Enter}");
  // Blanks stand both in the catalog line and in the typed answer, so the match depends on both
  // being trimmed.
  h.drives.put('B', "index.key", padded("   JONES   \r\n"));
  ASSERT_EQ(h.run(Step::LoadCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.program.app.workFileName, "JONES");
  EXPECT_EQ(h.program.store.recordCount(), 2);
}

TEST_F(LoadScreen, FailuresAreShownAndLeaveTheStoreAndTheWorkFile) {
  struct Case {
    const char* what;
    const char* catalog;
    const char* file;  // its bytes as JONES.REC, or nullptr for no file
    const char* message;
  };
  const Case cases[] = {
      {"listed name without its card file", "JONES\r\n", nullptr, "File not found"},
      {"empty card file", "JONES\r\n", "", "Input past end"},
      {"card file cut inside a record", "JONES\r\n", "J1\r\nJ1-field2\r\n\x1a", "Input past end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = start("B{Enter}JONES{Enter}{Enter}");
    h.program.app.workFileName = "OLD";
    h.drives.emptyDrive('B');
    h.drives.put('B', "index.key", padded(c.catalog));
    if (c.file != nullptr) h.drives.put('B', "JONES.REC", c.file);
    EXPECT_FALSE(h.run(Step::LoadCardFile, Step::MainMenu)) << "the main menu comes back";
    ASSERT_TRUE(h.shownFault());
    EXPECT_EQ(h.shownFault()->message, c.message);
    EXPECT_EQ(h.program.store.recordCount(), before.recordCount());
    EXPECT_EQ(h.program.store.card(0), before.card(0));
    EXPECT_EQ(h.program.app.workFileName, "OLD");
  }
}

TEST_F(LoadScreen, ListedNamesThatCannotBeFileNamesNeverReachTheDrive) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c :
       {Case{"AB.C", "Bad file number"}, Case{"TOOLONGNAME", "Bad file name"}, Case{"\"..\"", "Bad file name"}}) {
    SCOPED_TRACE(c.name);
    Harness& h = start(std::string("B{Enter}") + c.name + "{Enter}{Enter}");
    h.drives.put('B', "index.key", padded("AB.C\r\nTOOLONGNAME\r\n..\r\n"));
    EXPECT_FALSE(h.run(Step::LoadCardFile, Step::MainMenu));
    ASSERT_TRUE(h.shownFault());
    EXPECT_EQ(h.shownFault()->message, c.message);
  }
}

TEST_F(LoadScreen, AFileThatReadsAsFewerCardsThanItHoldsSaysHowManyAndWhy) {
  std::string lineFeeds = cardFileBytes(jones);
  for (std::size_t at; (at = lineFeeds.find("\r\n")) != std::string::npos;) lineFeeds.replace(at, 2, "\n");
  const struct Case {
    const char* what;
    std::string file;
    std::string notice;  // none: the main menu comes straight back
    int cards;
  } cases[] = {
      {"a whole file", cardFileBytes(jones), "", 2},
      {"LF line ends", lineFeeds, "", 2},
      {"cut after a NAME line", "J1\r\n", "0 cards read: the file ends after the NAME of card 1", 0},
      {"cut between two cards", cutBetweenCards, "1 card read: the file is cut short after card 1", 1},
      {"a 300-character line", std::string(300, 'J') + cardFileBytes(jones).substr(2),
       "2 cards read: line 1 is longer than 255 characters and cut to 255", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = start(std::string("B{Enter}JONES{Enter}") + (c.notice.empty() ? "" : "{Screen}{Enter}"));
    h.drives.put('B', "JONES.REC", c.file);
    EXPECT_FALSE(h.run(Step::LoadCardFile, Step::MainMenu));
    EXPECT_EQ(h.program.store.recordCount(), c.cards) << "the cards read are kept";
    EXPECT_EQ(h.program.app.workFileName, "JONES");
    if (c.notice.empty()) {
      EXPECT_EQ(h.output(), "") << "no notice waits for Enter";
      continue;
    }
    const std::vector<std::vector<std::string>> screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][22], c.notice);
    EXPECT_EQ(screens[0][23], "Hit ENTER to Continue?");
  }
}

// A Save under the name of a file Load read short asks before it replaces the file, so
// the cards left out are never lost unasked; a file read whole, or the file once saved,
// asks only the plain overwrite question.
TEST_F(LoadScreen, ASaveOverAFileReadShortAsksFirst) {
  const std::string longLine = std::string(300, 'J') + cardFileBytes(jones).substr(2);
  const std::string shortQuestion = "         JONES was not read whole at Load. Replace it (Y/N)?";
  const std::string overwrite = "                        Overwrite existing file (Y/N) ?";
  const struct Case {
    const char* what;
    std::string file;
    std::string answer;
    std::string question;
    bool replaced;
  } cases[] = {
      {"a 300-character line, declined", longLine, "n", shortQuestion, false},
      {"a 300-character line, replaced", longLine, "y", shortQuestion, true},
      {"cut after a NAME line, declined", cutBetweenCards + "J3\r\n", "N", shortQuestion, false},
      {"cut between two cards, declined", cutBetweenCards, "n", shortQuestion, false},
      {"cut between two cards, replaced", cutBetweenCards, "Y", shortQuestion, true},
      {"a whole file", cardFileBytes(jones), "y", overwrite, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = start("B{Enter}JONES{Enter}");
    h.drives.put('B', "JONES.REC", c.file);
    if (c.question == shortQuestion) h.type("{Enter}");  // past the notice of a short load
    h.run(Step::LoadCardFile, Step::MainMenu);
    const std::string keys = "B{Enter}JONES{Enter}{Screen}" + c.answer + "{Enter}";
    h.type(keys);
    h.run(Step::SaveCardFile, Step::MainMenu);
    const std::vector<std::vector<std::string>> screens = screensIn(h.output());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back()[21], c.question);
    EXPECT_EQ(h.drives.contents('B', "JONES.REC"), c.replaced ? cardFileBytes(h.program.store) : c.file);
    if (!c.replaced) continue;
    // What was saved is read whole: the next Save asks the plain question.
    h.type("B{Enter}JONES{Enter}{Screen}y{Enter}");
    h.run(Step::SaveCardFile, Step::MainMenu);
    EXPECT_EQ(screensIn(h.output()).back()[21], overwrite);
  }
}

}  // namespace
}  // namespace cardminder
