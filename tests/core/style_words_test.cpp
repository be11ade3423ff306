// The style table: how a STYLE text stands to the style a listing asks for, as a table of
// (asked, written, stand), across the words of each group, letter case, dashes and blanks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/style_words.h"

namespace cardminder {
namespace {

constexpr StyleStand Same = StyleStand::Same;
constexpr StyleStand Other = StyleStand::Other;
constexpr StyleStand Unknown = StyleStand::Unknown;

TEST(StyleWords, AStyleOfTheAskedGroupIsTheSameOneOfAnotherIsOtherTheRestUnknown) {
  const struct {
    const char* asked;
    const char* written;
    StyleStand stand;
  } cases[] = {
      {"ranch", "Single level", Same},
      {"ranch", "1 story", Same},
      {"ranch", "ONE STORY", Same},
      {"ranch", "single-story home", Same},
      {"ranch", "Rambler", Same},
      {"ranch", "rancher w/ basement", Same},
      {"ranch", "one   level", Same},
      {"ranch", "1 storey", Same},
      {"single level", "Ranch", Same},
      {"1-story", "daylight ranch", Same},
      {"ranch", "2 story", Other},
      {"ranch", "2-Story", Other},
      {"ranch", "two stories", Other},
      {"ranch", "tri-level", Other},
      {"ranch", "condo", Other},
      {"ranch", "1 1/2 story", Other},  // not "2 story": the fraction is one word
      {"ranch", "1.5 story", Other},
      {"two story", "2-story", Same},
      {"2 story", "Two Story", Same},
      {"2 story", "1 story", Other},
      {"split level", "Split", Same},
      {"split", "bi-level", Same},
      {"tri level", "Split-Level", Same},
      {"split level", "Ranch", Other},
      {"condo", "Townhouse", Same},
      {"townhome", "condominium", Same},
      {"town house", "Condo", Same},
      {"condo", "duplex", Other},
      {"cape cod", "1 1/2 story", Same},
      {"ranch", "ranch townhouse", Same},  // in two groups, one of them the asked one's
      {"2 story", "ranch townhouse", Other},
      {"ranch", "Colonial", Unknown},  // the table does not place it: to check
      {"ranch", "", Unknown},
      {"ranch", "story", Unknown},
      {"ranch", "ranchette", Unknown},  // a word of the table only as a whole word
      {"colonial", "Ranch", Unknown},   // nor the asked one
      {"tudor", "Tudor", Unknown},      // the field's own words decide that it fits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(styleStand(c.asked, c.written), c.stand) << "'" << c.asked << "' and '" << c.written << "'";
  }
}

TEST(StyleWords, EveryWordOfAGroupIsItsGroupAndNoOther) {
  std::set<std::string> seen;
  for (const StyleGroup& group : styleGroups()) {
    ASSERT_FALSE(group.words.empty()) << group.name;
    for (const std::string_view word : group.words) {
      EXPECT_TRUE(seen.insert(std::string(word)).second) << "'" << word << "' is in two groups";
      EXPECT_EQ(styleStand(group.name, word), StyleStand::Same) << "'" << word << "' of " << group.name;
      for (const StyleGroup& other : styleGroups()) {
        if (other.name == group.name) continue;
        EXPECT_NE(styleStand(other.words.front(), word), StyleStand::Same) << "'" << word << "' of " << other.name;
      }
    }
  }
}

}  // namespace
}  // namespace cardminder
