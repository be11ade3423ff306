// The divider rows of the boxes and the idle wait for one key.
#include "screens/screen_parts.h"

#include "core/glyphs.h"

namespace cardminder {

void drawDivider(Console& console, int row, int left, int right, DividerLine line) {
  const bool single = line == DividerLine::Single;
  console.moveTo(row, left);
  Screen& screen = console.screen();
  screen.put(single ? glyph::SingleTeeRight : glyph::TeeRight);
  for (int column = left + 1; column < right; ++column) screen.put(single ? glyph::SingleHorizontal : glyph::Horizontal);
  screen.put(single ? glyph::SingleTeeLeft : glyph::TeeLeft);
}

std::string idleUntilKey(Console& console, const std::function<void()>& whileIdle) {
  for (;;) {
    std::string key = console.pollKey();
    if (!key.empty()) return key;
    if (whileIdle) whileIdle();
    console.idleRest();
  }
}

}  // namespace cardminder
