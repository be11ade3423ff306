// Adding cards on the scripted terminal: the store after each way out, the record count
// and last-name lines, the limit of 60 cards, the refused ZZZ and the free-memory line.
#include "screens/add_cards.h"

#include <gtest/gtest.h>

#include "screens/card_field_entry.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

// The keys that type a card's sixteen fields, each ended by Enter.
std::string typed(const ProspectCard& card) {
  // An empty field still adds its {Enter}, so each card takes sixteen Enters and the next keys in
  // a script fall on the NAME of the following card.
  std::string keys;
  for (const std::string& field : card.fields) keys += field + "{Enter}";
  return keys;
}

// Numbers start at 0, matching the slots: cardsNamed(60, "CARD") ends with CARD59, the card
// expected in slot 59.
std::vector<ProspectCard> cardsNamed(int count, const std::string& prefix) {
  std::vector<ProspectCard> cards;
  for (int i = 0; i < count; ++i) cards.push_back(cardNamed(prefix + std::to_string(i)));
  return cards;
}

// An empty store has its ZZZ end marker in slot 0. Enter on an empty NAME ends the entry before
// anything is written there.
TEST(AddCards, EmptyNameAtOnceLeavesTheStoreAsItWas) {
  Harness h("{Enter}");
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
  EXPECT_EQ(h.program.store.recordCount(), 0);
  EXPECT_EQ(h.program.store.card(0).name(), "ZZZ");
}

// OLD fills slot 0, so the typed cards go to slots 1 and 2 and the end marker moves to slot 3. The
// {Screen} dump is taken while the third NAME is awaited, after both cards are counted.
TEST(AddCards, CardsFillTheSlotsFromTheEndMarkerAndKeepWhatWasTyped) {
  // Outer blanks, mixed case, an empty field, commas and quotes are all compared as typed, so
  // trimming or folding any of them would fail the test.
  ProspectCard first = cardNamed("  Mike Brown ");
  first[CardField::Address] = "";
  first[CardField::Comments] = " , \"quoted\" , ";
  const ProspectCard second = cardNamed("MIKE SMITH");
  Harness h(typed(first) + typed(second) + "{Screen}{Enter}");
  h.program.store = storeOf({cardNamed("OLD")});
  h.program.store.card(3) = cardNamed("LEFTOVER");  // above the end marker: nothing clears it
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);

  const CardStore& store = h.program.store;
  EXPECT_EQ(store.recordCount(), 3);
  EXPECT_EQ(store.card(0), cardNamed("OLD"));
  EXPECT_EQ(store.card(1), first);
  EXPECT_EQ(store.card(2), second);
  ProspectCard marker = cardNamed("LEFTOVER");
  marker.name() = "ZZZ";
  EXPECT_EQ(store.card(3), marker) << "only the NAME of the new end-marker slot changes";

  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 1u);
  // The box border takes several bytes in UTF-8, so the comparison starts at '<'. A one-digit
  // count is followed by one more blank than a two-digit one, which keeps the right border in its
  // column.
  EXPECT_EQ(screens[0][21].substr(screens[0][21].find('<')), "< 3 > records in file  ║");
  EXPECT_EQ(screens[0][24], rowOf({{10, "Last name entered: MIKE SMITH"}}));
}

// Only a zero-length NAME ends the entry; three blanks are stored as they are and count as a
// record.
TEST(AddCards, ANameOfBlanksIsACard) {
  ProspectCard blank;
  blank.name() = "   ";
  Harness h(typed(blank) + "{Enter}");
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
  EXPECT_EQ(h.program.store.recordCount(), 1);
  EXPECT_EQ(h.program.store.card(0).name(), "   ");
  EXPECT_EQ(h.program.store.card(1).name(), "ZZZ");
}

