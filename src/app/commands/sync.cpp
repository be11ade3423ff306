// Sync: the card file and its state read under the drive's lock, the folder's vCards read,
// the merge, then the writes in the order that a sync cut short can be completed from.
#include "app/commands/sync.h"

#include <map>
#include <memory>
#include <set>

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/import.h"
#include "app/commands/vdir.h"
#include "exchange/card_exchange.h"
#include "core/card_file.h"
#include "exchange/card_merge.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "exchange/sync_state.h"
#include "exchange/vcard.h"
#include "exchange/vcard_rewrite.h"
#include "exchange/visible_text.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

std::string counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "B:LEADS: 1 card changed here, 2 on the phone side, 1 added here, ..."
std::string closingLine(const std::string& cardFile, const MergeCounts& counts, Prefer prefer, std::size_t cards) {
  std::vector<std::string> parts;
  const auto part = [&parts](int n, std::string_view what) {
    if (n == 0) return;
    parts.push_back(parts.empty() ? counted(n, "card ", "cards ") + std::string(what) : std::to_string(n) + " " + std::string(what));
  };
  part(counts.changedHere, "changed here");
  part(counts.changedThere, counts.changedHere > 0 ? "on the phone side" : "changed on the phone side");
  part(counts.addedHere, "added here");
  part(counts.addedThere, "added on the phone side");
  part(counts.deletedHere, "deleted here");
  part(counts.deletedThere, "deleted on the phone side");
  std::string line = cardFile + ": ";
  if (parts.empty() && counts.conflicts == 0) return line + "nothing to change, " + counted(static_cast<int>(cards), "card", "cards") + " on both sides";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : ", ") + parts[i];
  if (counts.conflicts > 0) {
    line += (parts.empty() ? "" : ", ") + counted(counts.conflicts, "conflict", "conflicts") +
            (prefer == Prefer::Card ? " kept the card's text" : " kept the phone's text");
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
std::optional<std::string> readAgreedState(const std::filesystem::path& statePath, const std::string& shownFolder,
                                           MergeInput& input) {
  const std::optional<std::string> bytes = readHostFile(statePath, {.limit = ImportByteLimit});
  if (!bytes) return std::nullopt;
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

// The folder's vCards, one contact a file, into the merge's phone side; a file that is not
// one readable vCard is told and left as it is. True when one was left so.
bool readPhoneSide(const std::filesystem::path& folder, const std::vector<std::string>& names, MergeInput& input,
                   std::map<std::string, VcardContact>& contacts, std::ostream& err) {
  std::map<std::string, ProspectCard> agreedByFile;
  if (input.agreed) {
    for (const AgreedCard& agreed : *input.agreed) agreedByFile[agreed.file] = agreed.card;
  }
  bool leftApart = false;
  for (const std::string& name : names) {
    const std::optional<std::string> bytes = readHostFile(folder / name, {.limit = ImportByteLimit, .what = "a vCard file"});
    if (!bytes) continue;  // gone since the folder was listed
    const auto agreed = agreedByFile.find(name);
    VcardContacts vcards =
        contactsFromVcards(*bytes, agreed == agreedByFile.end() ? std::nullopt : std::optional(agreed->second));
    if (vcards.refusal || vcards.contacts.size() != 1 || vcards.contacts.front().unreadable) {
      const std::string why = vcards.refusal ? *vcards.refusal
                              : vcards.contacts.size() != 1 ? "it holds " + std::to_string(vcards.contacts.size()) + " vCards"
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
  }
  return leftApart;
}

// The folder's side of the merge: the state the two sides last agreed on and the vCards
// read into `input`.
struct PhoneSide {
  std::map<std::string, VcardContact> contacts;
  std::set<std::string> taken;  // the names of the folder's vCard files
  bool leftApart = false;       // a file that is not one readable vCard was left as it is
  std::optional<std::string> refusal;  // the state is not this program's or this card file's
};

PhoneSide readFolder(const std::filesystem::path& folder, const std::string& shownFolder,
                     const std::filesystem::path& statePath, MergeInput& input, std::ostream& err) {
  const FaultLead step("reading " + shownFolder);
  PhoneSide side;
  side.refusal = readAgreedState(statePath, shownFolder, input);
  if (side.refusal) return side;
  const std::vector<std::string> names = vcardFileNames(folder);
  side.taken.insert(names.begin(), names.end());
  side.leftApart = readPhoneSide(folder, names, input, side.contacts, err);
  return side;
}

// The merge's changes to the folder: files removed, rewritten and made, each new file's
// name kept in the agreed state.
void writePhoneChanges(const std::filesystem::path& folder, const std::string& cardFile,
                       const std::map<std::string, VcardContact>& contacts, std::set<std::string>& taken,
                       MergeResult& merged) {
  std::size_t created = 0;
  for (const PhoneChange& change : merged.changes) {
    if (change.kind == PhoneChange::Kind::Remove) {
      removeHostFile(folder / change.file);
    } else if (change.kind == PhoneChange::Kind::Rewrite) {
      replaceHostFile(folder / change.file, rewrittenVcard(contacts.at(change.file), change.card), {}, FolderSync::Deferred);
    } else {
      std::string name = newFileName(cardFile, change.card, taken);
      const std::string uid = name.substr(0, name.size() - 4);
      while (!createHostFile(folder / name, vcardOf(cardInUtf8(change.card), uid, cardFile), FolderSync::Deferred)) {
        taken.insert(name);  // made by another program meanwhile
        name = newFileName(cardFile, change.card, taken);
      }
      taken.insert(name);
      merged.agreed[merged.createdAgreed[created++]].file = name;
    }
  }
}

}  // namespace

// One body on purpose: it reads as the order of sync's steps under the drive's lock, the
// reads, the merge, then the writes in the order a sync cut short can be completed from.
int runSync(const SyncRequest& request, HostDrives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = driveCardFile(request.cardFile);
  if (!target || !isCardFileName(target->name)) {
    return refuse(err, "sync", notACardFileOnADrive(request.cardFile));
  }
  const std::filesystem::path folder = request.folder;
  const std::string shownFolder = visibleText(request.folder, EchoedPathWidth);
  const std::string drive(1, target->drive);
  try {
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
      return refuse(err, "sync", shownFolder + " is not a folder");
    }
    // Two syncs of one card file, or a Save meanwhile, wait for each other.
    const std::unique_ptr<DriveLock> lock = ledBy("drive " + drive, [&] {
      drives.prepare();
      return drives.lock(target->drive);
    });
    std::optional<std::string> listed;
    std::optional<CardFileSight> sight;
    {
      const FaultLead step("reading the catalog of drive " + drive);
      listed = listedCardFile(drives, catalogPath(target->drive), target->name);
      if (!listed) {
        return refuse(err, "sync", notListed(target->drive, target->name, listedCardFiles(drives, target->drive)) +
                               " (import makes a card file from the folder)");
      }
      sight = lookAtCardFile(drives, target->drive, *listed);
    }
    const std::string path = cardFilePath(target->drive, *listed);
    const std::string cardFile = cardFileIdentity(target->drive, *listed);
    CardStore store;
    initialiseStore(store);
    const CardFileRead read = ledBy("reading " + path, [&] { return readCardFile(drives, store, path); });
    if (!read.shortfall.empty()) {
      return refuse(err, "sync", path + " holds more than could be read (" + read.shortfall + "), and a sync would drop it");
    }

    MergeInput input;
    input.cards = storedCards(store);
    input.prefer = request.prefer;
    input.cardFile = cardFile;
    const std::filesystem::path statePath = folder / std::string(SyncStateName);
    // The folder's own lock, held to the end, taken after the drive's: the locks are always
    // taken in this order (an export into the folder holds the folder's alone, and reads its
    // card file before), so no two programs each wait for the other's.
    const std::unique_ptr<HostFolderLock> folderLock =
        ledBy("reading " + shownFolder, [&] { return lockVdirFolder(folder, "sync", shownFolder, err); });
    PhoneSide phone = readFolder(folder, shownFolder, statePath, input, err);
    if (phone.refusal) return refuse(err, "sync", *phone.refusal);

    MergeResult merged = mergeCards(input);
    for (const std::string& note : merged.notes) tell(err, "sync", note);

    // The vCards first: a sync ended among them finds, next time, each side's change on
    // both sides (no conflict) and each card it made twice alike (one card).
    ledBy("writing the vCards of " + shownFolder, [&] {
      writePhoneChanges(folder, cardFile, phone.contacts, phone.taken, merged);
      syncHostFolder(folder);
    });

    if (merged.cards != input.cards) {
      const CardFileWrite write = ledBy("writing " + path, [&] {
        return writeCardFileAs(drives, storeHolding(merged.cards), target->drive, *listed, *sight, true);
      });
      if (!write.written) return refuse(err, "sync", path + " was changed by another program meanwhile; sync again");
    }
    // The state last: until it is written, the next sync starts from the one before.
    ledBy("writing " + statePath.string(), [&] { replaceHostFile(statePath, syncStateBytes({cardFile, merged.agreed})); });
    out << closingLine(cardFile, merged.counts, request.prefer, merged.cards.size()) << "\n";
    return phone.leftApart || merged.leftApart ? 1 : 0;
  } catch (const ProgramEnd& end) {
    // Each step's fault names what the step was doing, the drive or file and the reason.
    tell(err, "sync", faultInBrief(end));
    return 1;
  }
}

}  // namespace cardminder
