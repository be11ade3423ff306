// Escaping and cutting of echoed text for messages.
#include "exchange/visible_text.h"

#include <algorithm>
#include <cstdint>

namespace cardminder {
namespace {

// The length of the UTF-8 sequence starting at `at` when it is a whole, shortest-form
// character that is no control; 0 otherwise.
std::size_t printableSequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead >= 32 && lead < 127) return 1;
  std::size_t length = 0;
  char32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  const bool c1Control = point >= 0x80 && point <= 0x9F;
  if (overlong || surrogate || c1Control || point > 0x10FFFF) return 0;
  return length;
}

void appendEscape(std::string& out, std::uint8_t byte) {
  constexpr std::string_view Digits = "0123456789abcdef";
  out += "\\x";
  out += Digits[byte >> 4];
  out += Digits[byte & 0x0F];
}

}  // namespace

std::string visibleText(std::string_view text, std::size_t width) {
  constexpr std::string_view Cut = "...";
  // Each piece is one character or one escape; `shown` counts the characters so far.
  std::string out;
  std::size_t shown = 0;
  std::size_t cutAt = 0;  // the length of `out` while it still left room for "..."
  const std::size_t room = width == std::string_view::npos || width < Cut.size() ? width : width - Cut.size();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = printableSequence(text, at);
    const std::size_t count = length == 0 ? 4 : 1;
    if (shown + count > width) {
      out.resize(cutAt);
      out += Cut;
      return out;
    }
    if (length == 0) {
      appendEscape(out, static_cast<std::uint8_t>(text[at]));
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
    shown += count;
    if (shown <= room) cutAt = out.size();
  }
  return out;
}

std::string visibleList(const std::vector<std::string>& names, std::size_t width) {
  std::string out;
  const std::size_t shown = std::min(names.size(), EchoedListLength);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += ", ";
    out += visibleText(names[i], width);
  }
  if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
  return out;
}

}  // namespace cardminder
