// The found-card screen: the card in foundSlot with its six-function menu, and the edit
// and delete it offers; a delete closes the gap through the temporary card file.
#pragma once

#include "screens/program.h"

namespace cardminder {

// Clears the screen, draws the menu box and then the card from (2,1); goes on with the menu.
Step showFoundCard(Program& program);

// Sets nextScanSlot behind the card, draws the six menu lines and asks for the choice.
Step foundCardMenu(Program& program);

// F3: one item of the card replaced; the whole screen is drawn again.
Step editItem(Program& program);

// F4: true when the card was deleted (the store compacted); false when the answer declined,
// with the question and the typed choice blanked.
bool deleteCard(Program& program);

// Writes the store to the temporary card file and reads it back, so every card behind an
// emptied slot moves down one. On drives A to D it is cmtemp.$$$ there, left afterwards;
// with no drive chosen, a private temporary file of the host.
void compactStore(Program& program);

}  // namespace cardminder
