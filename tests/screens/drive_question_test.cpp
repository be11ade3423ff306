// The drive question that Load and Save share: its refusals, what DataDrive holds after
// each answer, and that nothing is read or written after a refusal.
#include "screens/drive_question.h"

#include <gtest/gtest.h>

#include "screens/load.h"
#include "screens/save.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

TEST(DriveQuestion, RefusedAnswersShowTheirMessageAndLeadBackToTheMenu) {
  // Only the rows a case lists are compared; the rest of the screen goes unchecked.
  struct Case {
    const char* answer;
    std::vector<std::pair<int, std::string>> rows;  // row number, trimmed text
  };
  const std::string refused = rowOf({{32, "Invalid Drive Designation"}});
  const std::string refusedWait = rowOf({{31, "Hit ENTER to Continue?"}});
  // An answer of blanks gets the same message as an empty one. Anything else that is refused, even
  // a letter followed by a colon, gets the invalid-drive message below the heading.
  const Case cases[] = {
      {"",
       {{6, ""},
        {15, rowOf({{20, "You must Specify which drive to use"}})},
        {17, rowOf({{25, "Hit <ENTER> to continue ?"}})}}},
      {"   ", {{15, rowOf({{20, "You must Specify which drive to use"}})}}},
      {"b:", {{6, "HEADING"}, {17, refused}, {19, refusedWait}}},
      {"E", {{6, "HEADING"}, {17, refused}, {19, refusedWait}}},
      {"e", {{17, refused}}},
      {"AB", {{17, refused}}},
      {"1", {{17, refused}}},
  };
  struct Screen {
    Step step;
    const char* heading;
  };
  for (const Screen& screen : {Screen{Step::SaveCardFile, "The Following Already Exist:"},
                               Screen{Step::LoadCardFile, "The Following Files were found:"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(screen.heading) + " answer '" + c.answer + "'");
      // The first Enter sends the answer, {Screen} captures the display while the refusal waits,
      // and the last Enter goes back to the menu.
      Harness h(std::string(c.answer) + "{Enter}{Screen}{Enter}");
      h.drives.put('E', "index.key", "");  // even a drive E holding a catalog is no answer
      // Starting from a chosen drive lets the nullopt check below show that a refusal clears the
      // old choice, not just that it sets none.
      h.program.app.dataDrive = 'B';       // chosen by an answer before this one
      ASSERT_EQ(h.run(screen.step, Step::MainMenu), std::nullopt);
      const auto screens = screensIn(h.output());
      ASSERT_EQ(screens.size(), 1u);
      for (const auto& [row, text] : c.rows) {
        // Rows count from 1 but the captured lines from 0, so row 17 is element 16. HEADING stands
        // for the current screen's own heading, which lets one table serve both screens.
        EXPECT_EQ(screens[0][static_cast<std::size_t>(row - 1)], text == "HEADING" ? screen.heading : text) << row;
      }
      EXPECT_EQ(h.program.app.dataDrive, std::nullopt) << "a refused answer leaves no drive chosen";
      EXPECT_EQ(h.drives.writeCount(), 0);
    }
  }
}

TEST(DriveQuestion, SmallAndCapitalLettersChooseTheSameDrive) {
  for (const char* answer : {"c", "C", "  c  "}) {
    Harness h(std::string(answer) + "{Enter}");
    h.drives.put('C', "index.key", padded("ONLY\r\n"));
    const std::optional<ProgramEnd> end = h.run(Step::LoadCardFile, Step::MainMenu);
    // The keys run out right after the drive answer, so the run ends with the listing still
    // displayed for the row 8 check.
    ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted) << answer;
    EXPECT_EQ(h.program.app.dataDrive, 'C') << answer;
    EXPECT_EQ(h.trimmed(8), "ONLY") << answer;
  }
}

TEST(DriveQuestion, ADriveWithoutItsFolderIsNotReady) {
  // The second Enter gets past the fault display; without it the keys would run out before the
  // main menu is reached.
  Harness h("D{Enter}{Enter}");
  h.drives.removeDrive('D');
  EXPECT_FALSE(h.run(Step::LoadCardFile, Step::MainMenu)) << "the main menu comes back";
  ASSERT_TRUE(h.shownFault());
  EXPECT_EQ(h.shownFault()->message, "Disk not Ready");
}

}  // namespace
}  // namespace cardminder
