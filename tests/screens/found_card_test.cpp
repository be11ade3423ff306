// The found-card screen on the scripted terminal: the card and its menu, the choice rules,
// the edit and its refusals, and the delete through the temporary card file.
#include "screens/found_card.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "core/cp437.h"
#include "screens/card_field_entry.h"
#include "screens/main_menu.h"
#include "screens/search.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

// The lines of one record in a card file: each field, then CR LF.
std::string record(const ProspectCard& card) {
  std::string lines;
  for (const std::string& field : card.fields) lines += field + "\r\n";
  return lines;
}

ProspectCard endMarkerRecord(ProspectCard leftover = {}) {
  leftover.name() = "ZZZ";
  return leftover;
}

// A harness with the function keys set as the main menu sets them, `cards` in the store
// and the card in `slot` found, as the search leaves it.
std::unique_ptr<Harness> foundCard(const std::string& keys, const std::vector<ProspectCard>& cards, int slot) {
  auto h = std::make_unique<Harness>(keys);
  for (int n = 1; n <= 10; ++n) h->console().setSoftKey(n, StandardSoftKeys[static_cast<std::size_t>(n - 1)]);
  h->program.store = storeOf(cards);
  h->program.search.foundSlot = slot;
  return h;
}

const std::vector<ProspectCard> ThreeCards = {cardNamed("ANN"), cardNamed("BOB"), cardNamed("CY")};

TEST(FoundCard, ChoiceRules) {
  struct Case {
    const char* keys;
    Step next;
  };
  const Case cases[] = {
      {"{F2}", Step::SearchScreen},
      {"{F5}", Step::MainMenuKeys1},
      {"{F6}", Step::PrintOneCard},
      {"0.5{Enter}", Step::NoMatchScreen},  // F1 with nothing behind
      {"5.5{Enter}", Step::PrintOneCard},
      {"4.4{Enter}N{Enter}{F5}", Step::MainMenuKeys1},
      {"0{Enter}{F5}", Step::MainMenuKeys1},
      {"{Enter}{F5}", Step::MainMenuKeys1},
      {"0.4{Enter}{F5}", Step::MainMenuKeys1},
      {"-2{Enter}{F5}", Step::MainMenuKeys1},
      {"6.2{Enter}{F5}", Step::MainMenuKeys1},
      {"7{Enter}{F2}", Step::SearchScreen},
      {"x{Enter}{F6}", Step::PrintOneCard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = foundCard(c.keys, ThreeCards, 2);
    h->program.search.searchText = "CY";
    for (int i = 0; i <= LastSlot; ++i) h->program.store.slot(i).searchKey = h->program.store.card(i).name();
    EXPECT_EQ(showFoundCard(h->program), Step::FoundCardMenu);
    EXPECT_EQ(foundCardMenu(h->program), c.next);
    EXPECT_EQ(h->program.search.nextScanSlot, 3);
    EXPECT_EQ(h->program.store.recordCount(), 3) << "nothing deleted";
  }
}

TEST(FoundCard, PrintingComesBackToTheMenuWithTheCardStillShown) {
  auto h = foundCard("{F6}{Enter}{Screen}{F5}", ThreeCards, 1);
  EXPECT_EQ(h->run(Step::FoundCardScreen, Step::MainMenuKeys1), std::nullopt);
  EXPECT_EQ(h->printer().jobs.size(), 1u);
  const auto screens = screensIn(h->output());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][1], "1.  NAME        :BOB");
  EXPECT_EQ(screens[0][5], shown({{1, "5.  ZIP         :BOB-field5"},
                                  {40,
                                   "\xBA"
                                   "F1 - CONTINUE SEARCH    \xBA"}}));
}

