// vCards in and out of the program's card files: a folder of one vCard file a card (the
// vdir that vdirsyncer syncs with a CardDAV address book) written from a card file, and
// the cards of a vCard file or of such a folder read for the import.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "core/host/vcard_folder.h"
#include "exchange/vcard_reader.h"

namespace cardminder {

// The names in the folder that end in .vcf (letter case aside), hidden files left out, in
// byte order.
std::vector<std::string> vcardFileNames(VcardFolder& folder);

// The one readable vCard a vdir file holds; no value for a file of none, several, or one
// that gives no card.
std::optional<VcardContact> soleContactOf(std::string_view bytes);

// The vCard file for `card` (code page 437): the file there now (`old`) rewritten where the
// card differs from it, so what the phone put there stays; else a new vCard with `uid`.
std::string vcardFor(const std::optional<std::string>& old, const ProspectCard& card, std::string_view uid,
                     std::string_view cardFile);

struct VdirWrite {
  int written = 0;    // new files and files whose bytes changed
  int unchanged = 0;  // files that already held the card's bytes, left as they were
  int removed = 0;    // files an export of this card file wrote that no card matches now
  // Files another program changed (or made) after they were read: left as it made them.
  std::vector<std::string> changedMeanwhile;
};

// One entry of a vCard folder read: its bytes and stamp, or why it is no file to read.
struct VcardEntry {
  std::optional<StampedFile> file;    // none: unreadable, or gone since the folder was listed
  std::optional<std::string> whyNot;  // why it is no file to read ("a FIFO, not a file")
};

// Reads one entry of a vCard folder. An entry that is no file to read (a FIFO, a device,
// a folder, a loop of links, one over the import's limit, one the host will not read) gives
// its reason instead of ending the work, so the others are still read.
VcardEntry readVcardEntry(VcardFolder& folder, const std::string& name);

// Why `folder` cannot be a vCard folder beside the drives: it is a drive's folder, lies
// inside one or holds one, so its lock would be a drive's lock (which sync holds itself)
// and its files a drive's. No value for a folder of its own.
std::optional<std::string> drivesFolderClash(VcardFolder& folder, const std::string& shownFolder);

// The folder's own lock, which sync and the vdir export hold for their whole work on it:
// the folder (and what is missing above it) made, its lock waited for while another
// program holds it (said once on `err` as a line of `command`'s), then under it the
// temporary files of writes cut short by a program's death removed, and nothing else. A
// file system without locks: the folder is used unlocked and its leftovers stay. An end
// signal ends the wait, even one a drive's lock holds off (nothing is written yet).
// The order of the locks: a drive's lock may be held when this is taken (sync holds its
// card file's), but no drive's lock is first taken while this is held, so no two programs
// ever each wait for the other's.
std::unique_ptr<VcardFolderLock> lockVdirFolder(VcardFolder& folder, std::string_view command,
                                                const std::string& shownFolder, std::ostream& err);

// Writes in `folder` (made by lockVdirFolder) one vCard file a card, each through a new
// file renamed into place, leaving alone a file whose bytes would not change. A card's
// file is the vCard there that is that card as a first sync pairs them (by the UID an
// export gave it, else by NAME; never a file another card file's export wrote), else a
// new UID.vcf. A card's file that is there already is rewritten for what changed, keeping
// what a phone added to it. A file that this program's mark names as written for
// `cardFile` and that no card has now is removed; every other file in the folder is never
// touched. A file another program changed since it was read is left as that program made
// it. Failures end the program through fatalError.
VdirWrite writeVdir(VcardFolder& folder, std::string_view cardFile, const std::vector<ProspectCard>& cards);

// The cards of every .vcf file in `folder`, ordered by NAME (letter case aside), then by
// file name. A file that gives no card is named in the notes and passed over; refused: a
// folder without a card, and more cards than a card file holds. The refusals name the folder
// as `shownFolder`.
VcardCards cardsFromVdir(VcardFolder& folder, const std::string& shownFolder);
// The same for the folder at `folder` on the host.
VcardCards cardsFromVdir(const std::filesystem::path& folder);

}  // namespace cardminder
