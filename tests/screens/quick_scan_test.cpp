// The quick scan on the scripted terminal: where its pauses fall when a slot is skipped,
// the console's line rules for long values, and the printer job ended before the prompt.
#include "screens/quick_scan.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

std::unique_ptr<Harness> harnessWith(const std::string& keys, std::initializer_list<const char*> names) {
  auto h = std::make_unique<Harness>(keys);
  h->setStandardSoftKeys();
  std::vector<ProspectCard> cards;
  for (const char* n : names) cards.push_back(cardNamed(n));
  h->program.store = storeOf(cards);
  return h;
}

// The pause comes after every fourth slot visited, a card skipped for its end-marker
// name included; when the skipped card is a fourth slot, the count runs past four and no
// pause follows in that scan.
TEST(QuickScan, PausesCountEverySlotVisited) {
  const struct Case {
    std::initializer_list<const char*> names;
    int enters;    // the pauses and the return prompt
    int pauseRow;  // where the first page's pause text stands, 0 for none
  } cases[] = {
      {{"A", "B", "C"}, 1, 0},
      {{"A", "B", "C", "D"}, 2, 22},
      {{"A", "ZZZ", "C", "D", "E"}, 2, 17},
      {{"A", "B", "C", "ZZZ", "E", "F", "G", "H"}, 1, 0},
  };
  for (const Case& c : cases) {
    std::string keys = "{F1}{Screen}";
    for (int i = 0; i < c.enters; ++i) keys += "{Enter}";
    const auto h = harnessWith(keys, c.names);
    EXPECT_EQ(h->run(Step::QuickScanMenu, Step::MainMenuKeys1), std::nullopt) << c.names.size() << " slots";
    const auto screens = screensIn(h->output());
    ASSERT_EQ(screens.size(), 1u);
    if (c.pauseRow != 0) {
      EXPECT_EQ(screens[0][static_cast<std::size_t>(c.pauseRow - 1)], "HIT <ENTER> FOR MORE");
      EXPECT_EQ(screens[0][static_cast<std::size_t>(c.pauseRow)], "?");
    }
    for (const std::string& row : screens[0]) EXPECT_EQ(row.find("ZZZ"), std::string::npos);
  }
}

TEST(QuickScan, LongValuesFollowTheLineRules) {
  const auto h = harnessWith("{F1}", {"A"});
  h->program.store.card(0)[CardField::PriceRange] = std::string(70, 'p');
  h->program.store.card(0)[CardField::Comments] = std::string(90, 'c');
  h->run(Step::QuickScanMenu);
  EXPECT_EQ(h->trimmed(2), "1.  NAME        :A");
  EXPECT_EQ(h->trimmed(3), "8.  PRICE RANGE :") << "a value that does not fit starts a new row";
  EXPECT_EQ(h->trimmed(4), std::string(70, 'p'));
  EXPECT_EQ(h->trimmed(5), "15. AREA DESIRED:A-field15");
  EXPECT_EQ(h->trimmed(6), std::string(80, 'c'));
  EXPECT_EQ(h->trimmed(7), std::string(10, 'c'));
  EXPECT_EQ(h->trimmed(9), "HIT <ENTER> TO RETURN TO MAIN MENU ?");
}

TEST(QuickScan, PrinterJobEndsBeforeTheReturnPrompt) {
  // The keys run out at the return prompt: by then the printer must have its whole job.
  const auto h = harnessWith("{F2}", {"A", "B"});
  const std::optional<ProgramEnd> end = h->run(Step::QuickScanMenu);
  ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted);
  EXPECT_EQ(h->trimmed(15), "PRESS <--' TO RETURN TO MAIN MENU?");
  ASSERT_EQ(h->printer().jobs.size(), 1u);
  EXPECT_EQ(h->printer().unfinished, "");
  EXPECT_EQ(h->printer().jobs[0],
            "1.  NAME        :A\r\n8.  PRICE RANGE :A-field8\r\n15. AREA DESIRED:A-field15\r\nA-field16\r\n\r\n"
            "1.  NAME        :B\r\n8.  PRICE RANGE :B-field8\r\n15. AREA DESIRED:B-field15\r\nB-field16\r\n\r\n"
            "\x0c\r\n");
}

// A full store makes fifteen full pages, each ended by its pause; the return prompt then
// stands alone on a cleared screen, and the Enter after it is the last one the scan takes.
TEST(QuickScan, FullStoreMakesFifteenPausedPages) {
  std::string keys = "{F1}";
  for (int page = 0; page < 15; ++page) keys += "{Enter}";
  keys += "{Screen}{Enter}";
  const auto h = harnessWith(keys, {});
  std::vector<ProspectCard> cards;
  for (int i = 0; i < MaxCardsLimit; ++i) cards.push_back(cardNamed("CARD" + std::to_string(i)));
  h->program.store = storeOf(cards);
  EXPECT_EQ(h->run(Step::QuickScanMenu, Step::MainMenuKeys1), std::nullopt);
  const auto screens = screensIn(h->output());
  ASSERT_EQ(screens.size(), 1u);
  std::vector<std::string> alone(25);
  alone[1] = "HIT <ENTER> TO RETURN TO MAIN MENU ?";
  EXPECT_EQ(screens[0], alone);
}

}  // namespace
}  // namespace cardminder
