// The colour pairs of the display's combinations, for every pen the console can write in.
#include "platform/colour_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace cardminder {
namespace {

// Eight backgrounds go with either number of foregrounds, so 16 gives 128 combinations and 8 gives
// 64, each listed once.
std::vector<CellColours> everyCombination(int foregrounds) {
  std::vector<CellColours> all;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) all.push_back({foreground, background});
  }
  return all;
}

TEST(ColourPairs, EveryCombinationHasAPairOfItsOwnAndThePenHasPairZero) {
  for (const int foregrounds : {16, 8}) {
    for (const CellColours pen : everyCombination(foregrounds)) {
      // A fresh object for each pen keeps pairs moved by an earlier pen out of this check.
      ColourPairs pairs(foregrounds);
      pairs.setPen(pen);
      std::set<int> used;
      for (const CellColours colours : everyCombination(foregrounds)) {
        const int pair = pairs.pairOf(colours);
        ASSERT_GE(pair, 0);
        ASSERT_LT(pair, pairs.count()) << foregrounds << " colours";
        EXPECT_TRUE(used.insert(pair).second) << "pair " << pair << " given twice";
        // Looking the pair up backwards must give the same colours, so pairOf and coloursOf have
        // to agree under every pen.
        EXPECT_EQ(pairs.coloursOf(pair), colours) << "pair " << pair << " shows other colours";
      }
      EXPECT_EQ(pairs.pairOf(pen), 0);
    }
  }
}

TEST(ColourPairs, ANewPenNamesEveryOtherPairWhoseColoursChange) {
  for (const int foregrounds : {16, 8}) {
    ColourPairs pairs(foregrounds);
    // From the start colours through every pen and back, so each one is left as well as taken.
    std::vector<CellColours> pens = everyCombination(foregrounds);
    // This pen is already in the list; adding it again makes the last step a return to it from the
    // highest combination.
    pens.push_back(CellColours{7, 0});
    for (const CellColours pen : pens) {
      std::vector<CellColours> before;
      // The colours must be copied before setPen, since coloursOf answers for the current pen.
      for (int pair = 0; pair < pairs.count(); ++pair) before.push_back(pairs.coloursOf(pair));
      const std::vector<int> named = pairs.setPen(pen);
      EXPECT_EQ(pairs.pen(), pen);
      EXPECT_LE(named.size(), 2u);
      // Pair 0 is skipped because it follows the pen itself.
      for (int pair = 1; pair < pairs.count(); ++pair) {
        const bool changed = pairs.coloursOf(pair) != before[static_cast<std::size_t>(pair)];
        const bool listed = std::find(named.begin(), named.end(), pair) != named.end();
        // Equality checks both directions: a changed pair left out fails, and so does an unchanged
        // pair that is named.
        EXPECT_EQ(changed, listed) << "pair " << pair << " with the pen " << pen.foreground << " on " << pen.background;
      }
    }
  }
}

}  // namespace
}  // namespace cardminder
