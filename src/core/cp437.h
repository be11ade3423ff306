// The display's code page 437 glyphs as Unicode code points and as UTF-8, for the
// terminals, the screen dumps of scripted runs and the cards exported and imported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

// The Unicode code point shown for a character code 0 to 255 (code 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);
// The same glyph as UTF-8 bytes, appended to `out`.
void appendUtf8(std::string& out, char32_t codePoint);
// A row of raw character codes as UTF-8 text.
std::string cp437ToUtf8(std::string_view codes);

// The character code 1 to 255 whose glyph is `codePoint`, if there is one. The blank is
// 32 (code 0, which also shows as a blank, is never given back).
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

// UTF-8 text in code page 437, as the cards hold it; no value when the text is not UTF-8
// or a character has no form there (then no card can hold it).
std::optional<std::string> cp437FromUtf8(std::string_view utf8);

// The codes with every capital letter of code page 437 made small: A to Z, the accented
// capitals (É to é, Ñ to ñ, Ä to ä, ...) and the Greek capitals whose small letter the
// code page also has (Σ to σ, Φ to φ), so texts can be compared letter case aside.
std::string smallLetters(std::string_view codes);

// Looks for a text in codes letter case aside, as smallLetters makes them alike, without
// making a copy of the codes: the few codes that can start the text are looked for first.
class LetterCaseAsideSearch {
 public:
  explicit LetterCaseAsideSearch(std::string_view text);

  // Where the text first stands in `codes` at `from` or after; npos when it does not. The
  // empty text stands everywhere.
  std::size_t in(std::string_view codes, std::size_t from = 0) const;
  bool heldBy(std::string_view codes) const { return in(codes) != std::string_view::npos; }

 private:
  std::string small_;                   // the text made small
  const std::array<char, 256>& table_;  // each code's small letter
  std::string starts_;                  // the codes whose small letter is the text's first: itself, and its capital
};

// The UTF-8 character that starts at `at`, moving `at` past it; no value (and `at` past
// the first byte) for bytes that are not UTF-8: a stray or missing continuation byte, an
// overlong form, a surrogate or a code point above U+10FFFF.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at);

// The first `characters` characters of a UTF-8 text (a byte that does not continue a
// character counts as one), never cutting a character in two.
std::string utf8Prefix(std::string_view text, std::size_t characters);

}  // namespace cardminder
