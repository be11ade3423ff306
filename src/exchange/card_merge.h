// The two-way merge of a card file and a folder of vCards (a phone's address book) against
// the state both sides last agreed on: pure, on cards in memory, so every rule is a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "core/disk_merge.h"

namespace cardminder {

enum class Prefer { Card, Phone };

// One contact both sides agreed on at the end of the last sync: its vCard file and the
// card as it then stood (code page 437).
struct AgreedCard {
  std::string file;
  ProspectCard card;
  bool operator==(const AgreedCard&) const = default;
};

// A vCard file of the folder as it stands now.
struct PhoneCard {
  std::string file;
  ProspectCard card;       // its fields folded to code page 437
  std::string uid;         // its UID, for the first sync's matching
  bool readable = true;    // false: named and left alone, never taken for deleted
  bool twoValues = false;  // it says two texts of a field: written again whatever the merge gives
};

struct MergeInput {
  std::vector<ProspectCard> cards;                // the card file, in slot order
  std::vector<PhoneCard> phone;                   // the folder's vCard files
  std::optional<std::vector<AgreedCard>> agreed;  // none before the first sync
  Prefer prefer = Prefer::Card;
  std::string cardFile;  // the card file's own name, for the UIDs an export gave its cards
};

// What the folder is to be given, file by file.
struct PhoneChange {
  enum class Kind { Rewrite, Create, Remove } kind = Kind::Rewrite;
  std::string file;   // empty for Create: the caller names the new file
  ProspectCard card;  // the card the vCard is to hold (not for Remove)
  bool operator==(const PhoneChange&) const = default;
};

struct MergeCounts {
  int changedHere = 0, changedThere = 0;  // cards rewritten in the card file / vCards rewritten
  int addedHere = 0, addedThere = 0;
  int deletedHere = 0, deletedThere = 0;
  int conflicts = 0;
  bool operator==(const MergeCounts&) const = default;
};

struct MergeResult {
  std::vector<ProspectCard> cards;  // the card file to write, in slot order
  std::vector<PhoneChange> changes;
  // The state to keep: for a Create, `file` is empty and the caller puts the new file's
  // name in (AgreedCard and PhoneChange of one Create share `created`'s index).
  std::vector<AgreedCard> agreed;
  std::vector<std::size_t> createdAgreed;  // for each Create in `changes`, its index in `agreed`
  MergeCounts counts;
  std::vector<std::string> notes;  // conflicts and kept deletes (UTF-8)
  // Each field changed on both sides differently: `card` indexes `cards`, `here` is the
  // card file's text and `there` the phone's, whichever `prefer` kept.
  std::vector<FieldConflict> fieldConflicts;
  // The contacts kept on the phone only because the card file is full, "NAME (file)"
  // (UTF-8): they come in when the card file has room.
  std::vector<std::string> onlyThere;
  bool leftApart = false;  // some contact could not be taken in: the sides do not agree
};

// The merge. A field changed on one side only takes that side's text; changed on both
// sides differently, `prefer` decides and the conflict is named. A card added on one side
// is added on the other; deleted on one side and unchanged on the other, deleted on the
// other; deleted on one and changed on the other, kept and named. A card is followed
// through edits (its NAME included) and through the moves of a delete's compaction by its
// place among the others and the fields it kept. Phone cards beyond the card file's 60
// stay on the phone, listed in `onlyThere`. Before a first sync, vCards are matched to cards by the UID an
// export gave the card, else by NAME; later, a card and a vCard both new and alike in
// every field are one card (a sync that was ended before it kept its state).
MergeResult mergeCards(const MergeInput& input);

// For each card now, the index of the agreed card it is, or -1 for a card new since: the
// following of cards the merge makes, for another side to be matched the same way.
std::vector<int> followedCards(const std::vector<ProspectCard>& now, const std::vector<AgreedCard>& then);

// The pairing of a first sync, which the vdir export makes too: for each card, the vCard
// of `phone` that is that card (the one with the UID an export gave the card, else the
// first with its NAME), or null; each vCard is paired once at most.
std::vector<const PhoneCard*> firstSyncPairs(const std::vector<ProspectCard>& cards,
                                             const std::vector<const PhoneCard*>& phone, std::string_view cardFile);

}  // namespace cardminder
