// The search on the scripted terminal: which cards a text finds and in what order, the
// item-number answers, the key column, and the screens that lead back to the search.
#include "screens/search.h"

#include <gtest/gtest.h>

#include "core/cp437.h"
#include "screens/found_card.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

ProspectCard card(const std::string& name, const std::string& city) {
  ProspectCard c = cardNamed(name);
  c[CardField::City] = city;
  return c;
}

// A row of a {Screen} dump from pieces in the display's own character codes.

// The slots a search finds one after another, continuing with F1 on the found-card menu,
// until the no-match screen.
std::vector<int> slotsFound(Harness& h) {
  std::vector<int> found;
  Step step = searchScreen(h.program);
  while (step == Step::FoundCardScreen && found.size() <= SlotCount) {
    found.push_back(h.program.search.foundSlot);
    h.type("1{Enter}");
    EXPECT_EQ(showFoundCard(h.program), Step::FoundCardMenu);
    step = foundCardMenu(h.program);
  }
  EXPECT_EQ(step, Step::NoMatchScreen);
  return found;
}

TEST(Search, FindsEveryCardWhoseChosenFieldHoldsTheTextExactly) {
  // The end-marker slot keeps the CITY and ADDRESS of a card that was there before.
  CardStore mikes =
      storeOf({card("Mike Brown", "Springfield"), card("MIKE SMITH", ""), card("Al Mike", "Ogden ville")});
  mikes.card(3)[CardField::City] = "Springfield";
  mikes.card(3)[CardField::Address] = "Old Road";
  struct Case {
    const char* item;
    const char* text;
    std::vector<int> found;
  };
  const Case cases[] = {
      {"1", "Mike", {0, 2}},      {"1", "MIKE", {1}},      {"1", "ike", {0, 2}}, {"1", "M", {0, 1, 2}}, {"1", "Z", {}},
      {"1", "ZZZ", {}},           {"1", "Mike ", {0}},      // a trailing blank must meet a blank
      {"1", "Brown ", {}},        {"1", "mike brown", {}},  // case counts
      {"1", "", {0, 1, 2}},                                 // an empty text finds every card with the field filled
      {"3", "", {0, 2}},                                    // ... and passes over an empty field
      {"3", "Springfield", {0}},                            // not the end-marker slot's old CITY
      {"3", "n v", {2}},          {"2", "Old Road", {}},    // nor its old ADDRESS
      {"2", "field2", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("item ") + c.item + ", text \"" + c.text + "\"");
    Harness h(std::string(c.item) + "{Enter}" + c.text + "{Enter}");
    h.program.store = mikes;
    EXPECT_EQ(slotsFound(h), c.found);
    EXPECT_EQ(h.program.search.searchText, c.text);
  }
}

