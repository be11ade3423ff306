// The utilities screen on F8: background and lettering colours on a colour monitor, the
// time and the date of the program's clock, with its own running date and time box.
#pragma once

#include "screens/program.h"

namespace cardminder {

// UtilitiesMenu: every finished or refused action draws the screen afresh; F5 goes back
// through enterMainMenu.
Step utilitiesMenu(Program& program);

}  // namespace cardminder
