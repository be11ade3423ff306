// The step loop: the table from each step to its screen procedure, and the loop that runs
// them until the program ends.
#pragma once

#include <optional>

#include "core/program_end.h"
#include "screens/program.h"

namespace cardminder {

// The procedure behind a step; operations not built yet lead back to the menu.
StepProcedure stepProcedure(Step step);

// Runs steps from `first` until the program ends, and gives how it ended. A fault of the
// host shows the fault screen and goes on with the main menu; any other exception that
// escapes a step ends the program as a fatal end. A test may stop
// the loop before `until` would run: then nothing is given. `stepsRun` counts the steps.
std::optional<ProgramEnd> runProgram(Program& program, Step first, std::optional<Step> until = std::nullopt,
                                     int* stepsRun = nullptr);

}  // namespace cardminder
