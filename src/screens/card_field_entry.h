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
// Shown when an edit would leave a card without a NAME, which the card file has no place for.
inline constexpr std::string_view EmptyNameMessage = "A card without a NAME is lost at Save: type a name";

// What an empty NAME means: at Add it ends the entry of cards; at an edit it would leave
// a card that the next Save drops, so it is refused.
enum class EmptyName { EndsEntry, Refused };

// Where the refusals of a NAME are shown, and whether an empty one is among them.
struct NameRules {
  Position messageAt;
  EmptyName empty = EmptyName::EndsEntry;
};

// Whole-line entry at `entry` after `prompt` (no "? "), refusing with a beep the bytes a
// card file cannot carry. With `name` given the text is a NAME: exactly the end marker
// (and, where the rules say so, an empty line) is refused with its message at
// `name->messageAt`, the typed text is blanked and the same entry is asked again at once;
// the message is blanked again once a NAME is taken, and the cursor is left where that
// entry left it.
std::string readCardField(Console& console, Position entry, std::string_view prompt,
                          std::optional<NameRules> name = std::nullopt);

}  // namespace cardminder
