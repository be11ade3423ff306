// Save (F7): choose the drive, see its catalog, name the card file; a listed name is
// overwritten only after a Y/N question, a new one is added to the catalog.
#pragma once

#include <string_view>

#include "screens/program.h"

namespace cardminder {

inline constexpr std::string_view SaveHeading = "The Following Already Exist:";

Step saveCardFile(Program& program);

// Asks for the name until the card file has been written under one.
void askSaveName(Program& program);

}  // namespace cardminder
