// The merge a Save makes with a card file changed on disk, over the merge of sync: the
// disk's cards stand where the phone's vCards stand, the cards as loaded as the agreed state.
#pragma once

#include "core/disk_merge.h"

namespace cardminder {

DiskMerge mergeWithDisk(const std::vector<ProspectCard>& base, const std::vector<ProspectCard>& here,
                        const std::vector<ProspectCard>& disk);

}  // namespace cardminder
