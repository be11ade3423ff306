// The folding of outside text to code page 437 for a card field: the control characters
// and the codes a card file cannot carry as blanks, every other character the code page
// lacks as its nearest form, and ? where it has none.
#include "exchange/fold_text.h"

#include <optional>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/nearest_form.h"

namespace cardminder {
namespace {

// The codes below 32, which include tab, CR and LF, then DEL (0x7F) and the second control block
// up to 0x9F. A CR LF pair that gets this far counts as two controls and becomes two spaces;
// cardOfRow has already turned the line breaks inside its fields into " / ".
bool isControl(char32_t c) { return c < 32 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

FoldedText foldToCardText(std::string_view utf8, std::size_t limit) {
  FoldedText out;
  std::string text;
  text.reserve(utf8.size());
  const auto fold = [&](std::string_view with) {
    text += with;
    out.folded = true;
  };
  for (std::size_t at = 0; at < utf8.size();) {
    if (const auto c = static_cast<unsigned char>(utf8[at]); c >= 32 && c < 127) {  // most text is plain ASCII
      text += static_cast<char>(c);
      ++at;
      continue;
    }
    const std::optional<char32_t> codePoint = nextUtf8(utf8, at);
    if (!codePoint) {
      fold("?");
      continue;
    }
    if (isControl(*codePoint)) {
      fold(" ");
      continue;
    }
    if (const std::optional<std::uint8_t> code = cp437FromUnicode(*codePoint)) {
      // ◙, ♪ and → are the codes of LF, CR and the end mark, which a card file line cannot carry.
      if (cardFileCarries(static_cast<char>(*code))) {
        text += static_cast<char>(*code);
      } else {
        fold(" ");
      }
      continue;
    }
    const std::optional<std::string> form = nearestForm(*codePoint);
    fold(form ? *form : "?");
  }
  if (text.size() > limit) {
    text.resize(limit);
    out.cut = true;
  }
  out.text = std::move(text);
  return out;
}

}  // namespace cardminder
