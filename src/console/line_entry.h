// The line editor behind readText, readNumber and readLine: one entry of at most 255
// characters typed at the cursor, wrapping across rows, ended by Enter.
#pragma once

#include <string>

namespace cardminder {

class Console;

// Reads one entry starting at the console's cursor. After Enter a line end is written from
// the entry's last row, so the cursor stands at column 1 of the row below it.
std::string editLine(Console& console);

}  // namespace cardminder
