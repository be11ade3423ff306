// The match command: the prospects, in every card file the drives' catalogs list (or in
// those named), whose fields fit a house for sale, one line a prospect. Nothing is written.
#pragma once

#include <ostream>

#include "app/options.h"
#include "core/host/drives.h"

namespace cardminder {

// Prints on `out`, in UTF-8, one line for each prospect whose fields fit every criterion
// of the listing, then, under a heading line, those where a criterion's field is blank or
// cannot be read; a prospect whose field asks for something else is left out. Each group
// is ranked by how many fields were read and fit, card files in the catalogs' order
// otherwise. A drive or card file that cannot be read is named on `err` and the rest are
// read. Returns the exit status: 0 when a prospect fits every criterion, 1 when none
// does, 2 when the lines could not be written.
int runMatch(const MatchRequest& request, Drives& drives, std::ostream& out, std::ostream& err);

}  // namespace cardminder
