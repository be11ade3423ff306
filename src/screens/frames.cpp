// Frame dividers drawn with the double-line junction glyphs.
#include "screens/frames.h"

#include "core/glyphs.h"

namespace cardminder {

void drawRowDivider(Console& console, int row, int left, int right) {
  console.moveTo(row, left);
  console.screen().put(glyph::TeeRight);
  // Stops short of `right` so that the closing tee lands on the box's own side; the single moveTo
  // suffices because put() advances the cursor one column.
  for (int column = left + 1; column < right; ++column) console.screen().put(glyph::Horizontal);
  console.screen().put(glyph::TeeLeft);
}

void drawColumnDivider(Console& console, int column, int top, int bottom) {
  console.moveTo(top, column);
  console.screen().put(glyph::TeeDown);
  // put() advances along the row, not down, so each row needs its own moveTo; from 21 to 23 only
  // row 22 gets the plain vertical.
  for (int row = top + 1; row < bottom; ++row) {
    console.moveTo(row, column);
    console.screen().put(glyph::Vertical);
  }
  console.moveTo(bottom, column);
  console.screen().put(glyph::TeeUp);
}

}  // namespace cardminder
