// The words agents write for the styles of a house, in groups of one style each ("ranch",
// "single level", "1 story"), and how a STYLE text stands to the style a listing asks for.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace cardminder {

struct StyleGroup {
  std::string_view name;                    // "ranch"
  std::span<const std::string_view> words;  // every way the group is written
};

// The groups, in the order help lists them.
std::span<const StyleGroup> styleGroups();

enum class StyleStand { Same, Other, Unknown };

// How `written` (one alternative of a STYLE field) stands to the style `asked`, letter case,
// dashes and blanks aside: Same when a word of a group of `asked` is in it, Other when it
// holds words of other groups only, Unknown when it holds no word of the table or `asked`
// holds none (a style the table does not know may be any). Texts in code page 437.
StyleStand styleStand(std::string_view asked, std::string_view written);

// The style a listing asks for, placed in the table once for the many STYLE texts it is
// held against: the groups its words are of.
struct AskedStyle {
  std::vector<std::size_t> groups;
};
AskedStyle askedStyle(std::string_view asked);
StyleStand styleStand(const AskedStyle& asked, std::string_view written);

}  // namespace cardminder
