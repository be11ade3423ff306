// The end of the program on F5: the confirmation, the QUIT demand while cards are in the
// store, and the closing screen that waits for one key before the program ends.
#pragma once

#include "screens/program.h"

namespace cardminder {

// QuitConfirmation: back to the menu through enterMainMenu unless the end is confirmed;
// a confirmed end shows the ClosingScreen and ends the program on the next key.
Step quitConfirmation(Program& program);

}  // namespace cardminder
