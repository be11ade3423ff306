// Print runs against a printer that fails part way: what had gone out is whole sheets,
// labels or cards, the job is closed, and the fault's reason says how many had gone out.
#include <gtest/gtest.h>

#include "screens/print_outs.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;
using testing::MemoryPrinter;

std::vector<ProspectCard> cardsNamed(std::initializer_list<const char*> names) {
  std::vector<ProspectCard> cards;
  for (const char* n : names) cards.push_back(cardNamed(n));
  return cards;
}

struct PrintOut {
  const char* what;
  Step step;
  const char* keys;  // from the step to the start of printing
  std::vector<ProspectCard> cards;
};

const PrintOut Sheets{"card sheets", Step::PrintOutMenu, "{F1}{Enter}", cardsNamed({"A", "B", "ZZZ", "C", "D"})};
const PrintOut Labels{"labels", Step::PrintOutMenu, "{F2}{Enter}", cardsNamed({"A", "B", "C"})};
const PrintOut Scan{"printer scan", Step::QuickScanMenu, "{F2}", cardsNamed({"A", "B", "C"})};
const PrintOut OneCard{"one card", Step::PrintOneCard, "{Enter}", cardsNamed({"A", "B"})};

std::unique_ptr<Harness> harnessFor(const PrintOut& out) {
  auto h = std::make_unique<Harness>(out.keys);
  h->setStandardSoftKeys();
  h->program.store = storeOf(out.cards);
  h->program.search.foundSlot = 1;
  return h;
}

// Each write of the print-out on a printer (a command's or a port's) that does not fail.
std::vector<std::string> writesOf(const PrintOut& out, bool command = false) {
  const auto h = harnessFor(out);
  h->printer().command = command;
  h->run(out.step);
  return h->printer().written;
}

TEST(PrintRunFaults, EachSheetLabelOrScannedCardIsOneWrite) {
  const struct Case {
    const PrintOut& out;
    std::vector<std::string> starts;  // how each write begins
  } cases[] = {
      // The third sheet printed carries its page's form feed; the "ZZZ" card prints nothing.
      {Sheets,
       {"1.  NAME        :A\r\n", "1.  NAME        :B\r\n", "1.  NAME        :C\r\n", "1.  NAME        :D\r\n"}},
      {Labels, {"A\r\nA-field2\r\n", "B\r\nB-field2\r\n", "C\r\nC-field2\r\n"}},
      {Scan, {"1.  NAME        :A\r\n", "1.  NAME        :B\r\n", "1.  NAME        :C\r\n", "\x0c\r\n"}},
      {OneCard, {"\r\n1.  NAME        :B\r\n"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> writes = writesOf(c.out);
    ASSERT_EQ(writes.size(), c.starts.size()) << c.out.what;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      EXPECT_TRUE(writes[i].starts_with(c.starts[i])) << c.out.what << " write " << i << ": " << writes[i];
    }
  }
  const std::vector<std::string> sheets = writesOf(Sheets);
  EXPECT_TRUE(sheets[2].ends_with("\r\n\r\n\r\n\r\n\x0c\r\n")) << "the page's form feed goes with its third sheet";
  EXPECT_TRUE(sheets[3].ends_with("16. COMMENTS    :D-field16\r\n\r\n\r\n\r\n\r\n"));
}

TEST(PrintRunFaults, ACutRunClosesItsJobAndSaysHowManyThePrinterTook) {
  const struct Case {
    const PrintOut& out;
    int failingWrite;  // 0: the fault comes as the run ends
    bool command;      // a printer command rather than a port
    const char* taken;
  } cases[] = {
      {Sheets, 1, false, "0 of 4 card sheets were written to the port before it stopped taking them"},
      {Sheets, 3, false, "2 of 4 card sheets were written to the port before it stopped taking them"},
      {Sheets, 0, true, "4 of 4 card sheets were handed to the printer command before it failed"},
      {Labels, 2, true, "1 of 3 labels were handed to the printer command before it failed"},
      {Scan, 4, false,
       "3 of 3 cards were written to the port before it stopped taking them"},  // the closing form feed failed
      {OneCard, 1, false, "0 of 1 card sheet was written to the port before it stopped taking them"},
      {OneCard, 0, true, "1 of 1 card sheet was handed to the printer command before it failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.out.what) + " failing at write " + std::to_string(c.failingWrite));
    const std::vector<std::string> clean = writesOf(c.out, c.command);
    const auto h = harnessFor(c.out);
    h->printer().failingWrite = c.failingWrite;
    h->printer().failAtEnd = c.failingWrite == 0;
    h->printer().command = c.command;
    // The fault is shown and the program goes on: here the keys run out at its Enter.
    const std::optional<ProgramEnd> end = h->run(c.out.step);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->kind, EndKind::KeysExhausted);
    const auto shown = h->shownFault();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "Device Fault");
    // The host's words first, then how many the printer took (on the row below where the
    // reason runs on).
    EXPECT_EQ(shown->reason, std::string(MemoryPrinter::FaultReason) + " - " + c.taken);
    std::string sent;
    const std::size_t whole = c.failingWrite == 0 ? clean.size() : static_cast<std::size_t>(c.failingWrite - 1);
    for (std::size_t i = 0; i < whole; ++i) sent += clean[i];
    EXPECT_EQ(h->printer().bytes, sent) << "only whole units went out";
    EXPECT_EQ(h->printer().unfinished, "") << "the job is closed";
    EXPECT_GE(h->printer().runsEnded, 1);
  }
}

TEST(PrintRunFaults, AFaultOfARunThePrinterTookNothingOfSaysNoCount) {
  // A target that never opened, a command that never ran: whatever was handed over, none
  // of it was printed, so no count is said.
  const auto h = harnessFor(Sheets);
  h->printer().failingWrite = 2;
  h->printer().faultCause = FaultCause::NothingPrinted;
  ASSERT_TRUE(h->run(Sheets.step).has_value());
  const auto shown = h->shownFault();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->reason, MemoryPrinter::FaultReason);
  EXPECT_EQ(h->printer().unfinished, "") << "the job is closed";
}

TEST(PrintRunFaults, AFaultWithNothingToCountKeepsItsReason) {
  // An empty store's scan sends only its form feed: there is nothing to count.
  const auto h = harnessFor({"empty scan", Step::QuickScanMenu, "{F2}", {}});
  h->printer().failingWrite = 1;
  ASSERT_TRUE(h->run(Step::QuickScanMenu).has_value());
  const auto shown = h->shownFault();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->reason, MemoryPrinter::FaultReason);
}

}  // namespace
}  // namespace cardminder
