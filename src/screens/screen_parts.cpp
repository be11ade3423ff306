// The dividers of the boxes and the idle wait for one key.
#include "screens/screen_parts.h"

#include "core/glyphs.h"

namespace cardminder {

// Only the left junction is positioned; the rest of the row follows from the cursor that each put
// moves on. The loop stops before `right`, leaving that column for the closing junction.
void drawDivider(Console& console, int row, int left, int right, DividerLine line) {
  const bool single = line == DividerLine::Single;
  console.moveTo(row, left);
  Screen& screen = console.screen();
  screen.put(single ? glyph::SingleTeeRight : glyph::TeeRight);
  for (int column = left + 1; column < right; ++column)
    screen.put(single ? glyph::SingleHorizontal : glyph::Horizontal);
  screen.put(single ? glyph::SingleTeeLeft : glyph::TeeLeft);
}

void drawConfirmationBox(Console& console, std::string_view question) {
  console.clearScreen();
  console.drawFrame(2, 34, 4, 49);
  console.printAt(3, 36, {question}, Ending::Stay);
}

// Each row needs its own moveTo, since writing a character moves the cursor along the row, not
// down.
void drawColumnDivider(Console& console, int column, int top, int bottom) {
  console.moveTo(top, column);
  console.screen().put(glyph::TeeDown);
  for (int row = top + 1; row < bottom; ++row) {
    console.moveTo(row, column);
    console.screen().put(glyph::Vertical);
  }
  console.moveTo(bottom, column);
  console.screen().put(glyph::TeeUp);
}

std::string idleUntilKey(Console& console, const std::function<void()>& whileIdle) {
  for (;;) {
    std::string key = console.pollKey();
    if (!key.empty()) return key;
    // Runs only after a poll found no key, and before the rest. An empty function is skipped, as
    // calling one would throw.
    if (whileIdle) whileIdle();
    console.idleRest();
  }
}

// With 0.5 to 3, an answer of 0.5 gives 1 and 2.6 gives 3, but 3.2 gives nothing although it would
// round to 3.
std::optional<int> menuChoice(float answer, float lowest, int highest) {
  if (answer >= lowest && answer <= static_cast<float>(highest)) return roundToWhole(answer);
  return std::nullopt;
}

}  // namespace cardminder
