// Load (F6): choose the drive, see its catalog, name a listed card file and read it into
// the store; its name becomes the work file the main menu shows.
#pragma once

#include <string_view>

#include "screens/program.h"

namespace cardminder {

inline constexpr std::string_view LoadHeading = "The Following Files were found:";

Step loadCardFile(Program& program);

}  // namespace cardminder