TEST(FoundCard, ShowsTheCardUnderTheMenuBox) {
  ProspectCard card = cardNamed("SMITH");
  card[CardField::City] = std::string(30, 'c');  // label and field run over the box
  auto h = foundCard("{Screen}{F5}", {card}, 0);
  EXPECT_EQ(h->run(Step::FoundCardScreen, Step::MainMenuKeys1), std::nullopt);
  const auto screens = screensIn(h->output());
  ASSERT_EQ(screens.size(), 1u);
  const auto& s = screens[0];
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1], "1.  NAME        :SMITH");
  EXPECT_EQ(s[3], "3.  CITY        :" + std::string(30, 'c'));
  EXPECT_EQ(s[4], shown({{1, "4.  STATE       :SMITH-field4"}, {40, "\xC9" + std::string(24, '\xCD') + "\xBB"}}));
  EXPECT_EQ(s[5], shown({{1, "5.  ZIP         :SMITH-field5"},
                         {40,
                          "\xBA"
                          "F1 - CONTINUE SEARCH    \xBA"}}));
  EXPECT_EQ(s[10], shown({{1, "10. CASH DOWN   :SMITH-field10"},
                          {40,
                           "\xBA"
                           "F6 - PRINT OUT RECORD   \xBA"}}));
  EXPECT_EQ(s[11], shown({{1, "11. # BEDROOMS  :SMITH-field11"}, {40, "\xCC" + std::string(24, '\xCD') + "\xB9"}}));
  EXPECT_EQ(s[12], shown({{1, "12. STYLE       :SMITH-field12"},
                          {40,
                           "\xBA"
                           "Use keys F1 through F6  \xBA"}}));
  EXPECT_EQ(s[13], shown({{1, "13. GARAGE      :SMITH-field13"},
                          {40,
                           "\xBA"
                           "to select Function?     \xBA"}}));
  EXPECT_EQ(s[14], shown({{1, "14. LAND        :SMITH-field14"}, {40, "\xC8" + std::string(24, '\xCD') + "\xBC"}}));
  EXPECT_EQ(s[16], "16. COMMENTS    :SMITH-field16");
}

