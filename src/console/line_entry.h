// The line editor behind readText, readNumber and readLine: one entry of at most 255
// characters typed at the cursor, wrapping across rows, ended by Enter.
#pragma once

#include <string>

namespace cardminder {

class Console;

// What an entry takes: every character the editor types, or only those that a card file
// gives back unchanged (a card's field entries refuse the others with a beep).
enum class EntryBytes { Any, CardField };

// Reads one entry starting at the console's cursor. After Enter a line end is written from
// the row the cursor stands on, so the cursor goes to column 1 of the row below that.
std::string editLine(Console& console, EntryBytes bytes);

}  // namespace cardminder
