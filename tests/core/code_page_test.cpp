// Code page 437 and UTF-8 both ways: every code comes back from its glyph, and the UTF-8
// reader takes what a strict reader takes and nothing else.
#include "core/cp437.h"

#include <gtest/gtest.h>

namespace cardminder {
namespace {

TEST(CodePage, EveryCodeComesBackFromItsGlyph) {
  for (int code = 1; code <= 255; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cp437FromUnicode(glyph), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code))) << code;
  }
  // Code 0 shows as a blank too; the blank goes back to 32.
  EXPECT_EQ(cp437FromUnicode(U' '), std::optional<std::uint8_t>(32));
}

TEST(CodePage, CharactersOutsideTheTableHaveNoCode) {
  for (const char32_t codePoint : {U'\u20AC', U'\u00C0', U'\u2603', U'\U0001F600', char32_t{0}, char32_t{9}, char32_t{127}}) {
    EXPECT_EQ(cp437FromUnicode(codePoint), std::nullopt) << static_cast<unsigned>(codePoint);
  }
}

TEST(CodePage, Utf8ReaderTakesStrictUtf8Only) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> codePoint;
    std::size_t next;  // where the reader stands afterwards
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE2\x95\x94", U'\u2554', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\x80", std::nullopt, 1},              // a continuation byte alone
      {"\xC3", std::nullopt, 1},              // cut short
      {"\xE2\x95", std::nullopt, 1},          // cut short
      {"\xC3\x28", std::nullopt, 1},          // no continuation byte
      {"\xC0\xAF", std::nullopt, 1},          // overlong slash
      {"\xE0\x80\xAF", std::nullopt, 1},      // overlong slash
      {"\xED\xA0\x80", std::nullopt, 1},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 1},  // above U+10FFFF
      {"\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(nextUtf8(c.bytes, at), c.codePoint) << testing::PrintToString(c.bytes);
    EXPECT_EQ(at, c.next) << testing::PrintToString(c.bytes);
  }
}

TEST(CodePage, Utf8OfEveryGlyphReadsBack) {
  for (int code = 1; code <= 255; ++code) {
    const std::string utf8 = cp437ToUtf8(std::string(1, static_cast<char>(code)));
    std::size_t at = 0;
    EXPECT_EQ(nextUtf8(utf8, at), cp437ToUnicode(static_cast<std::uint8_t>(code))) << code;
    EXPECT_EQ(at, utf8.size()) << code;
  }
}

TEST(CodePage, TextConvertsAsItsCharactersOneByOne) {
  std::string everyCode;
  for (int code = 1; code <= 255; ++code) everyCode += static_cast<char>(code);
  const std::string texts[] = {"", "Smith, John", "\x01", "Caf\x82 \xC9\xCD\xBB", "\xDB", "a\x7F" "b", everyCode,
                               "ends plain \xB0\xB1\xB2 after glyphs"};
  for (const std::string& text : texts) {
    std::string oneByOne;
    for (char c : text) oneByOne += cp437ToUtf8(std::string(1, c));
    EXPECT_EQ(cp437ToUtf8(text), oneByOne) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace cardminder
