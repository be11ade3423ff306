// The sync command: one two-way step between a card file on a drive and a vdir folder of
// vCard files (the folder vdirsyncer carries to a CardDAV address book and back).
#pragma once

#include <ostream>

#include <string>

#include "core/host/drives.h"
#include "core/host/vcard_folder.h"
#include "exchange/card_merge.h"

namespace cardminder {

// cardminder sync [--prefer card|phone] X:NAME DIR
struct SyncRequest {
  std::string cardFile;          // "X:NAME"
  std::string folder;            // the vdir that vdirsyncer syncs with a CardDAV address book
  Prefer prefer = Prefer::Card;  // the side whose text a field changed on both keeps
};

// Merges the card file and the folder against the state they last agreed on, then writes
// the vCards (each through a new file renamed into place), the card file (under its
// drive's lock, the old one kept as NAME.BAK) and last the state, so that a sync ended at
// any point loses nothing and the next one completes it. What it did goes on `out` in one
// line; conflicts, kept deletes, folded texts and contacts left apart go on `err`.
// Returns 0 when the sync did all it can (contacts kept on the phone for want of room in
// the card file included, counted on the closing line), 1 when something was refused
// (nothing was written), a fault stopped it, or an entry of the folder could not be read.
// The card file is reached through `drives`, the folder the request names through `folder`.
int runSync(const SyncRequest& request, Drives& drives, VcardFolder& folder, std::ostream& out, std::ostream& err);

}  // namespace cardminder
