// Text helpers the tests share: the lines of a text, and one text from several parts.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder::testing {

// The lines of `text`, split at each line feed; a line feed at the very end starts no
// further line.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The parts one after another. Appended into one string: GCC 12 at -O3 warns (-Wrestrict)
// on a literal + temporary string, which the test data would otherwise be built from.
inline std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace cardminder::testing
