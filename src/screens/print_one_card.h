// The print of the card the found-card screen shows: one full sheet on a page of its own,
// then back to that screen's function menu with the card still on the screen.
#pragma once

#include "screens/program.h"

namespace cardminder {

// Prints the card in foundSlot and returns to foundCardMenu.
Step printOneCard(Program& program);

}  // namespace cardminder
