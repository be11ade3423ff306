// The search: the item number and the text on the search screen, the key column built
// from the chosen field, the scan for the next card whose key holds the text, and the
// no-match screen.
#pragma once

#include <optional>
#include <string_view>

#include "screens/program.h"

namespace cardminder {

// F2 on the main menu, and where the found-card screen's F2 and every delete lead. Ends in
// the main menu (item number 0), the found-card screen or the no-match screen.
Step searchScreen(Program& program);

// Draws the field list and asks for the item number. No value for 0 (leave for the main
// menu); otherwise the chosen field, copied into the key column for slots 0 to recordCount.
std::optional<CardField> buildSearchKeys(Program& program);

// Scans from nextScanSlot to recordCount: the first card whose key holds searchText
// becomes foundSlot and is shown; with none, the no-match screen.
Step scanForMatch(Program& program);

// True when `searchText` occurs in `key` byte for byte; an empty key never matches, an
// empty text matches every other key.
bool keyMatches(std::string_view key, std::string_view searchText);

Step noMatchScreen(Program& program);

// The field an item-number answer selects: from 0.5 up to but not including 16.5, rounded
// half away from zero; nothing for any other answer.
std::optional<CardField> selectedItem(float answer);

}  // namespace cardminder
