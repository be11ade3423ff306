// The Save's merge with the disk through sync's merge: each card of the base is one "file"
// both sides may hold; a card the disk holds is followed to its base card the way sync
// follows a card file's cards, and a card new on disk is a file of its own.
#include "app/disk_merge.h"

#include <cstdio>
#include <string>

#include "exchange/card_merge.h"

namespace cardminder {
namespace {

// Names that sort as the cards stand, so cards new on disk with one NAME keep their order.
std::string fileName(const char* side, std::size_t index) {
  char name[24];
  std::snprintf(name, sizeof name, "%s-%02zu", side, index);
  return name;
}

}  // namespace

DiskMerge mergeWithDisk(const std::vector<ProspectCard>& base, const std::vector<ProspectCard>& here,
                        const std::vector<ProspectCard>& disk) {
  std::vector<AgreedCard> agreed;
  agreed.reserve(base.size());
  for (std::size_t j = 0; j < base.size(); ++j) agreed.push_back({fileName("base", j), base[j]});
  const std::vector<int> of = followedCards(disk, agreed);

  MergeInput input;
  input.cards = here;
  for (std::size_t i = 0; i < disk.size(); ++i) {
    const std::string file = of[i] >= 0 ? agreed[static_cast<std::size_t>(of[i])].file : fileName("disk", i);
    input.phone.push_back(PhoneCard{file, disk[i], "", true});
  }
  input.agreed = std::move(agreed);
  input.prefer = Prefer::Card;  // the text in memory until the user chooses

  MergeResult merged = mergeCards(input);
  return DiskMerge{std::move(merged.cards), std::move(merged.fieldConflicts), merged.counts.changedHere,
                   merged.counts.addedHere, merged.counts.deletedHere,        merged.leftApart};
}

}  // namespace cardminder
