// The main menu: its three entries (which differ in the soft keys they assign first), the
// screen with its running clock, the idle loop, the choice rules and the dispatch.
#pragma once

#include <array>
#include <string_view>

#include "screens/program.h"

namespace cardminder {

// F1 to F10 each type a blank, their digit (and a blank for F7 to F9) and Enter; F10 nothing.
inline constexpr std::array<std::string_view, 10> StandardSoftKeys = {
    " 1\r", " 2\r", " 3\r", " 4\r", " 5\r", " 6\r", " 7 \r", " 8 \r", " 9 \r", "",
};

Step enterMainMenuKeys1(Program& program);
Step enterMainMenuKeys9(Program& program);
Step enterMainMenu(Program& program);

void drawMenuClock(Console& console);

// The operation a menu choice of 1 to 8 hands control to.
Step menuChoiceStep(int choice);

}  // namespace cardminder
