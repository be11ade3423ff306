// The command line of a screen run read without the full parser, so a start touches none
// of its code; anything else is left to parseOptions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace cardminder {

// The result parseOptions gives, for a command line of only --data, --drive, --printer,
// --printer-encoding, --printer-timeout, --keys and --clock, each with its value (or none
// at all) that the options take; nothing for any other command line, or one in error, so
// its every message comes from the full parser.
std::optional<OptionsResult> parseScreenRunOptions(const std::vector<std::string>& args,
                                                   const Environment& environment);

}  // namespace cardminder
