// Text as a Windows program saves "Unicode text", for the tests of the import: UTF-16 in
// either byte order, with its byte-order mark or without.
#pragma once

#include <string>
#include <string_view>

#include "core/cp437.h"

namespace cardminder::testing {

inline std::string utf16(std::string_view utf8, bool littleEndian, bool marked = true) {
  std::string out = marked ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += littleEndian ? low : high;
    out += littleEndian ? high : low;
  };
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = *nextUtf8(utf8, at);
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace cardminder::testing
