// UTF-16 with its byte-order mark to UTF-8.
#include "exchange/utf16.h"

#include <cstdint>

#include "core/cp437.h"

namespace cardminder {

std::optional<Utf16Text> utf8FromMarkedUtf16(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  if (byte(0) == 0xFF && byte(1) == 0xFE) return utf8FromUtf16(bytes.substr(2), Utf16Order::LittleEndian);
  if (byte(0) == 0xFE && byte(1) == 0xFF) return utf8FromUtf16(bytes.substr(2), Utf16Order::BigEndian);
  return std::nullopt;
}

Utf16Order likelyUtf16Order(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0' ? Utf16Order::BigEndian : Utf16Order::LittleEndian;
}

Utf16Text utf8FromUtf16(std::string_view bytes, Utf16Order order) {
  const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  Utf16Text text;
  text.order = order;
  const bool little = text.order == Utf16Order::LittleEndian;
  const auto unit = [&](std::size_t at) -> char16_t {
    return static_cast<char16_t>(little ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1));
  };
  // The UTF-8 length first, so the text takes its room once (a large file is never held twice over).
  std::size_t length = 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const char16_t u = unit(at);
    length += u < 0x80 ? 1 : u < 0x800 ? 2 : (u >= 0xD800 && u <= 0xDFFF) ? 2 : 3;
  }
  text.utf8.reserve(length);
  char32_t previous = 0;
  std::size_t at = 0;
  const auto stop = [&](std::string why) {
    text.problem = std::move(why);
    return text;
  };
  for (; at + 1 < bytes.size(); at += 2) {
    char32_t codePoint = unit(at);
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return stop("half of a UTF-16 surrogate pair stands alone");
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      const char16_t low = at + 3 < bytes.size() ? unit(at + 2) : char16_t{0};
      if (low < 0xDC00 || low > 0xDFFF) return stop("half of a UTF-16 surrogate pair stands alone");
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    // Lines are counted as the CSV reader counts them: CR LF, a lone CR and a lone LF.
    if (codePoint == '\n' ? previous != '\r' : codePoint == '\r') ++text.problemLine;
    previous = codePoint;
    appendUtf8(text.utf8, codePoint);
  }
  if (at < bytes.size()) return stop("the UTF-16 text ends in half a character");
  return text;
}

}  // namespace cardminder
