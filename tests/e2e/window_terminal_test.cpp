// The terminal window around the 80x25 screen: a larger window shows the border colour
// outside it, a 24-row one the 24 rows that matter, a smaller one a notice while keys
// still count, and Ctrl-Z hands the terminal back and redraws everything on return.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "vterm_session.h"

#include "support/temp_folder.h"

namespace cardminder::e2e {
namespace {

TEST(WindowTerminal, LargerWindowShowsTheScreenTopLeftInsideTheBorderColour) {
  VtermSession session({}, 30, 100);
  ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
  EXPECT_TRUE(session.shows(2, 34, "╔════════════╗"));
  EXPECT_TRUE(session.shows(9, 35, "MAIN MENU"));
  struct Place {
    int row, column;
  };
  // Just right of column 80, far right, just below row 25, and the far corner.
  for (const Place p : {Place{1, 81}, Place{12, 100}, Place{26, 1}, Place{30, 100}}) {
    EXPECT_TRUE(session.shows(p.row, p.column, " ")) << "(" << p.row << "," << p.column << ")";
    EXPECT_EQ(session.colours(p.row, p.column).background, 0)
        << "(" << p.row << "," << p.column << ") takes the border colour";
  }
}

TEST(WindowTerminal, TwentyFourRowsShowTheMenusRows2To25) {
  VtermSession session({}, ShortWindowRows, 80);
  ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
  // Window row r shows screen row r + 1: the frame of row 2 on top, the prompt line of
  // row 23 visible, and the entry's cursor where the window shows it.
  EXPECT_TRUE(session.shows(1, 34, "╔════════════╗")) << session.allRows();
  EXPECT_TRUE(session.shows(8, 35, "MAIN MENU"));
  EXPECT_TRUE(session.shows(22, 17, "Use keys F1 through F8 to select a function"));
  const std::string time = session.text(17, 67, 8);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(17, 67, 8) != time; })) << "the clock runs";
  session.send("x12");
  ASSERT_TRUE(session.waitUntil([&] { return session.shows(22, 68, "? 12") && session.cursorVisible(); }))
      << session.allRows();
  EXPECT_EQ(session.cursorRow(), 22);
  EXPECT_EQ(session.cursorColumn(), 72);
}

TEST(WindowTerminal, TwentyFourRowsShowAScrolledListingsRows1To24) {
  VtermSession session({}, ShortWindowRows, 80);
  ASSERT_TRUE(reachMainMenu(session));
  {
    // Enough names for the catalog listing to scroll its first rows away.
    std::ostringstream catalog;
    for (int n = 1; n <= 150; ++n) catalog << "NAME" << std::setw(3) << std::setfill('0') << n << "\r\n";
    testing::TempFolder::write(session.dataFolder() + "/data/A/index.key", catalog.str());
  }
  session.send("\033[18~");  // F7: Save
  // The drive question has an empty row 1: rows 2 to 25 again.
  ASSERT_TRUE(session.waitForText(2, 3, "Which Drive has your Data Disk ? ")) << session.allRows();
  session.send("a\r");
  // Window row r shows screen row r.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(21, 24, "Name of File to Save? ") && session.shows(23, 1, "NAME146") &&
           session.cursorRow() == 21 && session.cursorColumn() == 46;
  })) << session.allRows();
  EXPECT_TRUE(session.shows(1, 1, "NAME036       NAME037")) << session.allRows();
}

TEST(WindowTerminal, ResizesBothWaysAreFollowedAndKeysStillCount) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  session.resize(ShortWindowRows, 80);
  ASSERT_TRUE(session.waitUntil([&] { return session.shows(1, 34, "╔") && session.shows(8, 35, "MAIN MENU"); }))
      << session.allRows();
  session.resize(20, 70);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.row(1).find("Make this window at least 80 x 24 (now 70 x 20)") != std::string::npos;
  })) << session.allRows();
  EXPECT_EQ(session.row(2), std::string(70, ' ')) << "the notice is all the small window shows";
  session.send("x");   // ends the idle loop while nothing of the menu can be seen
  session.send("12");  // and goes into the entry
  session.pump(300ms);
  session.resize(ShortWindowRows, 80);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(8, 35, "MAIN MENU") && session.shows(22, 68, "? 12") && session.shows(1, 34, "╔");
  })) << session.allRows();
  session.resize(25, 80);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(9, 35, "MAIN MENU") && session.shows(23, 68, "? 12") && session.shows(2, 34, "╔");
  })) << session.allRows();
  EXPECT_TRUE(session.shows(18, 24, "F8 - Utilities"));
  EXPECT_TRUE(session.shows(1, 1, std::string(80, ' ')));
  EXPECT_EQ(session.cursorRow(), 23);
  EXPECT_EQ(session.cursorColumn(), 72);
}

TEST(WindowTerminal, CtrlZSuspendsAndRedrawsEverythingOnReturn) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  // Here the program runs in a session of its own, where the kernel lets a stop signal
  // pass unheeded, so the program comes straight back from its suspend.
  session.forgetScreen();
  const std::size_t before = session.output().size();
  session.send("\x1a");
  ASSERT_TRUE(session.waitUntil([&] { return session.shows(9, 35, "MAIN MENU") && session.shows(2, 34, "╔"); }))
      << "the whole menu must be drawn again\n"
      << session.allRows();
  EXPECT_TRUE(session.shows(18, 24, "F8 - Utilities"));
  EXPECT_NE(session.output().find("\033[?1049l", before), std::string::npos) << "the shell's screen was given back";
  EXPECT_TRUE(session.alternateScreen());
  // Ctrl-Z was no key: the idle loop still waits, and the next key ends it.
  EXPECT_TRUE(session.shows(23, 68, "  "));
  session.send("x");
  EXPECT_TRUE(session.waitForText(23, 68, "? "));
}

}  // namespace
}  // namespace cardminder::e2e