TEST(Search, ItemNumberAnswers) {
  struct Case {
    const char* answer;
    int field;  // 0: back to the main menu without asking a text
    bool askedAgain;
  };
  const Case cases[] = {
      {"0", 0, false},   {"", 0, false},     {"  0  ", 0, false}, {"17", 5, true},    {"-3", 5, true},
      {"0.4", 5, true},  {"16.5", 5, true},  {"16.6", 5, true},   {"40000", 5, true}, {"-0.5", 5, true},
      {"a", 5, true},    {"0.5", 1, false},  {"1.5", 2, false},   {"2.5", 3, false},  {"16.4", 16, false},
      {"16", 16, false}, {"1E1", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string again = c.askedAgain ? "5{Enter}" : "";
    Harness h(std::string(c.answer) + "{Enter}" + again + "{Screen}text{Enter}");
    h.program.store = storeOf({cardNamed("FIRST"), cardNamed("SECOND")});
    h.program.store.slot(3).searchKey = "untouched";
    const Step step = searchScreen(h.program);
    if (c.field == 0) {
      EXPECT_EQ(step, Step::MainMenu);
      EXPECT_EQ(h.text(13, 29, 46), std::string(46, ' ')) << "no text is asked";
      EXPECT_EQ(h.program.store.slot(0).searchKey, "");
      continue;
    }
    const CardField field = static_cast<CardField>(c.field);
    EXPECT_EQ(h.program.store.slot(0).searchKey, cardNamed("FIRST")[field]);
    EXPECT_EQ(h.program.store.slot(1).searchKey, cardNamed("SECOND")[field]);
    EXPECT_EQ(h.program.store.slot(2).searchKey, field == CardField::Name ? "ZZZ" : "") << "the end-marker slot too";
    EXPECT_EQ(h.program.store.slot(3).searchKey, "untouched") << "nothing above the end marker";
    const auto screens = screensIn(h.output());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][19], shown({{1,
                                      "\xBA"
                                      "16. COMMENTS    : \xBA"},
                                     {29, "\xBA Type in the text you wish to search for:   \xBA"}}));
    // Asked again at (10,37) on the same screen, with no "Overflow" for 40000 below it.
    if (c.askedAgain && std::string_view(c.answer) != "a") {
      EXPECT_NE(screens[0][9].find("\u2551 Which item number to search on ? 5"), std::string::npos);
      EXPECT_EQ(screens[0][10], shown({{1,
                                        "\xBA"
                                        "7.  HOME PHONE  : \xBA"},
                                       {35, "\xC8" + std::string(38, '\xCD') + "\xBC"}}));
    }
  }
}

TEST(Search, TheScanStopsAtTheEndMarkerOfAFullStore) {
  std::vector<ProspectCard> cards;
  for (int i = 0; i < MaxCardsLimit; ++i) cards.push_back(cardNamed("CARD" + std::to_string(i)));
  Harness h("1{Enter}CARD59{Enter}");
  h.program.store = storeOf(cards);
  EXPECT_EQ(slotsFound(h), std::vector<int>{59});
  EXPECT_EQ(h.program.search.nextScanSlot, 60);
  h.program.search.nextScanSlot = 61;  // past the last slot: nothing is read
  EXPECT_EQ(scanForMatch(h.program), Step::NoMatchScreen);
}

TEST(Search, AnEmptyStoreAsksAsUsualAndFindsNothing) {
  Harness h("1{Enter}{Enter}");
  EXPECT_EQ(searchScreen(h.program), Step::NoMatchScreen);
}

TEST(Search, TheNoMatchScreenLeadsBackToTheSearch) {
  Harness h("1{Enter}x{Enter}{Screen}{Enter}{Screen}0{Enter}");
  h.program.store = storeOf({cardNamed("A")});
  EXPECT_EQ(h.run(Step::SearchScreen, Step::MainMenu), std::nullopt);
  const auto screens = screensIn(h.output());
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0][8], shown({{13, "\xBA NO RECORDS FOUND WITH THIS SPELLING - TRY ANOTHER \xBA"}}));
  EXPECT_EQ(screens[0][22], rowOf({{25, "HIT THE <---' KEY TO CONTINUE?"}}));
  EXPECT_EQ(screens[1][2], shown({{34, "\xBA   SEARCH   \xBA"}})) << "the search screen from its start";
  EXPECT_EQ(screens[1][12], shown({{1,
                                    "\xBA"
                                    "9.  INCOME      : \xBA"}}))
      << "without the instruction box";
}

TEST(KeyMatches, ContiguousBytesOfANonEmptyKey) {
  struct Case {
    std::string key;
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {"Mike Brown", "e B", true},
      {"Mike Brown", "MikeBrown", false},
      {"", "", false},
      {"x", "", true},
      {std::string("a\0b", 3), std::string("\0", 1), true},
      {"ab", "abc", false},
      {"\xC8\xC9", "\xC9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(keyMatches(c.key, c.text), c.matches) << c.key << " / " << c.text;
}

}  // namespace
}  // namespace cardminder
