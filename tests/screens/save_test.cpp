// The Save screen on the scripted terminal: the name refusals and the wait that blanks
// them, the overwrite question, names differing only in case, and failures. The listing in
// zones and a save through the built program are case folders (save_*).
#include "screens/save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

// Runs the save step with scripted keys against the harness's drives, then compares screen dumps,
// file bytes and the catalog with what the answers should lead to. The first fixture saves two
// cards that were not loaded from a file, so its tests cover names, the overwrite question and
// failures. The second loads LEADS first and changes the file on the drive before saving, which
// brings in the merge. In both, a harness must be built before anything else is touched, and drive
// contents and store edits have to be in place before the run, since the keys play through without
// a stop.
class SaveScreen : public ::testing::Test {
 protected:
  // A harness with two cards in the store and `catalog` as drive B's catalog data.
  Harness& start(const std::string& keys, const std::string& catalog = "") {
    // Replaces and destroys the harness of an earlier call, so a reference returned before is
    // dead. Tests that loop over cases therefore take a new reference on each pass.
    harness = std::make_unique<Harness>(keys);
    harness->program.store = storeOf({cardNamed("SMITH"), cardNamed("JONES")});
    harness->program.app.workFileName = "WORK";
    // With the default empty text a catalog file is still put on B, which is a different state
    // from a drive that has no catalog.
    harness->drives.put('B', "index.key", padded(catalog));
    return *harness;
  }
  // Encodes the store as it stands at the moment of the call. Called after the run, it compares
  // the written file with what memory holds then; it needs start() first, since the harness is
  // null until that point.
  std::string savedBytes() const { return cardFileBytes(harness->program.store); }

  std::unique_ptr<Harness> harness;
};

TEST_F(SaveScreen, NewNameWritesTheCardFileAndAddsTheName) {
  Harness& h = start("B{Enter}NEW{Enter}", "OLD\r\n");
  // An empty result means the run reached the main menu step before the keys ran out. An
  // unexpected question would use up the keys and give a ProgramEnd instead.
  EXPECT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.drives.contents('B', "NEW.REC"), savedBytes());
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\nNEW\r\n"));
  EXPECT_EQ(h.program.app.workFileName, "WORK") << "Save leaves the work file's name alone";
  EXPECT_EQ(h.program.app.dataDrive, 'B');
  EXPECT_EQ(h.trimmed(3), "") << "the screen is cleared";
}

// One key script covers both halves of a refusal: the first {Screen} dumps the message with its
// wait, Enter ends the wait, the second {Screen} dumps the blanked lines, and GOOD then lets the
// run finish.
TEST_F(SaveScreen, RefusedNamesAreAskedAgainAndNothingIsWritten) {
  struct Case {
    const char* typed;
    // Counted from 1, like the columns given to rowOf.
    int column;
    const char* message;
  };
  const char* const badCharacters = "Filename may only use letters, digits, !#$%&'()-@^_`{}~";
  // The nine digits are one character over the limit, and five blanks are judged like an empty
  // answer. The comma and the inner blank are typed within quotes, so they arrive as part of one
  // name and are refused by the character rule.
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
    // Dump rows are indexed from 0, so [21] is screen row 22.
    EXPECT_EQ(screens[0][21], rowOf({{c.column, c.message}}));
    EXPECT_EQ(screens[0][22], rowOf({{28, "Hit <ENTER> to Continue?"}}));
    // After the wait the message lines are blank and the name is asked again.
    EXPECT_EQ(screens[1][20], rowOf({{24, "Name of File to Save?"}}));
    EXPECT_EQ(screens[1][21], "");
    EXPECT_EQ(screens[1][22], "");
    // The full listing shows that the refused name left no file behind: GOOD.REC is the one
    // addition. Upper case sorts before lower case here.
    EXPECT_EQ(h.drives.names('B'), (std::vector<std::string>{"GOOD.REC", "index.key"}));
    EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\nGOOD\r\n"));
  }
}

