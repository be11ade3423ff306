// The import command: a card file made from a CSV file, written as Save writes one and
// added to its drive's catalog. A file that cannot become a card file changes nothing.
#pragma once

#include <ostream>

#include "app/options.h"
#include "platform/host_drives.h"

namespace cardminder {

// Returns the exit status: 0 when the card file was written, 1 (with the reason on `err`,
// naming the line and column of the CSV file where there is one) when it was not.
int runImport(const ImportRequest& request, HostDrives& drives, std::ostream& out, std::ostream& err);

}  // namespace cardminder
