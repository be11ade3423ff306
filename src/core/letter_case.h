// Letter case of ASCII text: capitals for small letters, and texts compared letter case
// aside (file names on a drive, vCard property and parameter words).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cardminder {

// The capital of a small ASCII letter; every other byte as it is.
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with its small ASCII letters as capitals.
inline std::string upperAsciiText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

// The two texts are the same when ASCII letter case is set aside; other bytes must match.
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// True when `text` ends with `end`, ASCII letter case set aside (".VCF" ends "a.vcf").
constexpr bool endsIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && sameIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace cardminder