TEST_F(SaveScreen, AListedNameIsOverwrittenOnlyAfterYes) {
  struct Case {
    const char* answer;
    bool overwrites;
  };
  // Letter case and surrounding blanks do not matter, but the answer must be the single letter:
  // "yes" counts as a refusal, and so does an empty answer.
  const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"yes", false}, {"", false}, {" y ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // After a refusal the screen waits and asks for a name again, so these cases need further
    // keys: a dump of the wait, Enter to end it, and a free name. That way the run reaches the
    // main menu whichever answer was given.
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
    // A refusal gets no second name here. The keys end at the repeated name question, so nothing
    // is saved and the drive can be checked for being unchanged.
    const std::string rest = c.replaced != nullptr ? "" : "{Enter}{Screen}";
    Harness& h = start(std::string("B{Enter}") + c.typed + "{Enter}{Screen}" + c.answer + "{Enter}" + rest, c.catalog);
    // Both spellings are on the drive in each case, even when the catalog lists just one, so a
    // save to the wrong file would show up below.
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
      // The first five characters are the name without its extension, in the spelling of the
      // replaced file: "smith.REC" gives "smith", and so "smith.BAK" holding "old smith".
      const std::string base = std::string(c.replaced).substr(0, 5);
      names.push_back(base + ".BAK");
      EXPECT_EQ(h.drives.contents('B', base + ".BAK"), "old " + base);
    }
    // The expected list must be in the drive's byte order. With smith.REC replaced it becomes
    // SMITH.REC, index.key, smith.BAK, smith.REC.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(h.drives.names('B'), names);
    for (const char* file : {"smith.REC", "SMITH.REC"}) {
      const std::string old = std::string("old ") + std::string(file).substr(0, 5);
      // The null check has to come first, because a string_view cannot be compared with a null
      // pointer. The view makes this a comparison of text rather than of addresses.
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

// The end marker is a full record of 16 lines: the name ZZZ and 15 empty fields.
TEST_F(SaveScreen, EmptyStoreSavesOnlyTheEndMarkerRecord) {
  Harness& h = start("B{Enter}EMPTY{Enter}");
  // start() has put two cards in the store, so it is replaced after that call and before the run.
  h.program.store = CardStore{};
  initialiseStore(h.program.store);
  ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  std::string marker = "ZZZ\r\n";
  for (int line = 0; line < 15; ++line) marker += "\r\n";
  EXPECT_EQ(h.drives.contents('B', "EMPTY.REC"), padded(marker));
}

TEST_F(SaveScreen, AFailedWriteAddsNoNameToTheCatalog) {
  // The last Enter answers the fault notice, after which the main menu comes back.
  Harness& h = start("B{Enter}NEW{Enter}{Enter}", "OLD\r\n");
  // Protection is set after start() has put the catalog on the drive.
  h.drives.writeProtect('B');
  // Set by hand, so that a save clearing the flag in spite of the failed write would be noticed.
  h.program.cardsChanged = true;
  EXPECT_FALSE(h.run(Step::SaveCardFile, Step::MainMenu)) << "the main menu comes back";
  ASSERT_TRUE(h.shownFault());
  EXPECT_EQ(h.shownFault()->message, "Disk Write Protect");
  EXPECT_TRUE(h.program.cardsChanged) << "the cards are still not on any disk";
  EXPECT_EQ(h.drives.contents('B', "index.key"), padded("OLD\r\n"));
  EXPECT_EQ(h.drives.contents('B', "NEW.REC"), std::nullopt);
}

TEST_F(SaveScreen, ADriveWithoutACatalogIsAFaultShownBeforeTheName) {
  Harness& h = start("C{Enter}{Enter}");
  h.drives.emptyDrive('C');
  EXPECT_FALSE(h.run(Step::SaveCardFile, Step::MainMenu));
  ASSERT_TRUE(h.shownFault());
  EXPECT_EQ(h.shownFault()->message, "File not found");
  // The catalog that start() put on B does not count as a write; the counter covers what the
  // program itself wrote.
  EXPECT_EQ(h.drives.writeCount(), 0);
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

using testing::Harness;

// Takes the card by value and returns the changed copy, so the fixture's cards stay as they are
// and calls can be nested to change several fields.
ProspectCard with(ProspectCard card, CardField field, const std::string& text) {
  card[field] = text;
  return card;
}

// B:LEADS as loaded: ANN, BOB and CY; then the desk changes the store, another program
// writes `disk` over LEADS.REC, and the desk saves under LEADS again.
class SaveOverChangedFile : public ::testing::Test {
 protected:
  // The keys given here are used up by the load. A test must type the save's keys itself, after it
  // has changed the store and the file.
  Harness& loaded() {
    harness = std::make_unique<Harness>("B{Enter}LEADS{Enter}");
    harness->drives.put('B', "index.key", padded("LEADS\r\n"));
    harness->drives.put('B', "LEADS.REC", cardFileBytes(storeOf(base)));
    harness->run(Step::LoadCardFile, Step::MainMenu);
    return *harness;
  }
  const ProspectCard ann = cardNamed("ANN"), bob = cardNamed("BOB"), cy = cardNamed("CY");
  // Must stay below the three cards: members are initialised in the order they are declared, and
  // this one copies them.
  const std::vector<ProspectCard> base = {ann, bob, cy};
  std::unique_ptr<Harness> harness;
};

// Each case is a three-way comparison with ANN, BOB, CY as the common start. A change made on one
// side is taken, and a deletion gives way to a change on the other side. With BOB deleted at the
// desk but given a new Zip on disk, the result is ANN, CY, BOB: the card comes back at the end and
// is counted as added.
TEST_F(SaveOverChangedFile, MergesFieldByFieldWithTheFileAsLoadedAsTheBase) {
  using Cards = std::vector<ProspectCard>;
  const ProspectCard eve = cardNamed("EVE");
  const ProspectCard di = cardNamed("DI");
  const struct Case {
    const char* what;
    Cards desk;
    Cards disk;
    Cards merged;
    // Counts what the disk file brought into the desk's cards, not the desk's own changes. A card
    // deleted on disk but changed at the desk therefore gives "no change from it".
    const char* summary;
  } cases[] = {
      {"a field changed on disk, a card added at the desk",
       {ann, bob, cy, di},
       {ann, bob, with(cy, CardField::City, "Turner")},
       {ann, bob, with(cy, CardField::City, "Turner"), di},
       "LEADS on disk merged in: 1 card changed"},
      {"other fields of one card on each side",
       {with(ann, CardField::Address, "9 Oak Rd"), bob, cy},
       {with(ann, CardField::City, "Salem"), bob, cy},
       {with(with(ann, CardField::Address, "9 Oak Rd"), CardField::City, "Salem"), bob, cy},
       "LEADS on disk merged in: 1 card changed"},
      {"a card added on disk, one deleted at the desk",
       {ann, cy},
       {ann, bob, cy, eve},
       {ann, cy, eve},
       "LEADS on disk merged in: 1 added"},
      {"a card deleted on disk and left alone at the desk",
       {ann, bob, with(cy, CardField::Zip, "97301")},
       {ann, cy},
       {ann, with(cy, CardField::Zip, "97301")},
       "LEADS on disk merged in: 1 deleted"},
      {"deleted on disk, changed at the desk: kept",
       {ann, with(bob, CardField::Zip, "97301"), cy},
       {ann, cy},
       {ann, with(bob, CardField::Zip, "97301"), cy},
       "LEADS on disk merged in: no change from it"},
      {"deleted at the desk, changed on disk: kept",
       {ann, cy},
       {ann, with(bob, CardField::Zip, "97301"), cy},
       {ann, cy, with(bob, CardField::Zip, "97301")},
       "LEADS on disk merged in: 1 added"},
      {"a NAME changed on disk follows its card",
       {ann, with(bob, CardField::Zip, "97301"), cy},
       {ann, with(bob, CardField::Name, "BOB SMITH"), cy},
       {ann, with(with(bob, CardField::Zip, "97301"), CardField::Name, "BOB SMITH"), cy},
       "LEADS on disk merged in: 1 card changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = loaded();
    h.program.store.assign(c.desk);
    h.program.cardsChanged = true;
    // Kept because the save overwrites LEADS.REC; the backup is compared with these bytes
    // afterwards.
    const std::string disk = cardFileBytes(storeOf(c.disk));
    h.drives.put('B', "LEADS.REC", disk);
    // No Y or N is typed: when the file can be merged, the summary and its wait take the place of
    // the overwrite question.
    h.type("B{Enter}LEADS{Enter}{Screen}{Enter}");
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);

    EXPECT_EQ(h.drives.contents('B', "LEADS.REC"), cardFileBytes(storeOf(c.merged)));
    EXPECT_EQ(h.drives.contents('B', "LEADS.BAK"), disk) << "the file as it was on disk";
    EXPECT_EQ(h.program.store.cards(), c.merged) << "memory holds what was saved";
    EXPECT_FALSE(h.program.cardsChanged);
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][21], rowOf({{10, c.summary}}));
    EXPECT_EQ(screens[0][22], rowOf({{28, "Hit <ENTER> to Continue?"}}));

    // The merged file is this program's own now: the next Save asks the plain question.
    h.type("B{Enter}LEADS{Enter}{Screen}n{Enter}{Enter}{Screen}OTHER{Enter}");
    // The second save answers n, ends the wait with Enter and stores under OTHER, so this run too
    // ends at the main menu.
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
    // The output carries on from the first save, whose summary is dump 0, so the question is dump
    // 1.
    EXPECT_EQ(screensIn(h.output()).at(1)[21], rowOf({{25, "Overwrite existing file (Y/N) ?"}}));
  }
}

