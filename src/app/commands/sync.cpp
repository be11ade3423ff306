// Sync: the card file and its state read under the drive's lock, the folder's vCards read,
// the merge, then the writes in the order that a sync cut short can be completed from.
#include "app/commands/sync.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/command_run.h"
#include "app/commands/import.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "exchange/card_exchange.h"
#include "exchange/card_merge.h"
#include "exchange/sync_state.h"
#include "exchange/vcard.h"
#include "exchange/vcard_rewrite.h"
#include "exchange/visible_text.h"

namespace cardminder {
namespace {

// "B:LEADS: 1 card changed here, 2 on the phone side, 1 added here, ..."; with contacts kept
// on the phone as the card file is full, "...; 60 cards on both sides; 15 contacts only on
// the phone: the card file is full".
std::string closingLine(const std::string& cardFile, const MergeCounts& counts, Prefer prefer, std::size_t cards,
                        std::size_t onlyThere) {
  std::vector<std::string> parts;
  const auto part = [&parts](int n, std::string_view what) {
    if (n == 0) return;
    parts.push_back(parts.empty() ? counted(n, "card ", "cards ") + std::string(what)
                                  : std::to_string(n) + " " + std::string(what));
  };
  part(counts.changedHere, "changed here");
  part(counts.changedThere, counts.changedHere > 0 ? "on the phone side" : "changed on the phone side");
  part(counts.addedHere, "added here");
  part(counts.addedThere, "added on the phone side");
  part(counts.deletedHere, "deleted here");
  part(counts.deletedThere, "deleted on the phone side");
  std::string line = cardFile + ": ";
  const std::string onBoth = counted(static_cast<int>(cards), "card", "cards") + " on both sides";
  const bool changed = !parts.empty() || counts.conflicts > 0;
  if (!changed && onlyThere == 0) return line + "nothing to change, " + onBoth;
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : ", ") + parts[i];
  if (counts.conflicts > 0) {
    line += (parts.empty() ? "" : ", ") + counted(counts.conflicts, "conflict", "conflicts") +
            (prefer == Prefer::Card ? " kept the card's text" : " kept the phone's text");
  }
  if (onlyThere > 0) {
    line += (changed ? "; " : "") + onBoth + "; " + counted(static_cast<int>(onlyThere), "contact", "contacts") +
            " only on the phone: the card file is full";
  }
  return line;
}

// A name for a new vCard file: the UID an export gives the card, or the next one free.
std::string newFileName(const std::string& cardFile, const ProspectCard& card, const std::set<std::string>& taken) {
  for (int ordinal = 1;; ++ordinal) {
    const std::string name = vdirUid(cardFile, card.name(), ordinal) + ".vcf";
    if (!taken.contains(name)) return name;
  }
}

// The state the two sides last agreed on, from the folder's state file, into the merge's
// input; the refusal when the file is not this program's state or belongs to another card
// file. No state file: a first sync.
std::optional<std::string> readAgreedState(VcardFolder& folder, const std::filesystem::path& statePath,
                                           const std::string& shownFolder, MergeInput& input,
                                           std::optional<std::string>& bytes) {
  std::optional<StampedFile> read = folder.read(SyncStateName, {.limit = ImportByteLimit});
  if (!read) return std::nullopt;
  bytes = std::move(read->contents);
  std::optional<SyncState> state = syncStateOf(*bytes);
  if (!state) {
    return statePath.string() + " is not the state this program keeps; remove it to sync as for the first time";
  }
  if (state->cardFile != input.cardFile) {
    return shownFolder + " is synced with " + state->cardFile + ", not " + input.cardFile;
  }
  input.agreed = std::move(state->cards);
  return std::nullopt;
}

// The folder's vCards, one contact a file, into the merge's phone side, each with the stamp
// of the file read; an entry that is no file to read, or not one readable vCard, is told by
// its own name and left as it is. True when one was left so.
bool readPhoneSide(VcardFolder& folder, const std::vector<std::string>& names, MergeInput& input,
                   std::map<std::string, VcardContact>& contacts, std::map<std::string, FileStamp>& stamps,
                   std::ostream& err) {
  std::map<std::string, ProspectCard> agreedByFile;
  if (input.agreed) {
    for (const AgreedCard& agreed : *input.agreed) agreedByFile[agreed.file] = agreed.card;
  }
  bool leftApart = false;
  for (const std::string& name : names) {
    const VcardEntry entry = readVcardEntry(folder, name);
    if (!entry.file && !entry.whyNot) continue;  // gone since the folder was listed
    const auto agreed = agreedByFile.find(name);
    VcardContacts vcards =
        entry.file ? contactsFromVcards(entry.file->contents,
                                        agreed == agreedByFile.end() ? std::nullopt : std::optional(agreed->second))
                   : VcardContacts{};
    if (entry.whyNot || vcards.refusal || vcards.contacts.size() != 1 || vcards.contacts.front().unreadable) {
      const std::string why = entry.whyNot     ? *entry.whyNot
                              : vcards.refusal ? *vcards.refusal
                              : vcards.contacts.size() != 1
                                  ? "it holds " + std::to_string(vcards.contacts.size()) + " vCards"
                                  : *vcards.contacts.front().unreadable;
      tell(err, "sync", name + " passed over and left as it is: " + why);
      input.phone.push_back({name, {}, {}, false});
      leftApart = true;
      continue;
    }
    VcardContact& contact = vcards.contacts.front();
    // A text folded to fit is told when it comes into the card file, not at every sync.
    if (!contact.fitted.empty() && (agreed == agreedByFile.end() || agreed->second != contact.card)) {
      tell(err, "sync", name + ": " + fittedNote(contact));
    }
    input.phone.push_back({name, contact.card, contact.uid(), true, contact.holdsTwoValues()});
    contacts.emplace(name, std::move(contact));
    stamps.emplace(name, entry.file->stamp);
  }
  return leftApart;
}

// The folder's side of the merge: the state the two sides last agreed on and the vCards
// read into `input`.
struct PhoneSide {
  std::map<std::string, VcardContact> contacts;
  std::map<std::string, FileStamp> stamps;  // of each vCard file as it was read
  std::optional<std::string> stateBytes;    // the state file as it was read
  std::set<std::string> taken;              // the names of the folder's vCard files
  bool leftApart = false;                   // a file that is not one readable vCard was left as it is
  std::optional<std::string> refusal;       // the state is not this program's or this card file's
};

PhoneSide readFolder(VcardFolder& folder, const std::string& shownFolder, const std::filesystem::path& statePath,
                     MergeInput& input, std::ostream& err) {
  const FaultLead step("reading " + shownFolder);
  PhoneSide side;
  side.refusal = readAgreedState(folder, statePath, shownFolder, input, side.stateBytes);
  if (side.refusal) return side;
  const std::vector<std::string> names = vcardFileNames(folder);
  side.taken.insert(names.begin(), names.end());
  side.leftApart = readPhoneSide(folder, names, input, side.contacts, side.stamps, err);
  return side;
}

// A vCard that another program changed after the sync read it is left as that program made
// it: the state takes for it the contact as it was read, which is what the card file now
// holds merged, so the next sync merges the other program's change as a change of the phone.
void leaveChangedMeanwhile(const std::string& file, const MergeInput& input, PhoneChange::Kind kind,
                           MergeResult& merged, std::ostream& err) {
  tell(err, "sync",
       file + " was changed by another program during the sync; left as it made it, for the next sync to merge");
  const auto read =
      std::find_if(input.phone.begin(), input.phone.end(), [&](const PhoneCard& p) { return p.file == file; });
  const auto agreed =
      std::find_if(merged.agreed.begin(), merged.agreed.end(), [&](const AgreedCard& a) { return a.file == file; });
  if (agreed != merged.agreed.end()) {
    agreed->card = read->card;
  } else {
    merged.agreed.push_back({file, read->card});  // a delete not made: the contact stays agreed as it was
  }
  --(kind == PhoneChange::Kind::Remove ? merged.counts.deletedThere : merged.counts.changedThere);
}

// The merge's changes to the folder: files removed, rewritten and made, each new file's
// name kept in the agreed state. A file is removed or rewritten only while it is still the
// one the sync read. True when anything was written.
bool writePhoneChanges(VcardFolder& folder, const std::string& cardFile, const PhoneSide& phone,
                       const MergeInput& input, std::set<std::string>& taken, MergeResult& merged, std::ostream& err) {
  std::size_t created = 0;
  bool wrote = false;
  for (const PhoneChange& change : merged.changes) {
    if (change.kind == PhoneChange::Kind::Remove || change.kind == PhoneChange::Kind::Rewrite) {
      const FileStamp& read = phone.stamps.at(change.file);
      const bool done =
          change.kind == PhoneChange::Kind::Remove
              ? folder.removeAsRead(change.file, read)
              : folder.replaceAsRead(change.file, rewrittenVcard(phone.contacts.at(change.file), change.card), read);
      if (!done) leaveChangedMeanwhile(change.file, input, change.kind, merged, err);
      wrote = wrote || done;
    } else {
      wrote = true;
      std::string name = newFileName(cardFile, change.card, taken);
      const std::string uid = name.substr(0, name.size() - 4);
      while (!folder.create(name, vcardOf(cardInUtf8(change.card), uid, cardFile))) {
        taken.insert(name);  // made by another program meanwhile
        name = newFileName(cardFile, change.card, taken);
      }
      taken.insert(name);
      merged.agreed[merged.createdAgreed[created++]].file = name;
    }
  }
  return wrote;
}

// The contacts kept on the phone because the card file is full, in one bounded line.
void tellOnlyThere(std::ostream& err, const std::vector<std::string>& onlyThere) {
  if (onlyThere.empty()) return;
  err << commandSays("sync") << "only on the phone, as the card file holds " << MaxCardsLimit
      << " cards: " << visibleList(onlyThere, EchoedPathWidth) << "\n";
}

}  // namespace

