// The vdir export (one vCard file a card, rewritten only where its bytes change), the lock of
// a vdir folder that sync and the export hold, and the reading of vCard files and vdir folders.
#include "app/commands/vdir.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <system_error>

#include "app/commands/command_output.h"
#include "app/commands/import.h"
#include "exchange/card_exchange.h"
#include "core/cp437.h"
#include "core/host/drives.h"
#include "exchange/once_each.h"
#include "core/program_end.h"
#include "exchange/visible_text.h"
#include "exchange/vcard.h"
#include "exchange/vcard_rewrite.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

}  // namespace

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

std::vector<std::string> vcardFileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (std::string& name : hostFolderEntryNames(folder)) {
    if (name.front() != '.' && endsIgnoringCase(name, VcardExtension)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<HostFolderLock> lockVdirFolder(const std::filesystem::path& folder, std::string_view command,
                                               const std::string& shownFolder, std::ostream& err) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) hostFileFailure(error.value(), FileAccess::Write);
  bool told = false;
  const FolderLockWait wait = [&](bool waiting) {
    if (!waiting || told) return;
    told = true;
    tell(err, command, "waiting for another program to finish its work in " + shownFolder);
    err.flush();
  };
  std::unique_ptr<HostFolderLock> lock = std::make_unique<HostFolderLock>(folder, wait, HeldEndSignals::EndTheWait);
  if (lock->locked()) removeLeftoverTemporaryFiles(folder);
  return lock;
}

VdirWrite writeVdir(const std::filesystem::path& folder, std::string_view cardFile,
                    const std::vector<ProspectCard>& cards) {
  VdirWrite result;
  std::set<std::string> kept;
  std::map<std::string, int> ordinals;  // cards met so far with each NAME
  for (const ProspectCard& card : cards) {
    const std::string uid = vdirUid(cardFile, card.name(), ++ordinals[card.name()]);
    const std::string name = uid + std::string(VcardExtension);
    kept.insert(name);
    const std::optional<std::string> old = readHostFile(folder / name, {.limit = ImportByteLimit, .passOverOthers = true});
    const std::string bytes = vcardFor(old, card, uid, cardFile);
    // An unchanged file keeps its time and its place in a sync tool's records.
    if (old == bytes) {
      ++result.unchanged;
      continue;
    }
    // A link at the name is replaced, never written through. Each file is on the disk before
    // its rename; the folder's renames are flushed once, after the last of them.
    replaceHostFile(folder / name, bytes, {}, FolderSync::Deferred);
    ++result.written;
  }
  for (const std::string& name : vcardFileNames(folder)) {
    if (kept.contains(name)) continue;
    const std::optional<std::string> bytes = readHostFile(folder / name, {.limit = ImportByteLimit, .passOverOthers = true});
    if (!bytes || exportedCardFileOf(*bytes) != cardFile) continue;
    removeHostFile(folder / name);
    ++result.removed;
  }
  if (result.written + result.removed > 0) syncHostFolder(folder);
  return result;
}

VcardCards cardsFromVdir(const std::filesystem::path& folder) {
  struct Found {
    ProspectCard card;
    std::string key;  // the NAME in capitals, for the order
  };
  std::vector<Found> found;
  VcardCards result;
  OnceEach passedOver(result.passedOver);
  const std::vector<std::string> names = vcardFileNames(folder);
  if (names.empty()) return {{}, {}, folder.string() + " holds no .vcf file", {}};
  for (const std::string& name : names) {
    const std::filesystem::path file = folder / name;
    // An entry that is no file to read (a FIFO, a device, a loop of links, one too large)
    // is named with its reason and passed over; the others still come in.
    std::optional<std::string> bytes;
    std::optional<std::string> whyNot = unreadableFileReason(file, ImportByteLimit);
    if (!whyNot) {
      try {
        bytes = readHostFile(file, {.limit = ImportByteLimit, .what = "a vCard file"});
      } catch (const ProgramEnd& end) {
        if (!end.isHostFault()) throw;
        whyNot = faultReason(end);
      }
    }
    if (whyNot) result.unreadable.push_back(name + ": " + *whyNot);
    if (!bytes) continue;  // unreadable, or gone since the folder was listed
    VcardCards cards = cardsFromVcards(*bytes);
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
    result.refusal = folder.string() + (result.notes.empty() ? ": no .vcf file in it could be read"
                                                             : ": no .vcf file gives a card (" + result.notes.front() + ")");
    return result;
  }
  if (found.size() > static_cast<std::size_t>(MaxCardsLimit)) {
    return {{}, {}, folder.string() + " holds " + std::to_string(found.size()) + " cards; a card file holds at most " +
                        std::to_string(MaxCardsLimit), {}};
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
  for (Found& f : found) result.cards.push_back(std::move(f.card));
  return result;
}

}  // namespace cardminder