TEST_F(SaveOverChangedFile, AFieldChangedDifferentlyOnBothSidesIsAskedAboutWithTheDesksTextTheDefault) {
  // 203 characters, which fill two rows of 80 and leave 43 for a third: 40 of x and END. On the
  // question screen they stand in rows 13 to 15, counted from 0.
  const std::string longText = std::string(200, 'x') + "END";
  // D in either case takes the disk's text; the other answers tried, an empty one and an unknown
  // letter among them, keep the desk's.
  const struct Case {
    const char* answer;
    bool diskKept;
  } cases[] = {{"", false}, {"H", false}, {"x", false}, {"D", true}, {"d", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Harness& h = loaded();
    h.program.store.card(1)[CardField::City] = "Salem";
    // Changed at the desk alone, so it is merged without a question. The one question is about
    // BOB's CITY, which differs on both sides.
    h.program.store.card(2)[CardField::Comments] = "desk note";
    h.program.cardsChanged = true;
    const std::string disk = cardFileBytes(storeOf({ann, with(bob, CardField::City, longText), cy}));
    h.drives.put('B', "LEADS.REC", disk);
    h.type(std::string("B{Enter}LEADS{Enter}{Screen}") + c.answer + "{Enter}{Screen}{Enter}");
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);

    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 2u);
    const std::vector<std::string>& asked = screens[0];
    EXPECT_EQ(asked[1], "LEADS changed on disk since it was loaded, and this field here too:");
    EXPECT_EQ(asked[3], "Card : BOB");
    EXPECT_EQ(asked[4], "Field: 3.  CITY");
    EXPECT_EQ(asked[6], "Here:");
    EXPECT_EQ(asked[7], "Salem");
    EXPECT_EQ(asked[12], "On disk:");
    EXPECT_EQ(asked[13], longText.substr(0, 80));
    EXPECT_EQ(asked[15], longText.substr(160)) << "the whole text, over the rows it needs";
    EXPECT_EQ(asked[19], "Keep which text (H = here, D = on disk) ?");
    // The summary is the same whichever text was kept: it counts the question, not its outcome.
    EXPECT_EQ(screens[1][21], rowOf({{10, "LEADS on disk merged in: 1 field asked"}}));

    const std::vector<ProspectCard> merged = {ann, with(bob, CardField::City, c.diskKept ? longText : "Salem"),
                                              with(cy, CardField::Comments, "desk note")};
    EXPECT_EQ(h.drives.contents('B', "LEADS.REC"), cardFileBytes(storeOf(merged)));
    // The backup holds the disk's version even when the desk's text wins, so the long text is not
    // lost.
    EXPECT_EQ(h.drives.contents('B', "LEADS.BAK"), disk);
    EXPECT_EQ(h.program.store.cards(), merged);
  }
}

