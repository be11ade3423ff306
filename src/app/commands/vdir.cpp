// The vdir export (one vCard file a card, rewritten only where its bytes change), the lock of
// a vdir folder that sync and the export hold, and the reading of vCard files and vdir folders.
#include "app/commands/vdir.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "app/commands/command_output.h"
#include "app/commands/import.h"
#include "core/cp437.h"
#include "core/host/drives.h"
#include "core/program_end.h"
#include "exchange/card_exchange.h"
#include "exchange/card_merge.h"
#include "exchange/once_each.h"
#include "exchange/vcard.h"
#include "exchange/vcard_rewrite.h"
#include "exchange/visible_text.h"
#include "platform/host_vcard_folder.h"

namespace cardminder {

std::optional<VcardContact> soleContactOf(std::string_view bytes) {
  VcardContacts read = contactsFromVcards(bytes);
  if (read.refusal || read.contacts.size() != 1 || read.contacts.front().unreadable) return std::nullopt;
  return std::move(read.contacts.front());
}

std::string vcardFor(const std::optional<std::string>& old, const ProspectCard& card, std::string_view uid,
                     std::string_view cardFile) {
  if (old) {
    if (const std::optional<VcardContact> contact = soleContactOf(*old)) return rewrittenVcard(*contact, card);
  }
  return vcardOf(cardInUtf8(card), uid, cardFile);
}

std::vector<std::string> vcardFileNames(VcardFolder& folder) {
  std::vector<std::string> names;
  for (std::string& name : folder.names()) {
    if (name.front() != '.' && endsIgnoringCase(name, VcardExtension)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<VcardFolderLock> lockVdirFolder(VcardFolder& folder, std::string_view command,
                                                const std::string& shownFolder, std::ostream& err) {
  // The vCards hold the user's cards (incomes, telephone numbers): a folder made here is
  // the user's alone, as the data folder is.
  folder.make();
  bool told = false;
  const VcardFolderWait wait = [&](bool waiting) {
    if (!waiting || told) return;
    told = true;
    tell(err, command, "waiting for another program to finish its work in " + shownFolder);
    err.flush();
  };
  std::unique_ptr<VcardFolderLock> lock = folder.lock(wait);
  if (lock->locked()) folder.removeLeftovers();
  return lock;
}

namespace {

// A vCard file of the folder as the export found it.
struct FoundVcard {
  PhoneCard phone;  // its one contact, for the pairing (file empty: no such contact)
  std::optional<StampedFile> read;
  std::optional<std::string> mark;  // the card file an export wrote it for
};

}  // namespace

VcardEntry readVcardEntry(VcardFolder& folder, const std::string& name) {
  VcardEntry entry;
  entry.whyNot = folder.whyUnreadable(name, ImportByteLimit);
  if (entry.whyNot) return entry;
  try {
    entry.file = folder.read(name, {.limit = ImportByteLimit, .what = "a vCard file"});
  } catch (const ProgramEnd& end) {
    if (!end.isHostFault()) throw;
    entry.whyNot = faultReason(end);
  }
  return entry;
}

std::optional<std::string> drivesFolderClash(VcardFolder& folder, const std::string& shownFolder) {
  const std::optional<DriveFolderClash> clash = folder.driveClash();
  if (!clash) return std::nullopt;
  const std::string named = "the folder of drive " + std::string(1, clash->drive);
  return shownFolder +
         (clash->kind == DriveFolderClash::Kind::Is
              ? " is " + named
              : (clash->kind == DriveFolderClash::Kind::Inside ? " lies inside " : " holds ") + named + " (" +
                    visibleText(clash->driveFolder, EchoedPathWidth) + ")") +
         "; a vCard folder must be a folder of its own, outside the drives";
}

namespace {

// The folder's vCard files as they are read, each with the card file whose export wrote
// it and, where it is one readable vCard that no other card file's export wrote, its card.
std::map<std::string, FoundVcard> foundVcards(VcardFolder& folder, std::string_view cardFile) {
  std::map<std::string, FoundVcard> found;
  for (const std::string& name : vcardFileNames(folder)) {
    FoundVcard& vcard = found[name];
    // A link, or anything but a file of its own, is no card's file: a card named by it
    // replaces the link and never writes through it.
    vcard.read = folder.read(name, {.limit = ImportByteLimit, .passOverOthers = true});
    if (!vcard.read) continue;
    vcard.mark = exportedCardFileOf(vcard.read->contents);
    const std::optional<VcardContact> contact = soleContactOf(vcard.read->contents);
    // Another card file's export is that card file's, whatever NAME its card has.
    if (!contact || (vcard.mark && *vcard.mark != cardFile)) continue;
    vcard.phone = {name, contact->card, contact->uid(), true};
  }
  return found;
}

}  // namespace

VdirWrite writeVdir(VcardFolder& folder, std::string_view cardFile, const std::vector<ProspectCard>& cards) {
  VdirWrite result;
  const std::map<std::string, FoundVcard> found = foundVcards(folder, cardFile);
  std::vector<const PhoneCard*> candidates;
  for (const auto& [name, vcard] : found) {
    if (!vcard.phone.file.empty()) candidates.push_back(&vcard.phone);
  }
  const std::vector<const PhoneCard*> pairs = firstSyncPairs(cards, candidates, cardFile);
  std::set<std::string> paired;
  for (const PhoneCard* phone : pairs) {
    if (phone != nullptr) paired.insert(phone->file);
  }
  std::set<std::string> kept;
  std::map<std::string, int> ordinals;  // cards met so far with each NAME
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const ProspectCard& card = cards[i];
    std::string uid = vdirUid(cardFile, card.name(), ++ordinals[card.name()]);
    std::string name = pairs[i] != nullptr ? pairs[i]->file : uid + std::string(VcardExtension);
    // A card without a vCard never takes the file another card was paired with.
    for (int ordinal = ordinals[card.name()]; pairs[i] == nullptr && (paired.contains(name) || kept.contains(name));) {
      uid = vdirUid(cardFile, card.name(), ++ordinal);
      name = uid + std::string(VcardExtension);
    }
    kept.insert(name);
    const auto there = found.find(name);
    const StampedFile* old = there != found.end() && there->second.read ? &*there->second.read : nullptr;
    const std::string bytes =
        vcardFor(old != nullptr ? std::optional(old->contents) : std::nullopt, card, uid, cardFile);
    // An unchanged file keeps its time and its place in a sync tool's records.
    if (old != nullptr && old->contents == bytes) {
      ++result.unchanged;
      continue;
    }
    // Each file is on the disk before its rename; the folder's renames are flushed once,
    // after the last of them. A file changed by another program since it was read, or
    // made at a new name meanwhile, is that program's: it stays as it made it.
    bool written = true;
    if (old != nullptr) {
      written = folder.replaceAsRead(name, bytes, old->stamp);
    } else if (there != found.end()) {
      // A link or an entry that is no file at the name: replaced, never written through.
      folder.replace(name, bytes);
    } else {
      written = folder.create(name, bytes);
    }
    if (written) {
      ++result.written;
    } else {
      result.changedMeanwhile.push_back(name);
    }
  }
  for (const auto& [name, vcard] : found) {
    if (kept.contains(name) || !vcard.read || vcard.mark != cardFile) continue;
    if (folder.removeAsRead(name, vcard.read->stamp)) {
      ++result.removed;
    } else {
      result.changedMeanwhile.push_back(name);
    }
  }
  if (result.written + result.removed > 0) folder.settle();
  return result;
}

VcardCards cardsFromVdir(VcardFolder& folder, const std::string& shownFolder) {
  struct Found {
    ProspectCard card;
    std::string key;  // the NAME in capitals, for the order
  };
  std::vector<Found> found;
  VcardCards result;
  OnceEach passedOver(result.passedOver);
  const std::vector<std::string> names = vcardFileNames(folder);
  if (names.empty()) return {{}, {}, shownFolder + " holds no .vcf file", {}};
  for (const std::string& name : names) {
    // An entry that is no file to read (a FIFO, a device, a loop of links, one too large)
    // is named with its reason and passed over; the others still come in.
    const VcardEntry entry = readVcardEntry(folder, name);
    if (entry.whyNot) result.unreadable.push_back(name + ": " + *entry.whyNot);
    if (!entry.file) continue;  // unreadable, or gone since the folder was listed
    VcardCards cards = cardsFromVcards(entry.file->contents);
    // One file that gives no card is named and passed over; the others come in.
    if (cards.refusal) {
      result.notes.push_back(name + " passed over: " + *cards.refusal);
      continue;
    }
    for (const std::string& note : cards.notes) result.notes.push_back(name + ": " + note);
    for (const std::string& passed : cards.passedOver) passedOver.add(passed);
    for (ProspectCard& card : cards.cards) found.push_back({card, upperAsciiText(card.name())});
  }
  if (found.empty()) {
    result.refusal =
        shownFolder + (result.notes.empty() ? ": no .vcf file in it could be read"
                                            : ": no .vcf file gives a card (" + result.notes.front() + ")");
    return result;
  }
  if (found.size() > static_cast<std::size_t>(MaxCardsLimit)) {
    return {{},
            {},
            shownFolder + " holds " + std::to_string(found.size()) + " cards; a card file holds at most " +
                std::to_string(MaxCardsLimit),
            {}};
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
  for (Found& f : found) result.cards.push_back(std::move(f.card));
  return result;
}

VcardCards cardsFromVdir(const std::filesystem::path& folder) {
  HostVcardFolder onHost(folder);
  return cardsFromVdir(onHost, folder.string());
}

}  // namespace cardminder
