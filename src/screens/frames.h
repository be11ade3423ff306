// Frame pieces the screens draw beside the console's plain double-line box: the divider
// row that joins a box's two sides.
#pragma once

#include "console/console.h"
#include "core/glyphs.h"

namespace cardminder {

// A double-line divider on `row` from column `left` to `right`, joining the box's sides.
inline void drawDivider(Console& console, int row, int left, int right) {
  console.moveTo(row, left);
  console.screen().put(glyph::TeeRight);
  for (int column = left + 1; column < right; ++column) console.screen().put(glyph::Horizontal);
  console.screen().put(glyph::TeeLeft);
}

}  // namespace cardminder
