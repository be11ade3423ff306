// The style table: each group's words as agents write them, and the lookup of a text's
// groups by its words (small letters, dashes as blanks, "stories" as "story").
#include "core/style_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/cp437.h"

namespace cardminder {
namespace {

constexpr std::array<std::string_view, 13> Ranch = {
    "ranch",     "rancher", "rambler",      "single level", "single story", "one story",     "1 story",
    "one level", "1 level", "single floor", "one floor",    "1 floor",      "daylight ranch"};
constexpr std::array<std::string_view, 5> StoryAndAHalf = {"1.5 story", "1 1/2 story", "one and a half story",
                                                           "cape cod", "cape"};
constexpr std::array<std::string_view, 2> TwoStory = {"two story", "2 story"};
constexpr std::array<std::string_view, 10> SplitLevel = {"split level", "split",     "tri level",   "trilevel",
                                                         "bi level",    "bilevel",   "split entry", "split foyer",
                                                         "multi level", "multilevel"};
constexpr std::array<std::string_view, 8> CondoAndTownhouse = {"condo",      "condominium", "townhouse", "townhome",
                                                               "town house", "town home",   "row house", "rowhouse"};
constexpr std::array<std::string_view, 5> Manufactured = {"manufactured", "mobile", "modular", "double wide",
                                                          "single wide"};
constexpr std::array<std::string_view, 6> MultiFamily = {"duplex", "triplex",      "fourplex",
                                                         "4 plex", "multi family", "multifamily"};

constexpr std::array<StyleGroup, 7> Groups = {{
    {"ranch", Ranch},
    {"1 1/2 story", StoryAndAHalf},
    {"two story", TwoStory},
    {"split level", SplitLevel},
    {"condo and townhouse", CondoAndTownhouse},
    {"manufactured", Manufactured},
    {"multi-family", MultiFamily},
}};

bool isWordCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || code >= 128;
}

// The words of a text in small letters, a point or slash between digits kept ("1.5",
// "1/2"), every other sign a break; the forms of "story" as "story".
std::vector<std::string> wordsOf(std::string_view text) {
  const std::string small = smallLetters(text);
  std::vector<std::string> words;
  std::string word;
  const auto end = [&] {
    if (word == "stories" || word == "storey" || word == "storeys") word = "story";
    if (word == "levels") word = "level";
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (std::size_t at = 0; at < small.size(); ++at) {
    const char c = small[at];
    const bool inNumber = (c == '.' || c == '/') && !word.empty() && word.back() >= '0' && word.back() <= '9' &&
                          at + 1 < small.size() && small[at + 1] >= '0' && small[at + 1] <= '9';
    if (isWordCharacter(c) || inNumber) {
      word.push_back(c);
    } else {
      end();
    }
  }
  end();
  return words;
}

bool holdsWords(const std::vector<std::string>& text, const std::vector<std::string>& phrase) {
  return std::search(text.begin(), text.end(), phrase.begin(), phrase.end()) != text.end();
}

using Phrase = std::vector<std::string>;

// The table's phrases as words, each group's in its order: split once, as a match asks the
// table of every card it reads.
const std::vector<std::vector<Phrase>>& groupPhrases() {
  static const std::vector<std::vector<Phrase>> phrases = [] {
    std::vector<std::vector<Phrase>> groups;
    for (const StyleGroup& group : Groups) {
      std::vector<Phrase>& each = groups.emplace_back();
      for (const std::string_view phrase : group.words) each.push_back(wordsOf(phrase));
    }
    return groups;
  }();
  return phrases;
}

// The groups whose words the text holds, as a set of group numbers.
std::vector<std::size_t> groupsOf(std::string_view text) {
  const std::vector<std::string> words = wordsOf(text);
  std::vector<std::size_t> found;
  const std::vector<std::vector<Phrase>>& phrases = groupPhrases();
  for (std::size_t g = 0; g < phrases.size(); ++g) {
    const bool holds = std::any_of(phrases[g].begin(), phrases[g].end(),
                                   [&words](const Phrase& phrase) { return holdsWords(words, phrase); });
    if (holds) found.push_back(g);
  }
  return found;
}

}  // namespace

std::span<const StyleGroup> styleGroups() { return Groups; }

AskedStyle askedStyle(std::string_view asked) { return {groupsOf(asked)}; }

StyleStand styleStand(const AskedStyle& asked, std::string_view written) {
  const std::vector<std::size_t> writtenGroups = groupsOf(written);
  if (writtenGroups.empty()) return StyleStand::Unknown;
  const std::vector<std::size_t>& askedGroups = asked.groups;
  // A style the table does not know may be any of its groups: nothing contradicts it.
  if (askedGroups.empty()) return StyleStand::Unknown;
  const bool shared = std::any_of(writtenGroups.begin(), writtenGroups.end(), [&askedGroups](std::size_t g) {
    return std::find(askedGroups.begin(), askedGroups.end(), g) != askedGroups.end();
  });
  return shared ? StyleStand::Same : StyleStand::Other;
}

StyleStand styleStand(std::string_view asked, std::string_view written) {
  return styleStand(askedStyle(asked), written);
}

}  // namespace cardminder
