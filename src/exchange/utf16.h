// Text a Windows program saved as UTF-16 ("Unicode text"): told by its byte-order mark
// and turned into UTF-8, so the readers of imported files see one encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

enum class Utf16Order { LittleEndian, BigEndian };

struct Utf16Text {
  Utf16Order order = Utf16Order::LittleEndian;
  std::string utf8;                    // the text after the mark, as far as it is UTF-16
  std::optional<std::string> problem;  // set when it is not UTF-16 all through: what stops it
  int problemLine = 1;                 // the line of the text the problem stands on, from 1
};

// No value when the bytes do not start with a UTF-16 byte-order mark (FF FE or FE FF).
// Otherwise the text after the mark in UTF-8, or where and why it stops being UTF-16: an
// odd byte at the end, or half of a surrogate pair on its own.
std::optional<Utf16Text> utf8FromMarkedUtf16(std::string_view bytes);

// UTF-16 without a mark in the byte order given, read as utf8FromMarkedUtf16 reads the text
// after its mark.
Utf16Text utf8FromUtf16(std::string_view bytes, Utf16Order order);

// The byte order of unmarked UTF-16 text that starts with a character below U+0100 (a
// header's letter): big endian when its first byte is zero, else little endian, as Windows
// writes it.
Utf16Order likelyUtf16Order(std::string_view bytes);

}  // namespace cardminder
