// Which rows of the screen a terminal window shows, by window size, row 1 and the cursor.
#include "platform/window_view.h"

#include <gtest/gtest.h>

namespace cardminder {
namespace {

// Checks windowView against a table: each case puts text on row 1 of a fresh screen, places the
// cursor, and compares the rows chosen for that window size. It also checks the notice for a
// window that is too small.
struct ViewCase {
  const char* name;
  int windowRows;
  int windowColumns;
  const char* rowOne;  // what row 1 holds
  int cursorRow;
  bool cursorShown;
  // Empty when the window is too small to show any view.
  std::optional<WindowView> view;
};

// The first screen row shown, then the number of rows: LowerRows is rows 2 to 25, which leaves row
// 1 out.
const WindowView AllRows{1, 25};
const WindowView UpperRows{1, 24};
const WindowView LowerRows{2, 24};

const ViewCase Cases[] = {
    {"25 rows show them all", 25, 80, "title", 25, true, AllRows},
    {"a larger window too", 40, 132, "", 1, false, AllRows},
    {"24 rows with row 1 blank", 24, 80, "", 23, false, LowerRows},
    {"24 rows with a frame on row 1", 24, 80, "\xc9\xcd\xbb", 12, true, UpperRows},
    {"the cursor on row 25 wins over row 1", 24, 80, "listing", 25, true, LowerRows},
    {"the cursor on row 25 while hidden", 24, 80, "listing", 25, false, LowerRows},
    {"codes 0 and 255 show as blanks", 24, 80, "\xff\xff", 10, false, LowerRows},
    {"a wider 24-row window", 24, 200, "", 23, true, LowerRows},
    {"a cursor shown on a blank row 1 stays in view", 24, 80, "", 1, true, UpperRows},
    {"a hidden cursor on a blank row 1 does not", 24, 80, "", 1, false, LowerRows},
    {"23 rows are too few", 23, 80, "", 23, false, std::nullopt},
    {"79 columns are too few", 24, 79, "", 23, false, std::nullopt},
    {"79 columns are too few in 25 rows too", 30, 79, "", 23, false, std::nullopt},
};

TEST(WindowView, RowsShownBySizeRowOneAndCursor) {
  for (const ViewCase& c : Cases) {
    Screen screen;
    screen.setCursor(1, 30);
    screen.putText(c.rowOne);  // away from column 1, so a blank there is no answer
    // Moved only after the text is written, since putText starts at the cursor.
    screen.setCursor(c.cursorRow, 5);
    EXPECT_EQ(windowView(c.windowRows, c.windowColumns, screen, c.cursorShown), c.view) << c.name;
  }
}

TEST(WindowView, NoticeSaysWhatSizeIsNeededAndWhatItIs) {
  // The arguments are rows, then columns, but the text gives columns first.
  EXPECT_EQ(windowTooSmallNotice(20, 70), "Make this window at least 80 x 24 (now 70 x 20)");
}

}  // namespace
}  // namespace cardminder
