// The cell model's character rules: line ends, the scroll of rows 1 to 24, clearing.
#include "core/screen.h"

#include <algorithm>

#include "core/glyphs.h"

namespace cardminder {

void Screen::put(std::uint8_t ch) {
  switch (ch) {
    case control::LineFeed:
    // Each code ends a line by itself, so a CR LF pair moves down two rows.
    case control::CarriageReturn: lineEnd(); return;
    case control::FormFeed: clear(); return;
    case control::Bell: return;  // the sound is the console's; it writes nothing
    default: putGlyph(ch);
  }
}

void Screen::putGlyph(std::uint8_t ch) {
  at(row_, column_) = Cell{ch, attr_};
  if (column_ < ScreenColumns) {
    ++column_;
  } else {
    // A glyph in column 80 wraps at once, so one drawn at row 24, column 80 already scrolls.
    lineEnd();
  }
}

bool Screen::lineEnd() {
  column_ = 1;
  // Row 25 counts too: the cursor goes back to row 24 and row 25 keeps its text.
  if (row_ >= ScrollBottom) {
    scrollUp();
    row_ = ScrollBottom;
    return true;
  }
  ++row_;
  return false;
}

void Screen::scrollUp() {
  // Cells 80 to 1919 move to 0 to 1839; copying forward is right because the target starts before
  // the source.
  std::copy(cells_.begin() + ScreenColumns, cells_.begin() + ScrollBottom * ScreenColumns, cells_.begin());
  std::fill(cells_.begin() + (ScrollBottom - 1) * ScreenColumns, cells_.begin() + ScrollBottom * ScreenColumns,
            Cell{' ', attr_});
}

void Screen::clear() {
  // Row 25 is blanked too, in the current attribute.
  cells_.fill(Cell{' ', attr_});
  row_ = 1;
  column_ = 1;
}

std::string Screen::rowBytes(int row) const {
  std::string text(ScreenColumns, ' ');
  for (int c = 1; c <= ScreenColumns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(at(row, c).ch);
  return text;
}

}  // namespace cardminder
