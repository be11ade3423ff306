// The title screen, its banner table, the colour-monitor question and the empty store.
#include "screens/title.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/glyphs.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

constexpr int NoMark = 999;  // a banner table entry that places nothing
constexpr int BandRows = 9;

// The banner as it is seen: CARDMINDER in two bands of block letters, X for a mark.
struct BannerBand {
  int firstRow;
  int firstColumn;
  std::array<std::string_view, BandRows> picture;
};

constexpr std::array<BannerBand, 2> BannerBands = {{
    {2,
     5,
     {" XXXXX     XXX    XXXXXX   XXXXX", "XX   XX   XX XX   XX   XX  XX  XX", "XX       XX   XX  XX   XX  XX   XX",
      "XX       XX   XX  XX   XX  XX   XX", "XX       XXXXXXX  XXXXXX   XX   XX", "XX       XX   XX  XX  XX   XX   XX",
      "XX       XX   XX  XX   XX  XX   XX", "XX   XX  XX   XX  XX   XX  XX  XX", " XXXXX   XX   XX  XX   XX  XXXXX"}},
    {13,
     5,
     {"XX   XX  XXXXXX  XX   XX  XXXXX    XXXXXXX  XXXXXX", "XXX XXX    XX    XXX  XX  XX  XX   XX       XX   XX",
      "XXXXXXX    XX    XXXX XX  XX   XX  XX       XX   XX", "XX X XX    XX    XX XXXX  XX   XX  XX       XX   XX",
      "XX   XX    XX    XX  XXX  XX   XX  XXXXX    XXXXXX", "XX   XX    XX    XX   XX  XX   XX  XX       XX  XX",
      "XX   XX    XX    XX   XX  XX   XX  XX       XX   XX", "XX   XX    XX    XX   XX  XX  XX   XX       XX   XX",
      "XX   XX  XXXXXX  XX   XX  XXXXX    XXXXXXX  XX   XX"}},
}};

// Every row of a band takes as many numbers as its row with the most marks.
constexpr int rowWidth(const BannerBand& band) {
  int widest = 0;
  for (std::string_view row : band.picture) {
    int marks = 0;
    for (char c : row) marks += c == 'X' ? 1 : 0;
    widest = marks > widest ? marks : widest;
  }
  return widest;
}

constexpr std::size_t bannerTableLength() {
  std::size_t length = 0;
  for (const BannerBand& band : BannerBands) length += static_cast<std::size_t>(BandRows * rowWidth(band));
  return length;
}

// BannerTable: for each row of band 1 and then of band 2, the columns of its marks in
// ascending order, filled up to the band's row width with NoMark.
constexpr std::array<int, bannerTableLength()> makeBannerTable() {
  std::array<int, bannerTableLength()> table{};
  std::size_t next = 0;
  for (const BannerBand& band : BannerBands) {
    for (std::string_view row : band.picture) {
      const std::size_t rowEnd = next + static_cast<std::size_t>(rowWidth(band));
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == 'X') table[next++] = band.firstColumn + static_cast<int>(i);
      }
      while (next < rowEnd) table[next++] = NoMark;
    }
  }
  return table;
}

constexpr std::array<int, bannerTableLength()> BannerTable = makeBannerTable();
// Each band's row width, counted once when the program is built, not on every row drawn.
constexpr std::array<int, BannerBands.size()> BandWidths = {rowWidth(BannerBands[0]), rowWidth(BannerBands[1])};

// What the banner must keep clear of: the small frame and the version text.
constexpr Area OuterFrameInside{2, 2, 22, 79};
constexpr Area SmallFrame{4, 43, 8, 65};
constexpr int VersionRow = 18;
constexpr int VersionColumn = 61;
constexpr std::string_view VersionText = "Version 4.7";
constexpr Area Version{VersionRow, VersionColumn, VersionRow, VersionColumn + static_cast<int>(VersionText.size()) - 1};

// Reads the table as the drawing does: every mark inside the outer frame and clear of the
// small frame and the version, the columns of a row ascending, NoMark only at a row's end.
constexpr bool bannerKeepsClear() {
  std::size_t next = 0;
  for (const BannerBand& band : BannerBands) {
    for (int row = band.firstRow; row < band.firstRow + BandRows; ++row) {
      int previous = 0;
      for (int i = 0; i < rowWidth(band); ++i) {
        const int column = BannerTable[next++];
        if (column == NoMark) {
          previous = NoMark;
          continue;
        }
        if (previous >= column || !OuterFrameInside.holds(row, column)) return false;
        if (SmallFrame.holds(row, column) || Version.holds(row, column)) return false;
        previous = column;
      }
    }
  }
  return next == BannerTable.size();
}
static_assert(bannerKeepsClear(),
              "the banner must stay inside the outer frame, clear of the small frame and the version");

void putAt(Console& console, int row, int column, std::uint8_t code) {
  console.printAt(row, column, {std::string(1, static_cast<char>(code))}, Ending::Stay);
}

// The outer frame goes top row, bottom row, then the sides row by row. Past column 80 the
// cursor only moves to the next row: nothing here is written on rows 24 or 25.
void drawOuterFrame(Console& console) {
  constexpr int Bottom = 23;
  for (int row : {1, Bottom}) {
    putAt(console, row, 1, row == 1 ? glyph::TopLeft : glyph::BottomLeft);
    for (int column = 2; column < ScreenColumns; ++column) putAt(console, row, column, glyph::Horizontal);
    putAt(console, row, ScreenColumns, row == 1 ? glyph::TopRight : glyph::BottomRight);
  }
  for (int row = 2; row < Bottom; ++row) {
    putAt(console, row, 1, glyph::Vertical);
    putAt(console, row, ScreenColumns, glyph::Vertical);
  }
}

void drawBanner(Console& console) {
  std::size_t next = 0;
  for (std::size_t b = 0; b < BannerBands.size(); ++b) {
    const BannerBand& band = BannerBands[b];
    for (int row = band.firstRow; row < band.firstRow + BandRows; ++row) {
      for (int i = 0; i < BandWidths[b]; ++i) {
        const int column = BannerTable[next++];
        if (column != NoMark)
          console.printAt(row, column, {std::string(1, static_cast<char>(glyph::BlockLetter))}, Ending::LineEnd);
      }
    }
  }
}

}  // namespace

void colorMonitorQuestion(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.printAt(15, 10, {"Are you using a Color Monitor (Y/N) ?"}, Ending::Stay);
  const std::string answer = idleUntilKey(console);
  if (isYes(answer)) {
    program.app.monochrome = 0;
    program.app.letteringColor = 1;
    program.app.backgroundColor = 0;
    console.setColors(1, 0);
  } else {
    program.app.monochrome = 1;
  }
}

void showTitleScreen(Console& console) {
  // The soft-key line is never shown, so there is none to hide before the screen clears.
  console.clearScreen();
  drawOuterFrame(console);
  console.drawFrame(SmallFrame);
  drawBanner(console);
  console.printAt(VersionRow, VersionColumn, {VersionText}, Ending::LineEnd);
  waitForEnter(console, 24, 28, "Hit ENTER to Continue ");
}

Step titleScreen(Program& program) {
  showTitleScreen(program.console);
  colorMonitorQuestion(program);
  // MaxCards and the end marker in slot 0: the store holds no cards. The field labels
  // are built into the program.
  initialiseStore(program.store);
  return Step::MainMenuKeys1;
}

}  // namespace cardminder
