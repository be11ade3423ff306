// The rescue of cards that would be lost: when a run ends abnormally with changed cards in
// memory, they are written as a card file RESCUEnn.REC that Load brings back.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/card_store.h"
#include "core/host/drives.h"

namespace cardminder {

// Where a rescue may go: drive A first (listed in its catalog, so Load finds it), else a
// folder of the host (the data folder itself), else the host's temporary folder.
struct RescueSite {
  Drives& drives;
  // The host path of a file on a drive, for the message that says where the cards went.
  std::function<std::string(char drive, const std::string& name)> hostPath;
  std::filesystem::path fallbackFolder;
  // The last place: $TMPDIR, else /tmp, as cardminder-rescue-XXXXXX.REC.
  std::filesystem::path temporaryFolder;
};

// The host's temporary folder: `tmpdir` ($TMPDIR) when it names one, else /tmp.
std::filesystem::path temporaryFolderOf(const char* tmpdir);

struct Rescue {
  int cards = 0;      // the cards the written file holds, as Load reads them back
  std::string place;  // "A:RESCUE01.REC (host path)", or the host path in a folder
  bool onDriveA = false;
};

// Writes cards 0 to recordCount-1 of the store (each slot as the card file holds it) under
// the first free RESCUEnn name from 01 on drive A or in the fallback folder, else under a
// new name in the temporary folder. Nothing when no place could take it; then `failure`
// says why.
std::optional<Rescue> rescueCards(const CardStore& store, const RescueSite& site, std::string& failure);

}  // namespace cardminder
