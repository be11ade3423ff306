// The print of the found card: the prompt under the card, the sheet on a page of its own,
// the prompt rows blanked and the card left on the screen for the function menu.
#include "screens/print_one_card.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

// The card in slot 1 on the screen as the found-card screen and its menu leave it after an
// F6 answer: the real steps run up to the print, whose keys are `keys`.
std::unique_ptr<Harness> foundCardShown(const std::string& keys, const ProspectCard& card) {
  auto h = std::make_unique<Harness>("{F6}" + keys);
  h->setStandardSoftKeys();
  h->program.store = storeOf({cardNamed("FIRST"), card, cardNamed("LAST")});
  h->program.search.foundSlot = 1;
  EXPECT_EQ(h->run(Step::FoundCardScreen, Step::PrintOneCard), std::nullopt);
  return h;
}

ProspectCard cardWithEmptyFields() {
  ProspectCard card;
  card.name() = "SMITH, JOHN";
  card[CardField::City] = "  PEORIA  ";
  card[CardField::Comments] = "CALL EVENINGS";
  return card;
}

// The sheet of cardWithEmptyFields(): an empty line, the sixteen labelled fields, a form feed.
const char* const ExpectedSheet =
    "\r\n"
    "1.  NAME        :SMITH, JOHN\r\n"
    "2.  ADDRESS     :\r\n"
    "3.  CITY        :  PEORIA  \r\n"
    "4.  STATE       :\r\n"
    "5.  ZIP         :\r\n"
    "6.  BUS. PHONE  :\r\n"
    "7.  HOME PHONE  :\r\n"
    "8.  PRICE RANGE :\r\n"
    "9.  INCOME      :\r\n"
    "10. CASH DOWN   :\r\n"
    "11. # BEDROOMS  :\r\n"
    "12. STYLE       :\r\n"
    "13. GARAGE      :\r\n"
    "14. LAND        :\r\n"
    "15. AREA DESIRED:\r\n"
    "16. COMMENTS    :CALL EVENINGS\r\n"
    "\x0c\r\n";

TEST(PrintOneCard, PromptStandsUnderTheCardUntilEnter) {
  const auto h = foundCardShown("{Screen}{Enter}", cardWithEmptyFields());
  std::vector<std::string> before;
  for (int r = 1; r <= 22; ++r) before.push_back(testing::trimmedRight(h->row(r)));
  EXPECT_EQ(h->run(Step::PrintOneCard, Step::FoundCardMenu), std::nullopt);

  const auto dumps = screensIn(h->output());
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0][22], "         SET UP PRINTER.  HIT <---' TO BEGIN PRINTING ?");
  EXPECT_EQ(std::vector<std::string>(dumps[0].begin(), dumps[0].begin() + 22), before) << "the screen is not cleared";
  EXPECT_EQ(h->printer().jobs, std::vector<std::string>{ExpectedSheet});
  EXPECT_EQ(h->printer().unfinished, "");
}

TEST(PrintOneCard, SameCardTwiceGivesTwoIdenticalJobsAndLeavesTheCardShown) {
  const auto h = foundCardShown("", cardWithEmptyFields());
  // The typed answer runs past column 63, so the blanking of columns 10 to 78 shows.
  h->type("12345678901234567890{Enter}");
  EXPECT_EQ(h->run(Step::PrintOneCard, Step::FoundCardMenu), std::nullopt);
  std::vector<std::string> between;
  for (int r = 1; r <= 25; ++r) between.push_back(h->row(r));
  h->type("{Enter}");
  EXPECT_EQ(h->run(Step::PrintOneCard, Step::FoundCardMenu), std::nullopt);

  EXPECT_EQ(h->printer().jobs, (std::vector<std::string>{ExpectedSheet, ExpectedSheet}));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h->row(r), between[static_cast<std::size_t>(r - 1)]) << "row " << r;
  EXPECT_EQ(h->trimmed(2), "1.  NAME        :SMITH, JOHN");
  EXPECT_EQ(h->trimmed(4), "3.  CITY        :  PEORIA");
  EXPECT_EQ(h->trimmed(17), "16. COMMENTS    :CALL EVENINGS");
  EXPECT_EQ(h->text(11, 40, 26),
            "\xBA"
            "F6 - PRINT OUT RECORD   \xBA");
  EXPECT_EQ(h->trimmed(23), "") << "the prompt and its answer are blanked";
  // Columns 60 to 63 of row 14 are blanked: the choice typed after the prompt; the
  // prompt's question mark and the box's edge stay.
  EXPECT_EQ(h->text(14, 41, 25), "to select Function?     \xBA");
}

TEST(PrintOneCard, BlanksOnlyItsOwnColumns) {
  const auto h = foundCardShown("{Enter}", cardWithEmptyFields());
  h->console().printAt(23, 1, {std::string(80, '#')}, Ending::Stay);
  h->console().printAt(14, 66, {"######"}, Ending::Stay);
  h->run(Step::PrintOneCard, Step::FoundCardMenu);
  EXPECT_EQ(h->text(23, 1, 80), std::string(9, '#') + std::string(69, ' ') + "##");
  EXPECT_EQ(h->text(14, 59, 13), "?     \xBA######");
}

}  // namespace
}  // namespace cardminder
