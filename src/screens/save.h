// Save (F7): choose the drive, see its catalog, name the card file; a listed name is
// overwritten only after a Y/N question (or merged with when it changed on disk), a new one
// is added to the catalog.
#pragma once

#include <string_view>

#include "core/disk_merge.h"
#include "screens/program.h"

namespace cardminder {

inline constexpr std::string_view SaveHeading = "The Following Already Exist:";

// A card file changed on disk since it was loaded is merged with through `merge`.
Step saveCardFile(Program& program, MergeWithDisk merge);

// Asks for the name until the card file has been written under one.
void askSaveName(Program& program, MergeWithDisk merge);

}  // namespace cardminder
