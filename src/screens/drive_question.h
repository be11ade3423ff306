// The drive question and catalog listing that Load and Save share, and the catalog path
// both build from the data drive.
#pragma once

#include <string>
#include <string_view>

#include "screens/program.h"

namespace cardminder {

// Clears the screen, draws the drive box, asks for the drive (kept in DataDrive at once: the
// drive it names as a capital, or none) and goes on with showCatalog. False when the answer
// was refused.
bool askDataDrive(Program& program, std::string_view heading);

// The heading at (6,1), the check that DataDrive holds a drive and the catalog's names in
// 14-column zones from (8,1). False when it holds none.
bool showCatalog(Program& program, std::string_view heading);

// The path of a file on the data drive the agent chose: "B:index.key".
std::string dataDrivePath(const AppState& app, std::string_view fileName);

}  // namespace cardminder
