// The Save screen on the scripted terminal: the name refusals and the wait that blanks
// them, the overwrite question, names differing only in case, and failures. The listing in
// zones and a save through the built program are case folders (save_*).
#include "screens/save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "support/storage_fixtures.h"
#include "support/harness.h"

namespace cardminder {
namespace {

using testing::Harness;

// In these tests an empty result from run means the main menu was reached. A value is the
// ProgramEnd that stopped the program first, for instance because the scripted keys ran out.
class SaveScreen : public ::testing::Test {
 protected:
  // A harness with two cards in the store and `catalog` as drive B's catalog data.
  Harness& start(const std::string& keys, const std::string& catalog = "") {
    // Assigning a new harness destroys the one before, so each pass of a looping test gets fresh
    // drives, store and output. A reference kept from an earlier call is dead after the next one,
    // and files or drive states a test needs must be set after this call and before run.
    harness = std::make_unique<Harness>(keys);
    harness->program.store = storeOf({cardNamed("SMITH"), cardNamed("JONES")});
    harness->program.app.workFileName = "WORK";
    harness->drives.put('B', "index.key", padded(catalog));
    return *harness;
  }
  // Serialises the store as it stands at the moment of the call, so the tests call it after run to
  // compare the file with the cards still in memory. It needs start to have been called, because
  // harness is null until then.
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
    // Sent as raw keystrokes, so quotes in a case are typed too. They keep a comma or an inner
    // blank within the one answer, which then reaches the check of the name's characters.
    const char* typed;
    int column;
    const char* message;
  };
  const char* const badCharacters = "Filename may only use letters, digits, !#$%&'()-@^_`{}~";
  // The nine digits are one over the limit of 8. Five blanks get the same message as no name at
  // all, so blanks alone do not count as a name.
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
    // The first {Screen} is taken while the refusal waits, the {Enter} after it ends the wait, and
    // the second {Screen} shows the name asked again. GOOD then lets the run reach the main menu.
    Harness& h = start(std::string("B{Enter}") + c.typed + "{Enter}{Screen}{Enter}{Screen}GOOD{Enter}", "OLD\r\n");
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 2u);
    // Dumped rows count from 0, so index 21 is screen row 22.
    EXPECT_EQ(screens[0][21], rowOf({{c.column, c.message}}));
    EXPECT_EQ(screens[0][22], rowOf({{28, "Hit <ENTER> to Continue?"}}));
    // After the wait the message lines are blank and the name is asked again.
    EXPECT_EQ(screens[1][20], rowOf({{24, "Name of File to Save?"}}));
    EXPECT_EQ(screens[1][21], "");
    EXPECT_EQ(screens[1][22], "");
    // The full list of names shows that the refused name left no file of its own behind. Capitals
    // sort before small letters, hence GOOD.REC before index.key.
    EXPECT_EQ(h.drives.names('B'), (std::vector<std::string>{"GOOD.REC", "index.key"}));
    EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\nGOOD\r\n"));
  }
}

