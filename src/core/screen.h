// The 80x25 cell model of the display: characters with colour attributes, the cursor,
// the line end with its scroll of rows 1 to 24, and clearing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cardminder {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScrollBottom = 24;  // rows 1 to 24 scroll, row 25 stays

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // blink*128 + background*16 + foreground
  bool operator==(const Cell&) const = default;
};

// An attribute from the console's colour numbers: foreground 0 to 31 (16 and up blink),
// background 0 to 15 (shown as background modulo 8).
constexpr std::uint8_t makeAttr(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | ((background % 8) << 4) | (foreground % 16));
}

// A place on the screen: row 1 to 25, column 1 to 80.
struct Position {
  int row;
  int column;
};

// A rectangle of the screen, its edges included.
struct Area {
  int top, left, bottom, right;
  constexpr bool holds(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

class Screen {
 public:
  Screen() { clear(); }

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Cell& at(int row, int column) { return cells_[index(row, column)]; }

  int row() const { return row_; }
  int column() const { return column_; }
  void setCursor(int row, int column) {
    row_ = row;
    column_ = column;
  }

  std::uint8_t attr() const { return attr_; }
  void setAttr(std::uint8_t attr) { attr_ = attr; }
  int border() const { return border_; }
  void setBorder(int border) { border_ = border; }

  // Every character the console writes goes through here: CR and LF are line ends, form
  // feed clears the screen, bell writes nothing (the caller beeps), and any other code is
  // drawn at the cursor, which moves right; past column 80 a line end follows.
  void put(std::uint8_t ch);
  void putText(std::string_view text) {
    for (char c : text) put(static_cast<std::uint8_t>(c));
  }
  // Draws a glyph at the cursor without interpreting it, and moves on as put() does.
  void putGlyph(std::uint8_t ch);
  // Cursor to column 1 of the next row; on row 24 or 25, rows 1 to 24 scroll up instead.
  // Gives true when the screen scrolled.
  bool lineEnd();
  void clear();
  void scrollUp();

  // Row `row` as text, one byte per column (the raw character codes).
  std::string rowBytes(int row) const;

 private:
  static constexpr int index(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }

  std::array<Cell, ScreenRows * ScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attr_ = 0x07;
  int border_ = 0;
};

}  // namespace cardminder
