// Text from outside the program (a name, a CSV header, a field, a path) made safe to put
// in a message for a terminal: nothing in it can act as a control sequence, and it is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {

// How many characters of one echoed text a message line shows.
inline constexpr std::size_t EchoedNameWidth = 60;
inline constexpr std::size_t EchoedPathWidth = 120;

// `text` with every control character (bytes 0 to 31 and 127, and U+0080 to U+009F) and
// every byte that is not part of UTF-8 text shown as a \xNN escape of its bytes, cut to
// `width` characters (an escape counts as its four) with "..." at the end when it is
// longer. Printable UTF-8 characters, backslashes included, stay as they are.
std::string visibleText(std::string_view text, std::size_t width = std::string_view::npos);

// How many names of a list a message line shows before "and N more".
inline constexpr std::size_t EchoedListLength = 8;

// The names as one visible text for a message: each through visibleText cut to `width`,
// parted by ", ", the first EchoedListLength of them and then "and N more" for the rest
// ("EMAIL, ORG, PHOTO and 3 more"). Its length is bounded whatever the names are (names
// already cut as visibleText cuts may pass npos).
std::string visibleList(const std::vector<std::string>& names, std::size_t width = EchoedNameWidth);

}  // namespace cardminder
