// The menu the quick scan and the print-outs share: a title box with a divider under the
// title, standing on a wider box that holds the hint line, and the choice of F1 to F3.
#pragma once

#include <array>
#include <string_view>

#include "screens/program.h"

namespace cardminder {

struct ThreeKeyMenu {
  int titleColumn;  // where the title starts on row 3
  std::string_view title;
  std::array<std::string_view, 3> functions;  // rows 5 to 7 from column 26
  void (*onF1)(Program&);                     // F3 returns at once
  void (*onF2)(Program&);
};

// Clears the screen, draws the menu, reads the choice and runs it; then, and at F3 at
// once, back to the main menu with the standard soft keys.
Step runThreeKeyMenu(Program& program, const ThreeKeyMenu& menu);

}  // namespace cardminder