// One body on purpose: it reads as the order of sync's steps under the drive's lock, the
// reads, the merge, then the writes in the order a sync cut short can be completed from.
int runSync(const SyncRequest& request, Drives& drives, VcardFolder& folder, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = cardFileOnADrive(request.cardFile);
  if (!target) return refuse(err, "sync", notACardFileOnADrive(request.cardFile));
  const std::string shownFolder = visibleText(request.folder, EchoedPathWidth);
  const std::string drive(1, target->drive);
  return runCommandBody("sync", err, [&] {
    if (const std::optional<std::string> other = notAFolder(folder, shownFolder)) return refuse(err, "sync", *other);
    // Before any lock: the folder's lock would be a drive's, which the sync holds itself.
    if (const std::optional<std::string> clash = drivesFolderClash(folder, shownFolder)) {
      return refuse(err, "sync", *clash);
    }
    // Two syncs of one card file, or a Save meanwhile, wait for each other.
    const std::unique_ptr<DriveLock> lock = ledBy("drive " + drive, [&] { return drives.lock(target->drive); });
    std::string notThere;
    const std::optional<std::string> listed = catalogName(drives, *target, notThere);
    if (!listed) return refuse(err, "sync", notThere + " (import makes a card file from the folder)");
    const CardFileSight sight =
        ledBy("reading the catalog of drive " + drive, [&] { return lookAtCardFile(drives, target->drive, *listed); });
    const std::string path = cardFilePath(target->drive, *listed);
    const std::string cardFile = cardFileIdentity(target->drive, *listed);
    CardStore store;
    initialiseStore(store);
    const CardFileRead read = ledBy("reading " + path, [&] { return readCardFile(drives, store, path); });
    if (!read.shortfall.empty()) {
      return refuse(err, "sync",
                    path + " holds more than could be read (" + read.shortfall + "), and a sync would drop it");
    }

    MergeInput input;
    input.cards = storedCards(store);
    input.prefer = request.prefer;
    input.cardFile = cardFile;
    const std::filesystem::path statePath = std::filesystem::path(request.folder) / std::string(SyncStateName);
    // The folder's own lock, held to the end, taken after the drive's: the locks are always
    // taken in this order (an export into the folder holds the folder's alone, and reads its
    // card file before), so no two programs each wait for the other's.
    const std::unique_ptr<VcardFolderLock> folderLock =
        ledBy("reading " + shownFolder, [&] { return lockVdirFolder(folder, "sync", shownFolder, err); });
    PhoneSide phone = readFolder(folder, shownFolder, statePath, input, err);
    if (phone.refusal) return refuse(err, "sync", *phone.refusal);

    MergeResult merged = mergeCards(input);
    for (const std::string& note : merged.notes) tell(err, "sync", note);
    tellOnlyThere(err, merged.onlyThere);

    // The vCards first: a sync ended among them finds, next time, each side's change on
    // both sides (no conflict) and each card it made twice alike (one card).
    ledBy("writing the vCards of " + shownFolder, [&] {
      if (writePhoneChanges(folder, cardFile, phone, input, phone.taken, merged, err)) folder.settle();
    });

    if (merged.cards != input.cards) {
      const CardFileWrite write = ledBy("writing " + path, [&] {
        return writeCardFileAs(drives, storeHolding(merged.cards), target->drive, *listed, sight, true);
      });
      if (!write.written) return refuse(err, "sync", path + " was changed by another program meanwhile; sync again");
    }
    // The state last: until it is written, the next sync starts from the one before. A sync
    // that changed nothing leaves it as it is.
    const std::string state = syncStateBytes({cardFile, merged.agreed});
    if (state != phone.stateBytes) {
      ledBy("writing " + statePath.string(), [&] {
        folder.replace(SyncStateName, state);
        folder.settle();
      });
    }
    out << closingLine(cardFile, merged.counts, request.prefer, merged.cards.size(), merged.onlyThere.size()) << "\n";
    // Contacts kept on the phone for want of room are the most a sync can do, and said;
    // a vCard that cannot be read is a fault of the folder to mend.
    return phone.leftApart ? 1 : 0;
  });
}

}  // namespace cardminder
