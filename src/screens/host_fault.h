// The fault screen: a disk or printer fault met by an operation is shown where the
// program's fatal message would stand, with its reason, and the main menu comes back.
#pragma once

#include <string_view>

#include "core/program_end.h"
#include "screens/program.h"

namespace cardminder {

// From the cursor on: a line end, the message, " at address " and the location (the
// words a fatal end shows), the plain-words reason on the row below, and a wait for Enter
// ("Hit ENTER to Continue"). A print run the fault cut short is closed first. Gives the
// main menu.
Step showHostFault(Program& program, const ProgramEnd& fault);

// A one-line notice at the cursor and the same wait for Enter on the row below.
void showNotice(Console& console, std::string_view notice);

}  // namespace cardminder
