// Every card of the card files a command names: all that the catalogs of drives A to D
// list, or a drive's or one card file; each drive read under its lock, nothing written.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_file.h"
#include "core/card_view.h"
#include "core/host/drives.h"

namespace cardminder {

struct CardFileRef {
  char drive;
  std::string name;  // as the catalog lists it
};

using CardVisit = std::function<void(const CardFileRef& file, const CardView& card)>;
using CardFileVisit = std::function<void(const CardFileRef& file, const CardFileView& cards)>;

// Calls `visit` for each card, card file by card file in the catalogs' order, each card
// file once. `scopes` are "B:" or "B:LEADS" (already checked), none for every card file.
// A drive or card file that cannot be read is named on `err` ("cardminder: COMMAND: ...")
// and the walk goes on; a drive without its folder or catalog is said only when named.
void walkCards(Drives& drives, const std::vector<std::string>& scopes, std::string_view command, std::ostream& err,
               const CardVisit& visit);
// The same a card file at a time: `visit` is given each card file read whole or in part.
void walkCardFiles(Drives& drives, const std::vector<std::string>& scopes, std::string_view command, std::ostream& err,
                   const CardFileVisit& visit);

}  // namespace cardminder