TEST_F(SaveOverChangedFile, CardsBeyondTheSixtyAreLeftInTheBackupAndSaidSo) {
  std::vector<ProspectCard> cards = fullCards();
  const ProspectCard deskCard = cards.back();
  // Frees one slot in the common start. The desk and the disk then each add a different card,
  // which makes one more than the store can hold; the desk's card gets the place.
  cards.pop_back();
  // A local harness, because loaded() would put the three-card file on the drive.
  Harness h("B{Enter}LEADS{Enter}");
  h.drives.put('B', "index.key", padded("LEADS\r\n"));
  h.drives.put('B', "LEADS.REC", cardFileBytes(storeOf(cards)));
  h.run(Step::LoadCardFile, Step::MainMenu);
  std::vector<ProspectCard> desk = cards;
  desk.push_back(deskCard);
  h.program.store.assign(desk);
  std::vector<ProspectCard> disk = cards;
  disk.push_back(cardNamed("NEW ON DISK"));
  const std::string onDisk = cardFileBytes(storeOf(disk));
  h.drives.put('B', "LEADS.REC", onDisk);
  h.type("B{Enter}LEADS{Enter}{Screen}{Enter}");
  ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
  EXPECT_EQ(h.drives.contents('B', "LEADS.REC"), cardFileBytes(storeOf(desk)));
  EXPECT_EQ(h.drives.contents('B', "LEADS.BAK"), onDisk);
  // This summary starts at column 1 instead of 10: it has 72 characters and from column 10 would
  // end at 81, past the 80-column row.
  EXPECT_EQ(screensIn(h.output()).at(0)[21],
            rowOf({{1, "LEADS on disk merged in: no change from it; full: more only in LEADS.BAK"}}));
}

