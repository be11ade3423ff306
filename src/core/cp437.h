// The display's code page 437 glyphs as Unicode code points and as UTF-8, for the
// terminals and the screen dumps of scripted runs.
#pragma once

#include <cstdint>
#include <string>

namespace cardminder {

// The Unicode code point shown for a character code 0 to 255 (code 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);
// The same glyph as UTF-8 bytes, appended to `out`.
void appendUtf8(std::string& out, char32_t codePoint);
// A row of raw character codes as UTF-8 text.
std::string cp437ToUtf8(std::string_view codes);

}  // namespace cardminder
