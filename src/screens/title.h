// The start of the program: the title screen with the block-letter banner and the
// version, the colour-monitor question, the empty store, then the main menu.
#pragma once

#include "screens/program.h"

namespace cardminder {

// TitleScreen: runs once at the start and hands on to enterMainMenuKeys1.
Step titleScreen(Program& program);

// The title screen in the colours the console starts with, and the wait at its prompt for
// any number or an empty answer; the answer's line end on row 24 scrolls the screen.
void showTitleScreen(Console& console);

// ColorMonitorQuestion: one key, no Enter. Y or y means a colour monitor (blue lettering
// on black from here on); any other key leaves the console's grey on black.
void colorMonitorQuestion(Program& program);

}  // namespace cardminder