TEST_F(SaveOverChangedFile, AFileOnDiskThatDoesNotReadWholeIsReplacedOnlyAfterTheQuestion) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    Harness& h = loaded();
    h.program.store.assign({ann});
    // Two lines of a 16-line record and no end marker, so there is no whole file to merge with.
    // The choice is then between replacing it and leaving it.
    const std::string cut = "SMITH\r\n12 Elm St\r\n";
    h.drives.put('B', "LEADS.REC", cut);
    // After n the screen waits and asks for a name again, so that case goes on with Enter and
    // OTHER.
    h.type(std::string("B{Enter}LEADS{Enter}{Screen}") + answer + "{Enter}" +
           (answer[0] == 'n' ? "{Enter}OTHER{Enter}" : ""));
    ASSERT_EQ(h.run(Step::SaveCardFile, Step::MainMenu), std::nullopt);
    EXPECT_EQ(screensIn(h.output()).at(0)[21],
              rowOf({{10, "LEADS changed on disk since it was loaded. Replace it (Y/N)?"}}));
    // With y the file holds ANN alone, and nothing of the cut record is carried over; with n its
    // bytes stay as they were.
    EXPECT_EQ(h.drives.contents('B', "LEADS.REC"), answer[0] == 'y' ? cardFileBytes(storeOf({ann})) : cut);
  }
}

}  // namespace
}  // namespace cardminder
