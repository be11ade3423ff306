// The entry of a card's field where the agent types one in (adding cards, editing an
// item): only what a card file carries, and never a NAME that would end the card file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace cardminder {

// Shown when a NAME typed as exactly the end marker is refused.
inline constexpr std::string_view ReservedNameMessage = "ZZZ marks the end of the card file: type another name";

// Whole-line entry at `entry` after `prompt` (no "? "), refusing with a beep the bytes a
// card file cannot carry. With `reservedNameAt` given the text is a NAME: exactly the end
// marker is refused with ReservedNameMessage there, the typed text is blanked and the same
// entry is asked again at once; the message is blanked again once a NAME is taken, and
// the cursor is left where that entry left it.
std::string readCardField(Console& console, Position entry, std::string_view prompt,
                          std::optional<Position> reservedNameAt = std::nullopt);

}  // namespace cardminder