// With 59 cards the marker is in slot 59. The new card takes that slot and the marker goes to slot
// 60, so a further name has nowhere to go. The last {Enter} answers the limit message.
TEST(AddCards, TheSixtiethCardIsTakenInFullAndTheSixtyFirstNameIsLost) {
  const ProspectCard sixtieth = cardNamed("SIXTIETH");
  Harness h(typed(sixtieth) + "{Screen}LOST{Enter}{Screen}{Enter}");
  h.program.store = storeOf(cardsNamed(59, "CARD"));
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);

  const CardStore& store = h.program.store;
  EXPECT_EQ(store.recordCount(), 60);
  EXPECT_EQ(store.card(59), sixtieth);
  EXPECT_EQ(store.card(60).name(), "ZZZ");

  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0][21].substr(screens[0][21].find("<")), "< 60 > records in file ║");
  EXPECT_EQ(screens[0][24], rowOf({{10, "Last name entered: SIXTIETH"}}));
  EXPECT_EQ(screens[0][1], rowOf({{13, ">>>>>     Hit <ENTER> to Return to Main Menu     <<<<<"}}));
  // Indexes 3 to 8 are screen rows 4 to 9: the NAME line with the message below it.
  const std::vector<std::string> limit(screens[1].begin() + 3, screens[1].begin() + 9);
  EXPECT_EQ(limit, (std::vector<std::string>{
                       "1.  NAME        :LOST",
                       "YOU HAVE REACHED YOUR MAXIMUM FILE LIMIT OF 60 PROSPECT CARDS.",
                       "YOU WILL HAVE TO EITHER DELETE SOME PROSPECTS, OR CREATE A NEW CARD FILE",
                       "",
                       "HIT  <---' TO RETURN TO MAIN MENU",
                       "?",
                   }));
}

TEST(AddCards, AFullStoreGoesStraightToTheLastSlot) {
  struct Case {
    const char* keys;
    bool limitShown;
  };
  // ZZZ is not refused here: the limit comes first and the name is lost anyway.
  const Case cases[] = {{"{Enter}", false}, {"NEW{Enter}{Enter}", true}, {"ZZZ{Enter}{Enter}", true}};
  // {Screen} comes first, so the dump shows the entry before any name is typed; the limit message
  // is looked for on the screen left after the run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Harness h(std::string("{Screen}") + c.keys);
    h.program.store = storeOf(cardsNamed(60, "CARD"));
    EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
    EXPECT_EQ(h.program.store.recordCount(), 60);
    EXPECT_EQ(h.program.store.card(59), cardNamed("CARD59"));
    EXPECT_EQ(h.program.store.card(60).name(), "ZZZ");
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][24], rowOf({{10, "Last name entered: CARD59"}}));
    // Comparing with the flag also proves that the message is absent when the name was empty. Rows
    // count from 1 here, but from 0 in the dumps.
    EXPECT_EQ(h.trimmed(5) == "YOU HAVE REACHED YOUR MAXIMUM FILE LIMIT OF 60 PROSPECT CARDS.", c.limitShown);
  }
}

