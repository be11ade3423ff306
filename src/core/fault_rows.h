// The rows a fault's reason takes on the fault screen: the host's own words first, then
// the file or device, shortened in its middle so that the words are never cut off.
#pragma once

#include <string>
#include <vector>

#include "core/program_end.h"

namespace cardminder {

// At most `rows` rows of at most `width` characters: the reason, " - " and the place, broken
// at a blank where one is near; the place loses its middle to "..." where the whole does
// not fit. An end with only a detail shows the detail the same way.
std::vector<std::string> faultReasonRows(const ProgramEnd& fault, std::size_t width, std::size_t rows);

}  // namespace cardminder
