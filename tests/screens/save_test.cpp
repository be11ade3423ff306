// The Save screen on the scripted terminal: the name refusals and the wait that blanks
// them, the overwrite question, names differing only in case, and failures. The listing in
// zones and a save through the built program are case folders (save_*).
#include "screens/save.h"

#include <gtest/gtest.h>

#include "core/card_file.h"
#include "support/storage_fixtures.h"
#include "support/harness.h"

namespace cardminder {
namespace {

using testing::Harness;

class SaveScreen : public ::testing::Test {
 protected:
  // A harness with two cards in the store and `catalog` as drive B's catalog data.
  Harness& start(const std::string& keys, const std::string& catalog = "") {
    harness = std::make_unique<Harness>(keys);
    harness->program.store = storeOf({cardNamed("SMITH"), cardNamed("JONES")});
    harness->program.app.workFileName = "WORK";
    harness->drives.put('B', "index.key", padded(catalog));
    return *harness;
  }
  std::string savedBytes() const { return cardFileBytes(harness->program.store); }

  std::unique_ptr<Harness> harness;
};

TEST_F(SaveScreen, NewNameWritesTheCardFileAndAddsTheName) {
  Harness& h = start("B{Enter}NEW{Enter}", "OLD\r\n");
  EXPECT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.drives.contents('B', "NEW.REC"), savedBytes());
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\nNEW\r\n"));
  EXPECT_EQ(h.program.app.workFileName, "WORK") << "Save leaves the work file's name alone";
  EXPECT_EQ(h.program.app.dataDrive, "B");
  EXPECT_EQ(h.trimmed(3), "") << "the screen is cleared";
}

TEST_F(SaveScreen, RefusedNamesAreAskedAgainAndNothingIsWritten) {
  struct Case {
    const char* typed;
    int column;
    const char* message;
  };
  const char* const badCharacters = "Filename may only use letters, digits, !#$%&'()-@^_`{}~";
  const Case cases[] = {
      {"123456789", 20, "Filename must be no longer than 8 letters"},
      {"", 18, "Filename must be at least 1 letter long"},
      {"     ", 18, "Filename must be at least 1 letter long"},
      {"\"A,B\"", 18, badCharacters},
      {"\"A B\"", 18, badCharacters},
      {"A.B", 18, badCharacters},
      {"B:X", 18, badCharacters},
      {"A/B", 18, badCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Harness& h = start(std::string("B{Enter}") + c.typed + "{Enter}{Screen}{Enter}{Screen}GOOD{Enter}", "OLD\r\n");
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][21], rowOf({{c.column, c.message}}));
    EXPECT_EQ(screens[0][22], rowOf({{28, "Hit <ENTER> to Continue?"}}));
    // After the wait the message lines are blank and the name is asked again.
    EXPECT_EQ(screens[1][20], rowOf({{24, "Name of File to Save?"}}));
    EXPECT_EQ(screens[1][21], "");
    EXPECT_EQ(screens[1][22], "");
    EXPECT_EQ(h.drives.names('B'), (std::vector<std::string>{"GOOD.REC", "index.key"}));
    EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\nGOOD\r\n"));
  }
}

TEST_F(SaveScreen, AListedNameIsOverwrittenOnlyAfterYes) {
  struct Case {
    const char* answer;
    bool overwrites;
  };
  const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"yes", false}, {"", false}, {" y ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string rest = c.overwrites ? "" : "{Screen}{Enter}OTHER{Enter}";
    Harness& h = start(std::string("B{Enter}SMITH{Enter}{Screen}") + c.answer + "{Enter}" + rest, "SMITH\r\n");
    h.drives.put('B', "SMITH.REC", "old");
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
    const auto screens = screensIn(h.output());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0][21], rowOf({{25, "Overwrite existing file (Y/N) ?"}}));
    if (c.overwrites) {
      EXPECT_EQ(h.drives.contents('B', "SMITH.REC"), savedBytes());
      EXPECT_EQ(h.drives.contents('B', "index.key"), padded("SMITH\r\n")) << "the catalog is not changed";
    } else {
      ASSERT_EQ(screens.size(), 2u);
      EXPECT_EQ(screens[1][22], rowOf({{28, "Hit <ENTER> to Continue?"}}));
      EXPECT_EQ(h.drives.contents('B', "SMITH.REC"), "old");
      EXPECT_EQ(h.drives.contents('B', "index.key"), padded("SMITH\r\nOTHER\r\n"));
    }
  }
}

TEST_F(SaveScreen, NameDifferingOnlyInCaseIsNewButReplacesTheSameFile) {
  // No overwrite question is asked: the keys end with the name.
  Harness& h = start("B{Enter}SMITH{Enter}", "smith\r\n");
  h.drives.put('B', "smith.REC", "old");
  ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.drives.names('B'), (std::vector<std::string>{"index.key", "smith.REC"}));
  EXPECT_EQ(h.drives.contents('B', "smith.REC"), savedBytes());
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("smith\r\nSMITH\r\n"));
}

TEST_F(SaveScreen, EmptyStoreSavesOnlyTheEndMarkerRecord) {
  Harness& h = start("B{Enter}EMPTY{Enter}");
  h.program.store = CardStore{};
  initialiseStore(h.program.store);
  ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  std::string marker = "ZZZ\r\n";
  for (int line = 0; line < 15; ++line) marker += "\r\n";
  EXPECT_EQ(h.drives.contents('B', "EMPTY.REC"), padded(marker));
}

TEST_F(SaveScreen, AFailedWriteAddsNoNameToTheCatalog) {
  Harness& h = start("B{Enter}NEW{Enter}", "OLD\r\n");
  h.drives.writeProtect('B');
  const std::optional<ProgramEnd> end = h.run(Step::SaveCardFile, Step::MainMenu);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->message, "Disk Write Protect");
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\n"));
  EXPECT_EQ(h.drives.contents('B', "NEW.REC"), std::nullopt);
}

TEST_F(SaveScreen, ADriveWithoutACatalogEndsTheProgram) {
  Harness& h = start("C{Enter}NEW{Enter}");
  h.drives.emptyDrive('C');
  const std::optional<ProgramEnd> end = h.run(Step::SaveCardFile, Step::MainMenu);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->message, "File not found");
  EXPECT_EQ(h.drives.writeCount(), 0);
}

}  // namespace
}  // namespace cardminder