// The card runs on as the console prints it, not at fixed rows: a field that fills its row
// to column 80, or one too long for what is left of the row, pushes every later field down.
TEST(FoundCard, ALongFieldPushesTheLaterFieldsDown) {
  struct Case {
    std::size_t cityLength;
    std::string row4;
    std::string row5;
  };
  const std::string frameTop = "\xC9" + std::string(24, '\xCD') + "\xBB";
  const Case cases[] = {
      // 63 characters end in column 80: the line end that follows at once leaves row 5 as
      // the box drew it, and the card's own line end goes on to row 6.
      {63, shown({{1, "3.  CITY        :" + std::string(63, 'c')}}), shown({{40, frameTop}})},
      // 64 characters do not fit after the label: they start a row of their own.
      {64, "3.  CITY        :", shown({{1, std::string(64, 'c')}, {65, "\xBB"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cityLength);
    ProspectCard card = cardNamed("SMITH");
    card[CardField::City] = std::string(c.cityLength, 'c');
    auto h = foundCard("{Screen}{F5}", {card}, 0);
    EXPECT_EQ(h->run(Step::FoundCardScreen, Step::MainMenuKeys1), std::nullopt);
    const auto screens = screensIn(h->output());
    ASSERT_EQ(screens.size(), 1u);
    const auto& s = screens[0];
    EXPECT_EQ(s[3], c.row4);
    EXPECT_EQ(s[4], c.row5);
    EXPECT_EQ(s[5], shown({{1, "4.  STATE       :SMITH-field4"},
                           {40,
                            "\xBA"
                            "F1 - CONTINUE SEARCH    \xBA"}}));
    EXPECT_EQ(s[14], shown({{1, "13. GARAGE      :SMITH-field13"}, {40, "\xC8" + std::string(24, '\xCD') + "\xBC"}}));
    EXPECT_EQ(s[17], "16. COMMENTS    :SMITH-field16");
  }
}

TEST(FoundCard, EditReplacesOneItemAndContinuesOnTheKeysBuiltAtTheStart) {
  std::vector<ProspectCard> cards = {cardNamed("ANN"), cardNamed("BOB"), cardNamed("CY")};
  cards[0][CardField::City] = "Springfield";
  cards[2][CardField::City] = "Springfield";
  // Search CITY for Spring; edit item 3 of the first card found; continue twice.
  Harness h("3{Enter}Spring{Enter}{F3}3{Enter}  Elsewhere {Enter}{Screen}{F1}{Screen}{F1}");
  for (int n = 1; n <= 10; ++n) h.console().setSoftKey(n, StandardSoftKeys[static_cast<std::size_t>(n - 1)]);
  h.program.store = storeOf(cards);
  EXPECT_EQ(h.run(Step::SearchScreen, Step::NoMatchScreen), std::nullopt);
  EXPECT_EQ(h.program.store.card(0)[CardField::City], "  Elsewhere ");
  EXPECT_EQ(h.program.store.slot(0).searchKey, "Springfield") << "the key column is not rebuilt by an edit";
  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0][3], "3.  CITY        :  Elsewhere") << "shown at once";
  EXPECT_EQ(screens[1][1], "1.  NAME        :CY") << "F1 goes on behind the edited card";
}

TEST(FoundCard, EditItemAnswers) {
  struct Case {
    const char* answer;
    int item;
  };
  const Case cases[] = {{"0", 0},     {"", 0},    {"-1", 0},    {"0.4", 0}, {"16.5", 0},
                        {"40000", 0}, {"0.5", 1}, {"16.4", 16}, {"2.5", 3}, {"12", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string again = c.item == 0 ? "7{Enter}" : "";
    auto h = foundCard(std::string(c.answer) + "{Enter}" + again + "{Screen}new text{Enter}", ThreeCards, 1);
    EXPECT_EQ(editItem(h->program), Step::FoundCardScreen);
    const CardField item = static_cast<CardField>(c.item == 0 ? 7 : c.item);
    ProspectCard expected = cardNamed("BOB");
    expected[item] = "new text";
    EXPECT_EQ(h->program.store.card(1), expected);
    EXPECT_EQ(h->program.store.card(0), cardNamed("ANN"));
    const auto screens = screensIn(h->output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][21], rowOf({{11, "ENTER REPLACEMENT INFORMATION:"}}));
    EXPECT_EQ(screens[0][19].substr(10, 35), "WHICH ITEM # DO YOU WISH TO EDIT ? ");
  }
}

// ZZZ and an empty line are refused as the NAME only, each with its own words; any other
// item may be emptied or hold ZZZ.
TEST(FoundCard, EditRefusesZZZAndNothingAsTheNameOnly) {
  struct Case {
    const char* item;
    const char* typed;
    std::string_view refusal;  // empty when the text is taken
  };
  const Case cases[] = {{"1", "ZZZ", ReservedNameMessage}, {"1", "zzz", {}}, {"1", "ZZZ ", {}}, {"2", "ZZZ", {}},
                        {"1", "", EmptyNameMessage},       {"1", " ", {}},   {"2", "", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " [" + c.typed + "]");
    const bool refused = !c.refusal.empty();
    const std::string again = refused ? "{Screen}Real{Enter}" : "";
    auto h = foundCard(std::string(c.item) + "{Enter}" + c.typed + "{Enter}" + again, ThreeCards, 0);
    EXPECT_EQ(editItem(h->program), Step::FoundCardScreen);
    const CardField item = c.item[0] == '1' ? CardField::Name : CardField::Address;
    EXPECT_EQ(h->program.store.card(0)[item], refused ? "Real" : c.typed);
    if (!refused) continue;
    // The card the Save would write keeps a NAME, so it is never dropped.
    EXPECT_NE(cardFileBytes(h->program.store).find("Real\r\n"), std::string::npos);
    const auto screens = screensIn(h->output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][21], rowOf({{11, "ENTER REPLACEMENT INFORMATION:"}})) << "the typed text is blanked";
    EXPECT_EQ(screens[0][22], rowOf({{11, std::string(c.refusal)}}));
    EXPECT_EQ(h->row(23), std::string(80, ' ')) << "the refusal goes once a NAME is taken";
    EXPECT_EQ(h->beeps(), 0) << "asked again at once, no wait";
  }
}

