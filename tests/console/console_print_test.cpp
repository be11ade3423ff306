// Printing on the screen and the printer channel: the character rules, the fit test,
// print zones, number items, frames and the scroll of rows 1 to 24.
#include <gtest/gtest.h>

#include "core/program_end.h"
#include "support/console_fixture.h"
#include "support/text.h"

namespace cardminder {
namespace {

using testing::ConsoleFixture;

// One print from a given cursor position and the 1-based position where the cursor must stand
// afterwards. An endColumn of 81 is a marker rather than a real column, and the test converts it
// before comparing.
struct PlacementCase {
  const char* what;
  int row, column;
  std::vector<PrintItem> items;
  Ending ending;
  int endRow, endColumn;
};

TEST(ConsolePrint, CursorEndsWhereTheRulesPutIt) {
  // The fit test moves a text down only when it is too long for the rest of a row it does not
  // start: 10 characters at column 75 have 6 columns left, so they go to row 6 and end at column
  // 11. From column 1 there is no such move, so 90 characters put 80 on row 5 and 10 on row 6. A
  // zone as the last item also suppresses Ending::LineEnd, which is why those cases stay on row 7.
  const PlacementCase cases[] = {
      {"10 characters at (5,75) move to the next row first", 5, 75, {std::string(10, 'x')}, Ending::Stay, 6, 11},
      {"90 characters from column 1 run on into the next row", 5, 1, {std::string(90, 'x')}, Ending::Stay, 6, 11},
      {"a text that fits stays on the row", 5, 70, {std::string(11, 'x')}, Ending::Stay, 5, 81 - 0},
      {"a line end goes to column 1 of the next row", 3, 10, {"ab"}, Ending::LineEnd, 4, 1},
      {"zone from column 1 goes to 15", 7, 1, {PrintItem("a").zone()}, Ending::LineEnd, 7, 15},
      {"zone from a zone start moves to the following one", 7, 14, {PrintItem("a").zone()}, Ending::LineEnd, 7, 29},
      {"zone from column 43 moves to 57", 7, 42, {PrintItem("a").zone()}, Ending::Stay, 7, 57},
      {"zone from column 57 ends the line", 7, 56, {PrintItem("a").zone()}, Ending::Stay, 8, 1},
      {"an empty list with a line end writes only the line end", 9, 30, {}, Ending::LineEnd, 10, 1},
      {"a number prints with its sign position and a blank", 2, 1, {PrintItem::num(3)}, Ending::Stay, 2, 4},
      {"a number that does not fit moves to the next row", 2, 78, {PrintItem::num(-1234)}, Ending::Stay, 3, 7},
  };
  for (const PlacementCase& c : cases) {
    ConsoleFixture f;
    f.console.moveTo(c.row, c.column);
    f.console.printItems(c.items, c.ending);
    // Column 81 stands for "just after column 80 on the same row", which the cell model
    // writes as column 1 of the next row.
    const int expectRow = c.endColumn == 81 ? c.endRow + 1 : c.endRow;
    // For the 11 characters at (5,70), which fill columns 70 to 80, the expected position becomes
    // (6,1).
    const int expectColumn = c.endColumn == 81 ? 1 : c.endColumn;
    EXPECT_EQ(f.console.screen().row(), expectRow) << c.what;
    EXPECT_EQ(f.console.screen().column(), expectColumn) << c.what;
  }
}

TEST(ConsolePrint, TextsLandInTheCellsTheRulesGive) {
  ConsoleFixture f;
  f.console.printAt(5, 75, {"0123456789"}, Ending::Stay);
  EXPECT_EQ(f.text(5, 75, 6), "      ");
  EXPECT_EQ(f.text(6, 1, 10), "0123456789");

  // Zones are 14 columns wide, so "ab" and "cd" are each padded with 12 blanks and the number
  // starts at column 29, its minus sign taking the sign position.
  f.console.printAt(10, 1, {PrintItem("ab").zone(), PrintItem("cd").zone(), PrintItem::num(-0.5f)}, Ending::LineEnd);
  EXPECT_EQ(f.trimmed(10), "ab            cd            -.5");
}

TEST(ConsolePrint, LineEndOnTheLastRowsScrollsRowsOneTo24Only) {
  ConsoleFixture f;
  f.console.printAt(1, 1, {"top"}, Ending::Stay);
  f.console.printAt(24, 1, {"row 24"}, Ending::Stay);
  // This print must come last: its line end causes the scroll, which drops "top", lifts "row 24"
  // to row 23 and leaves row 25 alone.
  f.console.printAt(25, 1, {"row 25"}, Ending::LineEnd);
  EXPECT_EQ(f.trimmed(1), "");
  EXPECT_EQ(f.trimmed(23), "row 24");
  EXPECT_EQ(f.trimmed(24), "");
  EXPECT_EQ(f.trimmed(25), "row 25");
  EXPECT_EQ(f.console.screen().row(), 24);
  EXPECT_EQ(f.console.screen().column(), 1);
}

TEST(ConsolePrint, CharacterAtRow24Column80Scrolls) {
  ConsoleFixture f;
  f.console.printAt(2, 1, {"second"}, Ending::Stay);
  // The scroll comes with the write into column 80 itself, without waiting for a further
  // character, so the x is already on row 23 when checked.
  f.console.printAt(24, 80, {"x"}, Ending::Stay);
  EXPECT_EQ(f.trimmed(1), "second");
  EXPECT_EQ(f.text(23, 80, 1), "x");
  EXPECT_EQ(f.console.screen().row(), 24);
  EXPECT_EQ(f.console.screen().column(), 1);
}

TEST(ConsolePrint, FormFeedClearsAndBellBeepsWithoutWriting) {
  ConsoleFixture f;
  // The bell takes no cell, so "def" follows "abc" directly.
  f.console.printAt(3, 3, {"abc\adef"}, Ending::Stay);
  EXPECT_EQ(f.trimmed(3), "  abcdef");
  EXPECT_EQ(f.terminal.beeps(), 1);
  f.console.printItems({"\x0c"}, Ending::Stay);
  EXPECT_EQ(f.trimmed(3), "");
  EXPECT_EQ(f.console.screen().row(), 1);
}

TEST(ConsolePrint, FrameIsDrawnWithDoubleLinesAndLeavesTheCursorAfterIt) {
  ConsoleFixture f;
  // Both corners are inclusive: columns 34 to 47 make 14 cells, two for the sides and 12 between
  // them.
  f.console.drawFrame(2, 34, 4, 47);
  EXPECT_EQ(f.row(2).substr(0, 33), std::string(33, ' '));
  EXPECT_EQ(f.text(2, 34, 14), testing::joined({"\xC9", std::string(12, '\xCD'), "\xBB"}));
  EXPECT_EQ(f.text(3, 34, 14), testing::joined({"\xBA", std::string(12, ' '), "\xBA"}));
  EXPECT_EQ(f.text(4, 34, 14), testing::joined({"\xC8", std::string(12, '\xCD'), "\xBC"}));
  EXPECT_EQ(f.console.screen().row(), 4);
  EXPECT_EQ(f.console.screen().column(), 48);
}

TEST(ConsolePrint, MoveOutsideTheScreenIsAnIllegalFunctionCall) {
  const int positions[][2] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const auto& p : positions) {
    ConsoleFixture f;
    try {
      f.console.moveTo(p[0], p[1]);
      // Without this line a move that returns normally would pass unnoticed, since the other
      // checks run only in the handler.
      ADD_FAILURE() << "moveTo(" << p[0] << "," << p[1] << ") was accepted";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, EndKind::Fatal);
      EXPECT_EQ(end.message, "Illegal function call");
    }
  }
}