// A card named exactly ZZZ could not be told from the end marker, so only that spelling is
// refused; a change of case, an added blank or a fourth Z makes an ordinary name.
TEST(AddCards, ANameOfExactlyZZZIsRefusedOnTheSameScreen) {
  struct Case {
    const char* name;
    bool refused;
  };
  const Case cases[] = {{"ZZZ", true}, {"zzz", false}, {"ZZZ ", false}, {" ZZZ", false}, {"ZZZZ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused name is asked again at once: the next keys are the NAME again.
    std::string keys = std::string(c.name) + "{Enter}{Screen}" + (c.refused ? "Real{Enter}{Screen}" : "");
    // NAME is field 1 and already typed, so the loop leaves fields 2 to 16 empty. The Enter added
    // after it is the empty NAME that ends the entry.
    for (int field = 2; field <= FieldCount; ++field) keys += "{Enter}";
    Harness h(keys + "{Enter}");
    EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
    const auto screens = screensIn(h.output());
    ASSERT_FALSE(screens.empty());
    // This dump follows the first Enter: a refused name is back at NAME, an accepted one has moved
    // on to the second field.
    const std::string& message = screens[0][2];
    if (c.refused) {
      EXPECT_EQ(message, rowOf({{18, std::string(ReservedNameMessage)}}));
      EXPECT_EQ(screens[0][3], "1.  NAME        :") << "the typed ZZZ is blanked";
      EXPECT_EQ(screens[0][1], rowOf({{13, ">>>>>     Hit <ENTER> to Return to Main Menu     <<<<<"}}))
          << "the same entry, still with its help line";
      ASSERT_EQ(screens.size(), 2u);
      EXPECT_EQ(screens[1][2], "") << "the message goes once a name is taken";
      EXPECT_EQ(screens[1][3], "1.  NAME        :Real");
      EXPECT_EQ(h.program.store.card(0).name(), "Real");
    } else {
      EXPECT_EQ(message, "");
      EXPECT_EQ(h.program.store.card(0).name(), c.name);
    }
  }
}

TEST(AddCards, CtrlZInAFieldBeepsAndIsNotStored) {
  Harness h(
      "Jo{Ctrl-Z}nes{Enter}" + std::string(14, '.') + "{Char 0}x{Enter}" + std::string(14, '{') +
      "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
  EXPECT_EQ(h.program.store.card(0).name(), "Jones");
  // The x typed after {Char 0} is kept, so a refused key neither ends the field nor loses what
  // surrounds it.
  EXPECT_EQ(h.program.store.card(0)[CardField::Address], std::string(14, '.') + "x");
  EXPECT_EQ(h.beeps(), 2);
}

// A name pasted from a mail or a phone: what code page 437 lacks is typed as its nearest
// form, by the rule an import folds the same text with; only what has no form beeps.
TEST(AddCards, LettersTheCodePageLacksAreTypedAsTheirNearestForms) {
  std::string keys = "Nguy\u1ec5n, B\u1ea3o \u2013 Dvo\u0159\u00e1k\u2019s{Enter}5 \u20ac{Enter}";
  // Fourteen of these Enters pass the fields after Address; the fifteenth is the empty NAME.
  for (int i = 0; i < 15; ++i) keys += "{Enter}";  // the other fields empty, then no next card
  Harness h(keys);
  EXPECT_EQ(h.run(Step::AddCards, Step::MainMenuKeys9), std::nullopt);
  // ê is 136 and á 160 in the code page; ả has no form with its hook, so it is a.
  EXPECT_EQ(h.program.store.card(0).name(), "Nguy\x88n, Bao - Dvor\xa0k's");
  EXPECT_EQ(h.program.store.card(0)[CardField::Address], "5 ") << "the euro sign has no form: refused";
  EXPECT_EQ(h.beeps(), 1);
}

// The script holds no key after the dump, so the run ends while NAME is awaited and its result is
// not checked.
TEST(AddCards, LongLastNameStaysOnRow25WithoutScrolling) {
  Harness h("{Screen}");
  h.program.store = storeOf({cardNamed(std::string(255, 'N'))});
  h.run(Step::AddCards);
  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 1u);
  // The label's 19 characters and 51 of the 255 Ns make 70, starting at 10 on an 80-column row.
  EXPECT_EQ(screens[0][24], rowOf({{10, "Last name entered: " + std::string(51, 'N')}}));
  EXPECT_EQ(screens[0][1], rowOf({{13, ">>>>>     Hit <ENTER> to Return to Main Menu     <<<<<"}}));
  // Four blanks and the three UTF-8 bytes of the corner make 7. A scroll would have moved this row
  // and the help line up by one.
  EXPECT_EQ(screens[0][20].substr(0, 7), "    ╔") << "the status box is where it was drawn";
}

TEST(AddCards, ShorterFreeMemoryFigureLeavesNothingBehind) {
  Harness h;
  CardStore& store = h.program.store;
  // Fill the pool until 10 000 bytes are free, then store 3 more bytes.
  const long target = 10000;
  // Counts the bytes still to be used up; fill takes at most MaxTextLength for each text and
  // assigns empty text once it reaches 0.
  long excess = freeBytes(store, h.program.app) - target;
  auto fill = [&excess](std::string& text) {
    const long take = std::min<long>(excess, static_cast<long>(MaxTextLength));
    text.assign(static_cast<std::size_t>(take), 'x');
    excess -= take;
  };
  // Slot 0 is left out so that its searchKey can take the three bytes later.
  for (int slot = 1; slot <= LastSlot; ++slot) {
    for (std::string& field : store.card(slot).fields) fill(field);
    fill(store.slot(slot).searchKey);
  }
  // Fails if the slots could not hold the whole excess, or if a text already held something that
  // assign replaced.
  ASSERT_EQ(freeBytes(store, h.program.app), target);
  showFreeMemory(h.program);
  EXPECT_EQ(h.text(22, 6, 44), "  10000  characters available in memory     ");
  store.slot(0).searchKey = "abc";
  showFreeMemory(h.program);
  // 10000 - 3 = 9997 is one digit shorter, so one more trailing blank must cover the old text's
  // last character within the same 44 columns.
  EXPECT_EQ(h.text(22, 6, 44), "  9997  characters available in memory      ");
  EXPECT_EQ(h.console().screen().row(), 23);
}

}  // namespace
}  // namespace cardminder
