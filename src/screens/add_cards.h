// Adding cards: one entry screen per card, sixteen whole-line fields, until a NAME is left
// empty or the card file is full.
#pragma once

#include "screens/program.h"

namespace cardminder {

// F1 on the main menu. Ends in the main menu through enterMainMenuKeys9.
Step addCards(Program& program);

// The free-memory line in the left part of the status box, at (22,7).
void showFreeMemory(Program& program);

}  // namespace cardminder
