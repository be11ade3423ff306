// vCards in and out of the program's card files: a folder of one vCard file a card (the
// vdir that vdirsyncer syncs with a CardDAV address book) written from a card file, and
// the cards of a vCard file or of such a folder read for the import.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "core/vcard_reader.h"

namespace cardminder {

// The UID of a card in a vdir: the same for as long as the card file and the card's NAME
// stay the same; `ordinal` tells cards of one NAME apart (1 for the first).
std::string vdirUid(std::string_view cardFile, std::string_view name, int ordinal);

struct VdirWrite {
  int written = 0;    // new files and files whose bytes changed
  int unchanged = 0;  // files that already held the card's bytes, left as they were
  int removed = 0;    // files an export of this card file wrote that no card matches now
};

// Makes `folder` (and what is missing above it) and writes there one file UID.vcf a card,
// each through a new file renamed into place, leaving alone a file whose bytes would not
// change. A file that this program's mark names as written for `cardFile` and that no card
// has now is removed; every other file in the folder is never touched. Failures end the
// program through fatalError.
VdirWrite writeVdir(const std::filesystem::path& folder, std::string_view cardFile,
                    const std::vector<ProspectCard>& cards);

// True when the import source is vCards: a folder, a file named .vcf or .vcard, or a file
// whose text begins with BEGIN:VCARD.
bool isVcardSource(const std::filesystem::path& source, const std::optional<std::string>& bytes);

// The cards of every .vcf file in `folder`, ordered by NAME (letter case aside), then by
// file name. A refusal names the file and its line.
VcardCards cardsFromVdir(const std::filesystem::path& folder);

// "passed over (no card field takes them): EMAIL, ORG" as one line on `err`, when there is
// anything to name.
void tellPassedOver(std::ostream& err, std::string_view command, const std::vector<std::string>& names);

}  // namespace cardminder