TEST(PrinterChannel, LinesEndInCrLfAndWrapAfter80Characters) {
  ConsoleFixture f;
  // The text starts at column 0, so no line end precedes it; it breaks after 80 characters and the
  // remaining 5 get the closing line end.
  f.console.printerLine({std::string(85, 'a')}, Ending::LineEnd);
  EXPECT_EQ(f.printer.bytes, std::string(80, 'a') + "\r\n" + std::string(5, 'a') + "\r\n");
  // The next line starts at the printer's column 0: a zone item fills the first zone.
  f.printer.bytes.clear();
  f.console.printerLine({PrintItem("b").zone(), "c"}, Ending::Stay);
  EXPECT_EQ(f.printer.bytes, "b" + std::string(13, ' ') + "c");
}

TEST(PrinterChannel, ControlCharactersPassWithoutMovingTheColumn) {
  ConsoleFixture f;
  f.console.printerLine({"\x0c", PrintItem("ab").zone(), PrintItem::num(12)}, Ending::Stay);
  // The literal is split because a hex escape takes every hex digit after it, and "a" and "b" are
  // hex digits.
  EXPECT_EQ(f.printer.bytes,
            "\x0c"
            "ab" +
                std::string(12, ' ') + " 12 ");
  // The column stands at 18: the next zone starts at column 29.
  f.printer.bytes.clear();
  // Clearing the captured bytes leaves the printer column at 18, so reaching the next zone takes
  // 10 blanks.
  f.console.printerLine({PrintItem("").zone(), "c"}, Ending::Stay);
  EXPECT_EQ(f.printer.bytes, std::string(10, ' ') + "c");
}

TEST(PrinterChannel, FitTestAndLastZoneUseThePrinterColumn) {
  ConsoleFixture f;
  f.console.printerLine({std::string(70, 'x')}, Ending::Stay);
  f.console.printerLine({std::string(11, 'y')}, Ending::Stay);  // 11 > 10 left: a line end first
  EXPECT_EQ(f.printer.bytes, std::string(70, 'x') + "\r\n" + std::string(11, 'y'));
  f.printer.bytes.clear();
  // The 11 characters already on the line and these 46 bring the column to 57 counted from 0. The
  // zone then ends the line, and being last it suppresses Ending::LineEnd, so only one CR LF is
  // sent.
  f.console.printerLine({std::string(46, 'z'), PrintItem("").zone()}, Ending::LineEnd);
  // From printer column 57 (1-based) on, the zone separator ends the line instead.
  EXPECT_EQ(f.printer.bytes, std::string(46, 'z') + "\r\n");
}

}  // namespace
}  // namespace cardminder
