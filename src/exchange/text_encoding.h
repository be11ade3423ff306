// The character encodings an imported CSV file may come in (UTF-8, Windows-1252, Latin-1,
// UTF-16) and the Windows-1252 text an older spreadsheet takes: each turned to and from UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

// Auto: a byte-order mark decides, else UTF-8 when the bytes are UTF-8, else Windows-1252.
enum class TextEncoding : std::uint8_t { Auto, Utf8, Windows1252, Latin1, Utf16 };

// "utf-8", "windows-1252" (or "cp1252"), "latin-1" (or "iso-8859-1"), "utf-16", letter
// case, hyphens and underscores aside; no value for any other name.
std::optional<TextEncoding> textEncodingNamed(std::string_view name);

// True when the bytes are UTF-8 all through.
bool isUtf8(std::string_view bytes);

// The character a Windows-1252 byte stands for; no value for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<char32_t> windows1252Character(std::uint8_t byte);

// Single-byte text (Windows-1252 or Latin-1) in UTF-8. A byte Windows-1252 leaves undefined
// becomes U+FFFD, which the folding to code page 437 turns into "?" and names.
std::string utf8FromSingleByte(std::string_view bytes, TextEncoding encoding);

// UTF-8 text as Windows-1252 bytes: a character the code page lacks takes its nearest form
// (a box-drawing line "-", "|" or "+", a shade "#", anything else "?").
struct Windows1252Text {
  std::string bytes;
  bool folded = false;  // some character took its nearest form
};
Windows1252Text windows1252FromUtf8(std::string_view utf8);

}  // namespace cardminder
