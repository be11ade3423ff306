// The 256-entry glyph table of code page 437, control-code glyphs included.
#include "core/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace cardminder {
namespace {

constexpr std::array<char16_t, 32> Low = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Indexed by code minus 128, so code 0x82 is entry 2, U+00E9. Order is everything: a dropped entry
// would shift all that follow and leave a zero at the end.
constexpr std::array<char16_t, 128> High = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',  // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',  // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',  // A0
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',  // B0
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',  // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',  // D0
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',  // E0
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',  // F0
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// The way back from a glyph to its code, for every code point up to the last glyph of the
// table (U+266B); 0 where no code shows that glyph.
constexpr char32_t LastGlyph = U'\u266B';
const std::array<std::uint8_t, LastGlyph + 1>& codesByGlyph() {
  static const std::array<std::uint8_t, LastGlyph + 1> table = [] {
    std::array<std::uint8_t, LastGlyph + 1> codes{};
    // Starts at 1 because 0 in the table means that no code shows the glyph; the blank therefore
    // belongs to 32.
    for (int code = 1; code <= 255; ++code) {
      const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
      if (glyph <= LastGlyph) codes[glyph] = static_cast<std::uint8_t>(code);
    }
    return codes;
  }();
  return table;
}

// The small letter of a capital of the Latin and Greek alphabets, as Unicode has them.
char32_t smallLetterOf(char32_t glyph) {
  const bool latin =
      (glyph >= U'A' && glyph <= U'Z') || (glyph >= U'\u00C0' && glyph <= U'\u00DE' && glyph != U'\u00D7');
  const bool greek = glyph >= U'\u0391' && glyph <= U'\u03A9' && glyph != U'\u03A2';
  return latin || greek ? glyph + 0x20 : glyph;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return Low[code];
  // Must come before the ASCII case, which would return the control character DEL instead of a
  // glyph.
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return High[code - 128];
}

// Writes one to four bytes by the size of cp, without checking for surrogates or values past
// U+10FFFF. U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view codes) {
  std::string out;
  // The highest glyph, U+266B, takes three bytes, so the text never outgrows this.
  out.reserve(codes.size() * 3);
  // Codes 32 to 126 are their own UTF-8: most of a card's text goes across a run at a time.
  const auto plain = [](char c) { return c >= 32 && c < 127; };
  for (auto at = codes.begin(); at != codes.end();) {
    // Codes from 128 up fail the test whether char is signed or not; the run may be empty.
    const auto runEnd = std::find_if_not(at, codes.end(), plain);
    out.append(at, runEnd);
    if (runEnd == codes.end()) break;
    appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(*runEnd)));
    at = runEnd + 1;
  }
  return out;
}

}  // namespace cardminder

namespace cardminder {

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
  // Keeps the index inside the table, which ends at LastGlyph.
  if (codePoint > LastGlyph) return std::nullopt;
  const std::uint8_t code = codesByGlyph()[codePoint];
  if (code == 0) return std::nullopt;
  return code;
}

std::optional<std::string> cp437FromUtf8(std::string_view utf8) {
  std::string codes;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> codePoint = nextUtf8(utf8, at);
    const std::optional<std::uint8_t> code = codePoint ? cp437FromUnicode(*codePoint) : std::nullopt;
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
  }
  return codes;
}

namespace {

// Each code's small letter (the code itself where it has none): the one table behind every
// comparison letter case aside. And the other way, each small letter's capital (the code
// itself where no other code has it for its small letter): a capital has one small letter
// and a small letter at most one capital.
struct LetterTables {
  std::array<char, 256> small{};
  std::array<char, 256> capital{};
};

const LetterTables& letterTables() {
  static const LetterTables tables = [] {
    LetterTables made;
    for (int code = 0; code <= 255; ++code) {
      const std::optional<std::uint8_t> letter =
          cp437FromUnicode(smallLetterOf(cp437ToUnicode(static_cast<std::uint8_t>(code))));
      made.small[static_cast<std::size_t>(code)] = static_cast<char>(code > 0 && letter ? *letter : code);
      made.capital[static_cast<std::size_t>(code)] = static_cast<char>(code);
    }
    for (std::size_t code = 0; code < made.small.size(); ++code) {
      const auto small = static_cast<std::uint8_t>(made.small[code]);
      if (small != code) made.capital[small] = static_cast<char>(code);
    }
    return made;
  }();
  return tables;
}

const std::array<char, 256>& smallLetterTable() { return letterTables().small; }

char smallOf(const std::array<char, 256>& table, char code) { return table[static_cast<std::uint8_t>(code)]; }

}  // namespace

std::string smallLetters(std::string_view codes) {
  const std::array<char, 256>& table = smallLetterTable();
  std::string out(codes);
  for (char& c : out) c = smallOf(table, c);
  return out;
}

LetterCaseAsideSearch::LetterCaseAsideSearch(std::string_view text)
    : small_(smallLetters(text)), table_(smallLetterTable()) {
  if (small_.empty()) return;
  starts_.push_back(small_.front());
  const char capital = letterTables().capital[static_cast<std::uint8_t>(small_.front())];
  if (capital != small_.front()) starts_.push_back(capital);
}

std::size_t LetterCaseAsideSearch::in(std::string_view codes, std::size_t from) const {
  if (small_.empty()) return from <= codes.size() ? from : std::string_view::npos;
  if (codes.size() < small_.size() || from > codes.size() - small_.size()) return std::string_view::npos;
  // The text can start at `from` up to `last`; the bytes that can start it are looked for
  // with memchr, each on its own, and the nearest of them is compared.
  const std::size_t last = codes.size() - small_.size();
  const auto nextStart = [&codes, last](char start, std::size_t at) {
    if (at > last) return std::string_view::npos;
    const void* found = std::memchr(codes.data() + at, start, last + 1 - at);
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - codes.data());
  };
  std::array<std::size_t, 2> next;  // for each start, where it next stands
  for (std::size_t s = 0; s < starts_.size(); ++s) next[s] = nextStart(starts_[s], from);
  for (;;) {
    std::size_t nearest = 0;
    for (std::size_t s = 1; s < starts_.size(); ++s) {
      if (next[s] < next[nearest]) nearest = s;
    }
    const std::size_t at = next[nearest];
    if (at == std::string_view::npos) return at;
    std::size_t same = 1;
    while (same < small_.size() && smallOf(table_, codes[at + same]) == small_[same]) ++same;
    if (same == small_.size()) return at;
    next[nearest] = nextStart(starts_[nearest], at + 1);
  }
}

// The caller must ensure that at is below text.size(), as the first byte is read unchecked. On
// failure at has moved by just one byte, so a caller can carry on from there.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at++);
  if (lead < 0x80) return lead;
  std::size_t length = 0;
  char32_t codePoint = 0;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3;
    codePoint = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 0; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  // The shortest form only, and no surrogates: what a strict reader takes as UTF-8.
  constexpr std::array<char32_t, 4> Smallest = {0, 0x80, 0x800, 0x10000};
  // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below the 0x800 that three
  // bytes require.
  if (codePoint < Smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return codePoint;
}

std::string utf8Prefix(std::string_view text, std::size_t characters) {
  std::size_t counted = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    // Cuts where the first character too many begins, so the continuation bytes of the last one
    // kept stay with it: one character of "éa" is two bytes.
    if (startsCharacter && ++counted > characters) return std::string(text.substr(0, at));
  }
  return std::string(text);
}

}  // namespace cardminder