TEST_F(SaveScreen, AListedNameIsOverwrittenOnlyAfterYes) {
  struct Case {
    const char* answer;
    bool overwrites;
  };
  // Blanks around the letter are ignored and either case will do, but a longer word such as "yes"
  // counts as a refusal, as does an empty answer.
  const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"yes", false}, {"", false}, {" y ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // After a refusal one {Enter} ends the wait and the name is asked again. OTHER is not in the
    // catalog, so it is saved without a question. After a yes the run is already over and no keys
    // may be needed.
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

TEST_F(SaveScreen, ANameListedInAnotherCaseIsAskedAboutLikeTheListedOne) {
  // Names that differ only in letter case name one card file, so it is never replaced
  // unasked; Y saves under the listed spelling and adds no name, anything else asks again.
  struct Case {
    const char* what;
    const char* catalog;
    const char* typed;
    const char* answer;
    const char* replaced;  // the card file Y replaces, or nullptr when nothing is written
  };
  const Case cases[] = {
      {"Y replaces the listed file", "smith\r\n", "Smith", "Y", "smith.REC"},
      {"N writes nothing", "smith\r\n", "Smith", "N", nullptr},
      {"an exact match wins over an earlier case variant", "SMITH\r\nsmith\r\n", "smith", "y", "smith.REC"},
      {"else the first case variant listed", "SMITH\r\nsmith\r\n", "Smith", "y", "SMITH.REC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After N the keys end at the repeated name prompt, so this run stops with KeysExhausted
    // instead of reaching the main menu. The second {Screen} records that prompt.
    const std::string rest = c.replaced != nullptr ? "" : "{Enter}{Screen}";
    Harness& h = start(std::string("B{Enter}") + c.typed + "{Enter}{Screen}" + c.answer + "{Enter}" + rest, c.catalog);
    // Both spellings exist on the drive with different contents, whichever of them the catalog
    // lists, so a save to the wrong one shows up below.
    h.drives.put('B', "smith.REC", "old smith");
    h.drives.put('B', "SMITH.REC", "old SMITH");
    const std::optional<ProgramEnd> end = h.run(Step::SaveCardFile, Step::MainMenu);
    const auto screens = screensIn(h.output());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0][21], rowOf({{25, "Overwrite existing file (Y/N) ?"}}));
    EXPECT_EQ(h.drives.contents('B', "index.key"), padded(c.catalog)) << "the catalog is not changed";
    // The file replaced stays beside it as its backup.
    std::vector<std::string> names{"SMITH.REC", "index.key", "smith.REC"};
    if (c.replaced != nullptr) {
      // Cuts off ".REC": "smith.REC" gives "smith", whose backup smith.BAK must hold "old smith".
      const std::string base = std::string(c.replaced).substr(0, 5);
      names.push_back(base + ".BAK");
      EXPECT_EQ(h.drives.contents('B', base + ".BAK"), "old " + base);
    }
    // The backup was appended last, but the drive's names are compared in byte order. For
    // SMITH.REC the list becomes SMITH.BAK, SMITH.REC, index.key, smith.REC.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(h.drives.names('B'), names);
    for (const char* file : {"smith.REC", "SMITH.REC"}) {
      const std::string old = std::string("old ") + std::string(file).substr(0, 5);
      // The string_view makes this compare the characters; two plain const char pointers would be
      // compared as addresses.
      const bool replaced = c.replaced != nullptr && std::string_view(file) == c.replaced;
      EXPECT_EQ(h.drives.contents('B', file), replaced ? savedBytes() : old) << file;
    }
    if (c.replaced == nullptr) {
      ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted);
      ASSERT_EQ(screens.size(), 2u);
      EXPECT_EQ(screens[1][20], rowOf({{24, "Name of File to Save?"}})) << "the name is asked again";
    } else {
      EXPECT_EQ(end, std::nullopt);
    }
  }
}

TEST_F(SaveScreen, EmptyStoreSavesOnlyTheEndMarkerRecord) {
  Harness& h = start("B{Enter}EMPTY{Enter}");
  // Throws away the two cards from start, so that only the end marker is left to write.
  h.program.store = CardStore{};
  initialiseStore(h.program.store);
  ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  std::string marker = "ZZZ\r\n";
  // The marker's name line and fifteen empty lines make a record of 16 lines.
  for (int line = 0; line < 15; ++line) marker += "\r\n";
  EXPECT_EQ(h.drives.contents('B', "EMPTY.REC"), padded(marker));
}

TEST_F(SaveScreen, AFailedWriteAddsNoNameToTheCatalog) {
  // The last {Enter} answers the fault message, after which the main menu follows.
  Harness& h = start("B{Enter}NEW{Enter}{Enter}", "OLD\r\n");
  h.drives.writeProtect('B');
  // Set beforehand, so that a failed save which cleared the flag would be noticed.
  h.program.cardsChanged = true;
  EXPECT_FALSE(h.run(Step::SaveCardFile, Step::MainMenu)) << "the main menu comes back";
  ASSERT_TRUE(h.shownFault());
  EXPECT_EQ(h.shownFault()->message, "Disk Write Protect");
  EXPECT_TRUE(h.program.cardsChanged) << "the cards are still not on any disk";
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\n"));
  EXPECT_EQ(h.drives.contents('B', "NEW.REC"), std::nullopt);
}

TEST_F(SaveScreen, ADriveWithoutACatalogIsAFaultShownBeforeTheName) {
  // No name is among the keys: the second {Enter} is for the fault message. If the name were asked
  // first, the keys would run out and run would return an end.
  Harness& h = start("C{Enter}{Enter}");
  h.drives.emptyDrive('C');
  EXPECT_FALSE(h.run(Step::SaveCardFile, Step::MainMenu));
  ASSERT_TRUE(h.shownFault());
  EXPECT_EQ(h.shownFault()->message, "File not found");
  EXPECT_EQ(h.drives.writeCount(), 0);
}

}  // namespace
}  // namespace cardminder
