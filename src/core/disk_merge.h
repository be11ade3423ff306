// The merge a Save makes with a card file another program changed since it was loaded:
// what it is given and gives back, and the narrow door the Save screen reaches it through.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/card_store.h"

namespace cardminder {

// One field changed differently on both sides of a merge: the card it stands in (its index
// among the merged cards), the field, and the two texts.
struct FieldConflict {
  std::size_t card = 0;
  CardField field = CardField::Name;
  std::string here;   // the cards in memory
  std::string there;  // the other side (the card file on disk)
  bool operator==(const FieldConflict&) const = default;
};

// The cards to save after the merge, the text in memory kept in every conflict until the
// user chooses, and what the disk's changes brought in.
struct DiskMerge {
  std::vector<ProspectCard> cards;
  std::vector<FieldConflict> conflicts;
  int changedFromDisk = 0;  // cards in memory that took text from the disk
  int addedFromDisk = 0;    // cards the disk holds that memory did not (also kept against a delete here)
  int deletedFromDisk = 0;  // cards deleted on disk and unchanged in memory, deleted here too
  bool full = false;        // the card file's 60 left some of the disk's cards out
};

// The merge field by field of the cards in memory (`here`) and the card file as it now
// stands on disk (`disk`), the cards as they were loaded or last saved being the base.
using MergeWithDisk = DiskMerge (*)(const std::vector<ProspectCard>& base, const std::vector<ProspectCard>& here,
                                    const std::vector<ProspectCard>& disk);

}  // namespace cardminder
