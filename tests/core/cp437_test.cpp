// Code page 437 and UTF-8 both ways: each glyph is the one the host's own code page 437
// conversion gives (the control-code glyphs the ones the display shows), every code comes back
// from its glyph, and the UTF-8 reader takes what a strict reader takes and nothing else.
#include "core/cp437.h"

#include <iconv.h>

#include <gtest/gtest.h>

namespace cardminder {
namespace {

// One code page 437 byte as UTF-8, converted by the C library's iconv, which knows nothing of
// this program's table.
std::string hostCp437ToUtf8(std::uint8_t code) {
  const iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no CP437 conversion on this host)";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* inAt = in;
  char* outAt = out;
  std::size_t inLeft = sizeof in;
  std::size_t outLeft = sizeof out;
  const std::size_t converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return "(refused)";
  return std::string(out, outAt);
}

TEST(CodePage, PrintableGlyphsAreTheHostsCodePage437) {
  for (int code = 32; code <= 255; ++code) {
    if (code == 127) continue;  // the host converts it to the control character DEL
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(cp437ToUtf8(one), hostCp437ToUtf8(static_cast<std::uint8_t>(code))) << code;
  }
}

TEST(CodePage, ControlCodesShowTheDisplaysGlyphs) {
  std::string controls;
  for (int code = 1; code <= 31; ++code) controls += static_cast<char>(code);
  EXPECT_EQ(cp437ToUtf8(controls), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(cp437ToUtf8("\x7F"), "⌂");
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");
}

TEST(CodePage, EveryCodeComesBackFromItsGlyph) {
  for (int code = 1; code <= 255; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cp437FromUnicode(glyph), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code))) << code;
  }
  // Code 0 shows as a blank too; the blank goes back to 32.
  EXPECT_EQ(cp437FromUnicode(U' '), std::optional<std::uint8_t>(32));
}

TEST(CodePage, CharactersOutsideTheTableHaveNoCode) {
  for (const char32_t codePoint :
       {U'\u20AC', U'\u00C0', U'\u2603', U'\U0001F600', char32_t{0}, char32_t{9}, char32_t{127}}) {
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

// Every capital letter of the code page and its small letter, and the codes that have no
// small letter of their own there (ß, µ, the small letters without a capital, the signs)
// or are no letter at all.
TEST(CodePage, SmallLettersFoldEveryCapitalOfTheCodePage) {
  const std::string capitals =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\x9A\x90\x8E\x8F\x92\x99\xA5\xE4\xE8";  // Ç Ü É Ä Å Æ Ö Ñ Σ Φ
  const std::string smalls =
      "abcdefghijklmnopqrstuvwxyz\x87\x81\x82\x84\x86\x91\x94\xA4\xE5\xED";  // ç ü é ä å æ ö ñ σ φ
  EXPECT_EQ(smallLetters(capitals), smalls);
  EXPECT_EQ(smallLetters(smalls), smalls);
  std::string unchanged =
      std::string("\0", 1) + "@[`{09 ,\x83\x85\x98\xE1\xE2\xE3\xE6\xE9\xEA\xC9\xFF\x9B\xAE";  // â à ÿ ß Γ π µ Θ Ω ╔
  EXPECT_EQ(smallLetters(unchanged), unchanged);
  // Nothing else moves: each code is itself or one of the capitals above.
  for (int code = 1; code <= 255; ++code) {
    const std::string one(1, static_cast<char>(code));
    if (capitals.find(one) == std::string::npos) {
      EXPECT_EQ(smallLetters(one), one) << code;
    }
  }
}

TEST(CodePage, TextConvertsAsItsCharactersOneByOne) {
  std::string everyCode;
  for (int code = 1; code <= 255; ++code) everyCode += static_cast<char>(code);
  const std::string texts[] = {"",
                               "Smith, John",
                               "\x01",
                               "Caf\x82 \xC9\xCD\xBB",
                               "\xDB",
                               "a\x7F"
                               "b",
                               everyCode,
                               "ends plain \xB0\xB1\xB2 after glyphs"};
  for (const std::string& text : texts) {
    std::string oneByOne;
    for (char c : text) oneByOne += cp437ToUtf8(std::string(1, c));
    EXPECT_EQ(cp437ToUtf8(text), oneByOne) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace cardminder
