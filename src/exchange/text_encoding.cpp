// Windows-1252 and Latin-1 to and from UTF-8, and the names the --encoding option takes.
#include "exchange/text_encoding.h"

#include <array>

#include "core/cp437.h"

namespace cardminder {
namespace {

// Windows-1252's characters at 128 to 159 (Latin-1 has control codes there); 0 where the
// code page leaves a code unused.
constexpr std::array<char16_t, 32> Windows1252High = {
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178',
};

// Stands both for a byte Windows-1252 leaves undefined and for bytes that are not UTF-8;
// nearestWindows1252 turns it into "?".
constexpr char32_t Replacement = U'\uFFFD';

// Outside 0x80 to 0x9F a code is its own character; the rest are searched for in the table, where
// the euro sign at index 0 gives 0x80. The control characters U+0080 to U+009F are not in it and
// get no value.
std::optional<std::uint8_t> windows1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < Windows1252High.size(); ++i) {
    if (Windows1252High[i] != 0 && Windows1252High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// The nearest Windows-1252 form of a character it lacks: code page 437's lines and shades
// drawn with what an old spreadsheet shows.
char nearestWindows1252(char32_t c) {
  // Only the plain light, heavy and double lines keep their direction; corners, crossings and
  // every other character of the block become "+".
  if (c >= U'\u2500' && c <= U'\u257F') {
    if (c == U'\u2500' || c == U'\u2501' || c == U'\u2550') return '-';
    if (c == U'\u2502' || c == U'\u2503' || c == U'\u2551') return '|';
    return '+';
  }
  if (c >= U'\u2580' && c <= U'\u259F') return '#';
  return '?';
}

}  // namespace

std::optional<TextEncoding> textEncodingNamed(std::string_view name) {
  // Comparing a reduced spelling lets "ISO-8859-1" and "iso_8859_1" both arrive as "iso88591".
  // Auto has no name here, so "auto" gives no value.
  std::string plain;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    plain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (plain == "utf8") return TextEncoding::Utf8;
  if (plain == "windows1252" || plain == "cp1252") return TextEncoding::Windows1252;
  if (plain == "latin1" || plain == "iso88591") return TextEncoding::Latin1;
  if (plain == "utf16") return TextEncoding::Utf16;
  return std::nullopt;
}

bool isUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {  // most text is plain ASCII
      ++at;
      continue;
    }
    // nextUtf8 moves `at` past the character it reads, so the loop does not advance it here.
    if (!nextUtf8(bytes, at)) return false;
  }
  return true;
}

std::optional<char32_t> windows1252Character(std::uint8_t byte) {
  // Bytes outside the table's range are their own code points; 0x80 is taken off the others to
  // index it, so 0x85 reads entry 5, the ellipsis.
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t c = Windows1252High[byte - 0x80];
  if (c == 0) return std::nullopt;
  return c;
}

// Any encoding other than Latin1, Auto and Utf8 included, is read as Windows-1252, so the caller
// must have settled the encoding first.
std::string utf8FromSingleByte(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else if (encoding == TextEncoding::Latin1) {
      // A Latin-1 byte is its own code point: 0xE9 becomes U+00E9, two bytes in UTF-8.
      appendUtf8(out, byte);
    } else {
      appendUtf8(out, windows1252Character(byte).value_or(Replacement));
    }
  }
  return out;
}

Windows1252Text windows1252FromUtf8(std::string_view utf8) {
  Windows1252Text out;
  out.bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> c = nextUtf8(utf8, at);
    // Bytes that are not UTF-8 and characters the code page lacks both end up without a byte, and
    // so both set `folded` below.
    const std::optional<std::uint8_t> byte = c ? windows1252Byte(*c) : std::nullopt;
    if (byte) {
      out.bytes += static_cast<char>(*byte);
    } else {
      out.bytes += nearestWindows1252(c.value_or(Replacement));
      out.folded = true;
    }
  }
  return out;
}

}  // namespace cardminder
