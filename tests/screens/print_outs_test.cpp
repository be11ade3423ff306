// The print-outs on the scripted terminal with the printer in memory: the printing screen
// and its count line, one printer job a print-out, and cards named as the end marker.
#include "screens/print_outs.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

std::unique_ptr<Harness> harnessWith(const std::string& keys, const std::vector<ProspectCard>& cards) {
  auto h = std::make_unique<Harness>(keys);
  h->setStandardSoftKeys();
  h->program.store = storeOf(cards);
  return h;
}

std::vector<ProspectCard> cardsNamed(std::initializer_list<const char*> names) {
  std::vector<ProspectCard> cards;
  for (const char* n : names) cards.push_back(cardNamed(n));
  return cards;
}

TEST(PrintOuts, PrintingScreenCountsTheCardsAndReturnsWithoutAPause) {
  const struct Case {
    const char* keys;  // the menu answer and the Enter at the paper prompt; nothing more
    std::vector<ProspectCard> cards;
    const char* countLine;
  } cases[] = {
      {"{F1}{Enter}", cardsNamed({"A", "B", "C"}), " 3  RECORDS PRINTED"},
      {"{F1}{Enter}", {}, " 0  RECORDS PRINTED"},
      {"{F2}{Enter}", cardsNamed({"A", "B"}), " 2  LABELS PRINTED"},
      {"{F2}{Enter}", {}, " 0  LABELS PRINTED"},
  };
  for (const Case& c : cases) {
    const auto h = harnessWith(c.keys, c.cards);
    EXPECT_EQ(h->run(Step::PrintOutMenu, Step::MainMenuKeys1), std::nullopt) << c.countLine;
    EXPECT_EQ(h->trimmed(12), std::string(29, ' ') + "P R I N T I N G . . .");
    EXPECT_EQ(h->trimmed(13), "");
    EXPECT_EQ(h->trimmed(14), c.countLine);
    for (int row : {1, 11, 15}) EXPECT_EQ(h->trimmed(row), "") << "the printing screen is cleared first";
    EXPECT_EQ(h->printer().jobs.size(), c.cards.empty() ? 0u : 1u) << c.countLine;
    EXPECT_EQ(h->printer().unfinished, "") << "the job is ended before control goes on";
  }
}

TEST(PrintOuts, LabelPromptStandsOnAClearedScreen) {
  const auto h = harnessWith("{F2}", cardsNamed({"A"}));
  h->run(Step::PrintOutMenu);
  EXPECT_EQ(h->trimmed(1), "");
  EXPECT_EQ(h->trimmed(2), "");
  EXPECT_EQ(h->trimmed(3), "Adjust your label forms");
  EXPECT_EQ(h->trimmed(4), "Hit the <--' key to begin printing");
  EXPECT_EQ(h->trimmed(5), "?");
  EXPECT_EQ(h->printer().bytes, "") << "nothing is printed before the answer";
}

TEST(PrintOuts, EveryRunIsOneJob) {
  const auto h = harnessWith("{F1}{Enter}", cardsNamed({"A", "B", "C", "D"}));
  h->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  h->type("{F2}{Enter}");
  h->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  h->type("{F1}{Enter}");
  h->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  ASSERT_EQ(h->printer().jobs.size(), 3u);
  EXPECT_EQ(h->printer().jobs[0], h->printer().jobs[2]) << "the same cards give the same sheets";
  EXPECT_TRUE(h->printer().jobs[1].starts_with("A\r\nA-field2\r\nA-field3, A-field4  A-field5\r\n\r\n\r\n\r\nB\r\n"));
  EXPECT_EQ(h->printer().jobs[0] + h->printer().jobs[1] + h->printer().jobs[2], h->printer().bytes);
}

// What card sheets print for a store of this one card alone.
std::string sheetOf(const ProspectCard& card) {
  const auto h = harnessWith("{F1}{Enter}", {card});
  h->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  return h->printer().bytes;
}

// A card whose NAME is the end marker's text gets no sheet and no label and does not
// count toward the three sheets of a page, but the count line still counts its slot.
TEST(PrintOuts, CardNamedAsTheEndMarkerIsLeftOutButCounted) {
  const std::vector<ProspectCard> cards = cardsNamed({"A", "ZZZ", "B", "C", "D"});
  const auto sheets = harnessWith("{F1}{Enter}", cards);
  sheets->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  EXPECT_EQ(sheets->printer().bytes,
            sheetOf(cards[0]) + sheetOf(cards[2]) + sheetOf(cards[3]) + "\x0c\r\n" + sheetOf(cards[4]));
  EXPECT_EQ(sheets->trimmed(14), " 5  RECORDS PRINTED");

  const auto labels = harnessWith("{F2}{Enter}", cards);
  labels->run(Step::PrintOutMenu, Step::MainMenuKeys1);
  std::string expected;
  for (const char* n : {"A", "B", "C", "D"}) {
    const std::string name = n;
    expected += name + "\r\n" + name + "-field2\r\n" + name + "-field3, " + name + "-field4  " + name +
                "-field5\r\n\r\n\r\n\r\n";
  }
  EXPECT_EQ(labels->printer().bytes, expected);
  EXPECT_EQ(labels->trimmed(14), " 5  LABELS PRINTED");
}

// A full store: every third sheet closes its page with a form feed, so sixty cards give
// twenty pages and end on a form feed; sixty labels of six lines each, and no form feed.
TEST(PrintOuts, FullStoreGivesTwentyPagesOfSheetsAndSixtyLabels) {
  std::vector<ProspectCard> cards;
  for (int i = 0; i < MaxCardsLimit; ++i) cards.push_back(cardNamed("CARD" + std::to_string(i)));

  const auto sheets = harnessWith("{F1}{Enter}", cards);
  EXPECT_EQ(sheets->run(Step::PrintOutMenu, Step::MainMenuKeys1), std::nullopt);
  std::string expected;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    expected += sheetOf(cards[i]);
    if (i % 3 == 2) expected += "\x0c\r\n";
  }
  EXPECT_EQ(sheets->printer().jobs, std::vector<std::string>{expected});
  EXPECT_EQ(sheets->trimmed(14), " 60  RECORDS PRINTED");

  const auto labels = harnessWith("{F2}{Enter}", cards);
  EXPECT_EQ(labels->run(Step::PrintOutMenu, Step::MainMenuKeys1), std::nullopt);
  ASSERT_EQ(labels->printer().jobs.size(), 1u);
  const std::string& job = labels->printer().jobs[0];
  std::size_t lines = 0;
  for (std::size_t at = job.find("\r\n"); at != std::string::npos; at = job.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 360u);
  EXPECT_EQ(job.find('\x0c'), std::string::npos);
  EXPECT_TRUE(job.ends_with("CARD59-field3, CARD59-field4  CARD59-field5\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(labels->trimmed(14), " 60  LABELS PRINTED");
}

}  // namespace
}  // namespace cardminder