// An empty line after ZZZ: the shorter message leaves nothing of the longer one behind.
TEST(FoundCard, EditNameRefusalsFollowingEachOtherShowOnlyTheLast) {
  auto h = foundCard("1{Enter}ZZZ{Enter}{Enter}{Screen}Real{Enter}", ThreeCards, 0);
  EXPECT_EQ(editItem(h->program), Step::FoundCardScreen);
  const auto screens = screensIn(h->output());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][22], rowOf({{11, std::string(EmptyNameMessage)}}));
  EXPECT_EQ(h->program.store.card(0).name(), "Real");
}

TEST(FoundCard, DeclinedDeleteBlanksTheQuestionAndTheChoice) {
  for (const char* answer : {"N", "n", "yes", "", " no"}) {
    SCOPED_TRACE(answer);
    auto h = foundCard(std::string("4{Enter}") + answer + "{Enter}{Screen}{F5}", ThreeCards, 1);
    h->program.app.dataDrive = 'B';
    showFoundCard(h->program);
    EXPECT_EQ(foundCardMenu(h->program), Step::MainMenuKeys1);
    EXPECT_EQ(h->program.store.recordCount(), 3);
    EXPECT_EQ(h->program.store.card(1), cardNamed("BOB"));
    EXPECT_EQ(h->drives.contents('B', "cmtemp.$$$"), std::nullopt);
    const auto screens = screensIn(h->output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][20], "") << "the question line is blanked";
    EXPECT_EQ(screens[0][13], shown({{1, "13. GARAGE      :BOB-field13"},
                                     {40,
                                      "\xBA"
                                      "to select Function?     \xBA"}}))
        << "and the choice typed after the prompt";
    EXPECT_EQ(screens[0][5], shown({{1, "5.  ZIP         :BOB-field5"},
                                    {40,
                                     "\xBA"
                                     "F1 - CONTINUE SEARCH    \xBA"}}));
  }
}

