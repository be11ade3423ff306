// The one end path of every run, the program's and a test's alike: the open print job
// closed, the closing lines on the screen, the terminal given back, the words on standard
// error and the exit status.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "app/rescue.h"
#include "core/program_end.h"
#include "screens/program.h"

namespace cardminder {

// An abnormal end (fatal error, Break, a signal) with changed cards in memory first writes
// them to the rescue site. `giveTerminalBack` runs once the screen shows the end and before
// anything goes to `err` (a real terminal must be restored first, or the words would be
// drawn over).
int endOfRun(Program& program, const ProgramEnd& end, const RescueSite& rescueSite,
             const std::function<void()>& giveTerminalBack, std::ostream& err);

// "cardminder: the print-outs were added to the end of FILE ...": said once, at the end of a
// run that printed to the default target, a file that no option or variable chose.
void sayWherePrintOutsWent(const std::string& file, std::ostream& err);

}  // namespace cardminder
