// Outside text to the code page 437 text a card field holds: each character the code page
// lacks takes its nearest form, and the text is cut at a field's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cardminder {

// Outside text (UTF-8) folded to the code page 437 text a card field holds.
struct FoldedText {
  std::string text;     // code page 437 bytes, at most `limit` characters
  bool folded = false;  // some character had no code page 437 form and took its nearest one
  bool cut = false;     // the text was longer than `limit` characters and was cut
};

// A character code page 437 has is kept; curly and prime quotes become ' and ", the dashes
// -, the ellipsis ..., other blanks and the control characters a blank; a letter with a mark
// the code page lacks takes the same letter with the nearest mark it has, else the bare
// letter; anything else, and bytes that are not UTF-8, become ?. The codes a card file cannot
// carry (0, the line ends 10 and 13, the end mark 26) never come out: their glyphs become a
// blank. A caller that shows line breaks otherwise turns them into text first.
FoldedText foldToCardText(std::string_view utf8, std::size_t limit = 255);

}  // namespace cardminder
