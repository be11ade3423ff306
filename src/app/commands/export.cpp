// Export: find the card file (through the drive's catalog, or by its path), read it as
// Load does, and write its cards in the chosen format: on standard output, or as a vdir.
#include "app/commands/export.h"

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/command_run.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/host/drives.h"
#include "core/program_end.h"
#include "exchange/card_exchange.h"
#include "exchange/csv.h"
#include "exchange/sync_state.h"
#include "exchange/visible_text.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

// The cards on standard output, all of them or a refusal. Export writes to standard output
// as it goes, so its refusals say only why (`fail`), never that nothing was written.
int written(std::ostream& out, std::ostream& err, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return fail(err, "export", "standard output did not take the cards");
  return 0;
}

// The card file the argument names (`argument` as shown) read into `store`, as Load reads
// it, and in `cardFile` what the vCards of a vdir name as the card file they came from; the
// refusal when there is none to read.
std::optional<std::string> readNamedCardFile(const ExportRequest& request, const std::string& argument, Drives& drives,
                                             CardStore& store, std::string& cardFile) {
  if (const std::optional<DriveCardFile> named = driveCardFile(request.cardFile)) {
    if (!isCardFileName(named->name)) {
      return argument + " names no card file: a name is " + cardFileNameRule();
    }
    // The catalog names the card files of a drive, as the Load screen lists them.
    std::string whyNot;
    const std::optional<std::string> listed = catalogName(drives, *named, whyNot);
    if (!listed) return whyNot;
    const std::string path = cardFilePath(named->drive, *listed);
    ledBy("reading " + path, [&] { readCardFile(drives, store, path); });
    cardFile = cardFileIdentity(named->drive, *listed);
    return std::nullopt;
  }
  if (isHostFolder(request.cardFile)) return argument + " is a folder";
  const FaultLead step("reading " + argument);
  const std::optional<std::string> bytes =
      readHostFile(request.cardFile, {.limit = CardFileByteLimit, .what = "a card file"});
  if (!bytes) return "there is no file " + argument;
  // A file cut inside a card is a fault of the file read, raised as a drive's read raises it.
  readCardFileBytes(store, *bytes, [] { hostFaultWith(InputPastEnd, {}); });
  cardFile = std::filesystem::absolute(argument).lexically_normal().string();
  return std::nullopt;
}

// The cards as a vdir: one vCard file a card in the request's folder, and the count said.
int exportVdir(const ExportRequest& request, const std::string& argument, const std::string& cardFile,
               const CardStore& store, VcardFolder& folder, std::ostream& out, std::ostream& err) {
  if (const std::optional<std::string> other = notAFolder(folder, request.folder)) return fail(err, "export", *other);
  const std::vector<ProspectCard> cards = storedCards(store);
  const std::optional<VdirWrite> written = ledBy("writing the vCards of " + argument + " into " + request.folder, [&] {
    // The folder's lock alone: the card file was read under its drive's lock, let go by now.
    const std::unique_ptr<VcardFolderLock> lock = lockVdirFolder(folder, "export", request.folder, err);
    // A folder that sync keeps is sync's: an export beside it would make a second file
    // for each contact the phone made, and write over what the phone changed since.
    if (folder.has(SyncStateName)) return std::optional<VdirWrite>();
    return std::optional(writeVdir(folder, cardFile, cards));
  });
  if (!written) {
    return fail(err, "export",
                request.folder + " is kept by sync (it holds " + std::string(SyncStateName) + "): cardminder sync " +
                    argument + " " + request.folder + " brings it up to date");
  }
  for (const std::string& name : written->changedMeanwhile) {
    tell(err, "export", name + " was changed by another program during the export; left as it made it");
  }
  out << "cardminder: " << cardCount(static_cast<int>(cards.size())) << " in " << request.folder << ": "
      << written->written << " written, " << written->unchanged << " unchanged, " << written->removed << " removed\n";
  return 0;
}

}  // namespace

std::string exportedCards(ExportFormat format, bool byteOrderMark, const std::vector<ProspectCard>& cards) {
  if (format == ExportFormat::Vcard) return cardsVcards(cards);
  return byteOrderMark ? std::string(Utf8ByteOrderMark) + cardsCsv(cards) : cardsCsv(cards);
}

int runExport(const ExportRequest& request, Drives& drives, VcardFolder& folder, std::ostream& out, std::ostream& err) {
  const std::string argument = visibleText(request.cardFile, EchoedPathWidth);
  return runCommandBody("export", err, [&] {
    // Before any lock, the drive's of the card file included: the folder's lock would be a drive's.
    if (request.format == ExportFormat::Vdir) {
      if (const std::optional<std::string> clash = drivesFolderClash(folder, request.folder)) {
        return fail(err, "export", *clash);
      }
    }
    std::string cardFile;  // what the vCards of a vdir name as the card file they came from
    CardStore store;
    initialiseStore(store);
    if (const std::optional<std::string> refusal = readNamedCardFile(request, argument, drives, store, cardFile)) {
      return fail(err, "export", *refusal);
    }
    if (request.format == ExportFormat::Vdir) return exportVdir(request, argument, cardFile, store, folder, out, err);
    if (request.windows1252) {
      const Windows1252Csv csv = cardsCsvInWindows1252(store);
      if (!csv.folded.empty()) {
        tell(err, "export", "characters Windows-1252 lacks took their nearest form in " + visibleList(csv.folded));
      }
      return written(out, err, csv.bytes);
    }
    return written(out, err, exportedCards(request.format, request.byteOrderMark, storedCards(store)));
  });
}

}  // namespace cardminder