TEST(FoundCard, DeleteClosesTheGapThroughTheTemporaryFileOnTheDataDrive) {
  struct Case {
    std::vector<ProspectCard> cards;
    int deleted;
    std::vector<ProspectCard> after;
  };
  const Case cases[] = {
      {{cardNamed("ONLY")}, 0, {}},
      {ThreeCards, 0, {cardNamed("BOB"), cardNamed("CY")}},
      {ThreeCards, 1, {cardNamed("ANN"), cardNamed("CY")}},
      {ThreeCards, 2, {cardNamed("ANN"), cardNamed("BOB")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards.size() * 10 + static_cast<std::size_t>(c.deleted));
    for (const char* yes : {"Y", "y", " y "}) {
      auto h = foundCard(std::string("{F4}") + yes + "{Enter}{Screen}{Enter}", c.cards, c.deleted);
      h->program.app.dataDrive = 'B';
      h->drives.put('B', "CMTEMP.$$$", "an older one");
      EXPECT_EQ(foundCardMenu(h->program), Step::SearchScreen);

      const CardStore& store = h->program.store;
      const int count = static_cast<int>(c.after.size());
      EXPECT_EQ(store.recordCount(), count);
      for (int i = 0; i < count; ++i) EXPECT_EQ(store.card(i), c.after[static_cast<std::size_t>(i)]);
      // The new end-marker slot keeps the other fields of the card that stood there.
      const ProspectCard before =
          static_cast<std::size_t>(count) < c.cards.size() ? c.cards[static_cast<std::size_t>(count)] : ProspectCard{};
      EXPECT_EQ(store.card(count), endMarkerRecord(count == c.deleted ? ProspectCard{} : before));
      EXPECT_EQ(store.card(count + 1).name(), count + 1 == static_cast<int>(c.cards.size()) ? "ZZZ" : "")
          << "the old end marker stays where it was";

      std::string records;
      for (const ProspectCard& card : c.after) records += record(card);
      records += record(endMarkerRecord());
      EXPECT_EQ(h->drives.contents('B', "cmtemp.$$$"), padded(records)) << "left on the drive";
      EXPECT_EQ(h->drives.names('B'), (std::vector<std::string>{"CMTEMP.$$$", "index.key"}));
      EXPECT_TRUE(h->drives.privateFiles().empty());

      const auto screens = screensIn(h->output());
      ASSERT_EQ(screens.size(), 1u);
      EXPECT_EQ(screens[0][9], shown({{28, "\xC9" + std::string(25, '\xCD') + "\xBB"}}));
      EXPECT_EQ(screens[0][10], shown({{28, "\xBA S O R T I N G   F I L E \xBA"}}));
      EXPECT_EQ(screens[0][11], shown({{28, "\xC8" + std::string(25, '\xCD') + "\xBC"}}));
      EXPECT_EQ(screens[0][14], rowOf({{28, "This may take a few moments"}}));
      EXPECT_EQ(screens[0][24], rowOf({{28, "Hit ENTER to Continue ?"}}));
    }
  }
}

// Deletes one after another, each of the card then in the given slot: no file on the drive
// holds any text of a card deleted, however the cards moved up into the slots before.
TEST(FoundCard, NoDeletedCardIsLeftInAnyFileOnTheDrive) {
  const std::vector<ProspectCard> cards = {cardNamed("ANN"), cardNamed("BOB"), cardNamed("CY"), cardNamed("DI")};
  const std::vector<int> orders[] = {{0, 2}, {0, 0, 0}, {3, 2}, {1, 1}, {0, 1}, {0, 0, 0, 0}};
  for (const std::vector<int>& order : orders) {
    std::string trace = "deleted from slots";
    for (const int slot : order) trace += " " + std::to_string(slot);
    SCOPED_TRACE(trace);
    auto h = foundCard("", cards, 0);
    h->program.app.dataDrive = 'B';
    std::vector<std::string> deleted;
    for (const int slot : order) {
      deleted.push_back(h->program.store.card(slot).name());
      h->program.search.foundSlot = slot;
      h->type("{F4}y{Enter}{Enter}");
      ASSERT_EQ(foundCardMenu(h->program), Step::SearchScreen);
    }
    for (const std::string& file : h->drives.names('B')) {
      const std::string bytes = h->drives.contents('B', file).value_or("");
      for (const std::string& name : deleted)
        EXPECT_EQ(bytes.find(name + "-field"), std::string::npos) << name << " in " << file;
    }
    const std::vector<ProspectCard> left = h->program.store.cards();
    EXPECT_EQ(left.size(), cards.size() - order.size());
    for (const ProspectCard& card : left)
      EXPECT_NE(std::find(cards.begin(), cards.end(), card), cards.end()) << card.name();
  }
}

// A card whose NAME an edit emptied is no card to the card file: the compaction of a later
// delete leaves it out as well, so the count falls by two and the cards behind close up.
// An edit cannot empty a NAME, so no later delete or Save drops the card: the empty line is
// refused and the NAME typed after it kept through the delete's round trip.
TEST(FoundCard, ANameTheEditCouldNotEmptySurvivesALaterDelete) {
  const std::vector<ProspectCard> cards = {cardNamed("ANN"), cardNamed("BOB"), cardNamed("CY"), cardNamed("DI")};
  // Try to empty BOB's NAME, name it BEA instead, then search ANN afresh and delete it.
  auto h = foundCard("{F3}1{Enter}{Enter}BEA{Enter}{F2}1{Enter}ANN{Enter}{F4}y{Enter}{Enter}0{Enter}", cards, 1);
  h->program.app.dataDrive = 'D';
  EXPECT_EQ(h->run(Step::FoundCardScreen, Step::MainMenu), std::nullopt);
  const CardStore& store = h->program.store;
  ProspectCard bea = cardNamed("BOB");
  bea.name() = "BEA";
  ASSERT_EQ(store.recordCount(), 3);
  EXPECT_EQ(store.card(0), bea);
  EXPECT_EQ(store.card(1), cardNamed("CY"));
  EXPECT_EQ(store.card(2), cardNamed("DI"));
  EXPECT_EQ(h->drives.contents('D', "cmtemp.$$$"),
            padded(record(bea) + record(cardNamed("CY")) + record(cardNamed("DI")) + record(endMarkerRecord())));
}

TEST(FoundCard, DeleteWithoutAChosenDriveGoesThroughAPrivateFile) {
  // No drive question answered yet, or the last answer named no drive.
  auto h = foundCard("{F4}Y{Enter}{Enter}", ThreeCards, 0);
  h->program.app.dataDrive = std::nullopt;
  EXPECT_EQ(foundCardMenu(h->program), Step::SearchScreen);
  EXPECT_EQ(h->program.store.recordCount(), 2);
  EXPECT_EQ(h->program.store.card(0), cardNamed("BOB"));
  EXPECT_EQ(h->program.store.card(1), cardNamed("CY"));
  EXPECT_EQ(h->drives.writeCount(), 0) << "no drive is written";
  ASSERT_EQ(h->drives.privateFiles().size(), 1u);
  EXPECT_EQ(h->drives.privateFiles()[0],
            padded(record(cardNamed("BOB")) + record(cardNamed("CY")) + record(endMarkerRecord())));
}

TEST(FoundCard, ADeleteWhoseTemporaryFileFailsClosesTheGapInMemoryAndSaysSo) {
  for (const bool writeProtected : {false, true}) {
    SCOPED_TRACE(writeProtected ? "write-protected drive" : "drive not there");
    auto h = foundCard("{F4}Y{Enter}{Enter}", ThreeCards, 1);
    h->program.app.dataDrive = 'C';
    if (writeProtected) {
      h->drives.writeProtect('C');
    } else {
      h->drives.removeDrive('C');
    }
    EXPECT_FALSE(h->run(Step::FoundCardMenu, Step::MainMenu)) << "the main menu comes back";
    ASSERT_TRUE(h->shownFault());
    EXPECT_EQ(h->shownFault()->message, writeProtected ? "Disk Write Protect" : "Disk not Ready");
    EXPECT_TRUE(h->shownFault()->reason.starts_with("Card deleted; the temporary card file could not be written"))
        << h->shownFault()->reason;
    // The slots the file's round trip would have given.
    EXPECT_EQ(h->program.store.recordCount(), 2);
    EXPECT_EQ(h->program.store.card(0), cardNamed("ANN"));
    EXPECT_EQ(h->program.store.card(1), cardNamed("CY"));
    EXPECT_TRUE(h->program.store.card(2).isEndMarker());
    EXPECT_TRUE(h->program.cardsChanged);
  }
}

// Every byte a field entry takes survives the compaction of a delete behind it.
TEST(FoundCard, EveryAcceptedByteSurvivesADelete) {
  ProspectCard kept;
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    if (cardFileCarries(static_cast<char>(b))) bytes.push_back(static_cast<char>(b));
  }
  for (std::size_t f = 0; f < kept.fields.size(); ++f) {
    kept.fields[f] = bytes.substr(f * 16 % bytes.size()) + " " + bytes.substr(0, f * 16 % bytes.size());
    kept.fields[f].resize(std::min<std::size_t>(kept.fields[f].size(), MaxTextLength - f));
  }
  kept.name() = "Kept " + bytes.substr(0, 200) + " ";
  auto h = foundCard("{F4}y{Enter}{Enter}", {cardNamed("GONE"), kept, cardNamed("AFTER")}, 0);
  h->program.app.dataDrive = 'A';
  EXPECT_EQ(foundCardMenu(h->program), Step::SearchScreen);
  EXPECT_EQ(h->program.store.recordCount(), 2);
  EXPECT_EQ(h->program.store.card(0), kept);
  EXPECT_EQ(h->program.store.card(1), cardNamed("AFTER"));
}

}  // namespace
}  // namespace cardminder
