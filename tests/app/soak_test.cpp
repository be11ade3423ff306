// Soak: thousands of seeded random key files through the whole program on the scripted
// terminal with drives and printer in memory. Every run must end in one of the ways a run
// can end, and every abnormal end with changed cards must leave a rescue file that loads
// back to exactly the cards that were in memory. CARDMINDER_SOAK_RUNS sets the number of
// runs (a few hundred by default, for the test command); CARDMINDER_SOAK_SEED the first seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/card_file.h"
#include "support/harness.h"
#include "support/key_soup.h"

namespace cardminder {
namespace {

using testing::Harness;

int environmentNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value == nullptr ? fallback : std::atoi(value);
}

// The cards as the card file keeps them: slots 0 to recordCount-1 and the end marker.
CardStore asSaved(const CardStore& store) {
  CardStore saved;
  initialiseStore(saved);
  readCardFileBytes(saved, cardFileBytes(store));
  return saved;
}

TEST(Soak, RandomRunsEndSoundlyAndRescueWhatChanged) {
  const int runs = environmentNumber("CARDMINDER_SOAK_RUNS", 300);
  const std::uint32_t first = static_cast<std::uint32_t>(environmentNumber("CARDMINDER_SOAK_SEED", 1));
  int rescues = 0;
  for (std::uint32_t seed = first; seed < first + static_cast<std::uint32_t>(runs); ++seed) {
    const std::string keys = testing::keySoup(seed, 20 + static_cast<int>(seed % 200));
    Harness h(keys);
    const std::optional<ProgramEnd> end = h.run(Step::TitleScreen);
    ASSERT_TRUE(end) << "seed " << seed;
    const CardStore inMemory = asSaved(cardsToKeep(h.program));
    const bool changed = h.program.cardsChanged;
    const int status = h.finish(*end);
    ASSERT_TRUE(status == 0 || status == 1 || status == 3 || status == 130)
        << "seed " << seed << " ended with " << status << ": " << h.errText << "\nkeys: " << keys;
    const bool abnormal = end->kind == EndKind::Fatal || end->kind == EndKind::Break;
    if (!(abnormal && changed)) {
      ASSERT_FALSE(h.drives.contents('A', "RESCUE01.REC")) << "seed " << seed;
      continue;
    }
    ++rescues;
    CardStore loaded;
    initialiseStore(loaded);
    readCardFile(h.drives, loaded, "A:RESCUE01.REC");
    ASSERT_TRUE(catalogLists(h.drives, "A:index.key", "RESCUE01")) << "seed " << seed;
    ASSERT_EQ(loaded.recordCount(), inMemory.recordCount()) << "seed " << seed;
    for (int slot = 0; slot <= loaded.recordCount(); ++slot) {
      ASSERT_EQ(loaded.card(slot), inMemory.card(slot)) << "seed " << seed << ", slot " << slot;
    }
  }
  RecordProperty("rescues", rescues);
}

}  // namespace
}  // namespace cardminder
