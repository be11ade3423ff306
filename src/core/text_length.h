// The longest text the program holds: a typed entry, a card field, a line or item read
// from a text file. One limit, so what can be typed can be stored, saved and read back.
#pragma once

#include <cstddef>

namespace cardminder {

inline constexpr std::size_t MaxTextLength = 255;

}  // namespace cardminder
