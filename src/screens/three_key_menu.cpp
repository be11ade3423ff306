// The three-function menu of the quick scan and the print-outs.
#include "screens/three_key_menu.h"

#include "core/glyphs.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

// Reads number answers until one selects a function 1 to `highest`: an answer below 0.5 or
// above `highest`, judged before rounding, is asked for again at the start of the next row.
int readFunctionChoice(Console& console, int highest) {
  for (;;) {
    if (const std::optional<int> choice = menuChoice(console.readNumber(""), 0.5F, highest)) return *choice;
  }
}

}  // namespace

Step runThreeKeyMenu(Program& program, const ThreeKeyMenu& menu) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(2, 25, 8, 56);
  drawDivider(console, 4, 25, 56);
  // The hint box's top edge runs across the title box's bottom; where the title box's
  // sides stand on it, they join it from above.
  console.drawFrame(8, 17, 10, 63);
  for (const int column : {25, 56}) {
    console.moveTo(8, column);
    console.screen().put(glyph::TeeUp);
  }
  console.printAt(3, menu.titleColumn, {menu.title}, Ending::Stay);
  for (int i = 0; i < 3; ++i) console.printAt(5 + i, 26, {menu.functions[static_cast<std::size_t>(i)]}, Ending::Stay);
  console.printAt(9, 18, {"Use keys F1 through F3 to select function"}, Ending::Stay);
  switch (readFunctionChoice(console, 3)) {
    case 1: menu.onF1(program); break;
    case 2: menu.onF2(program); break;
    default: break;
  }
  return Step::MainMenuKeys1;
}

}  // namespace cardminder
