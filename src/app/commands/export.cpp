// Export: find the card file (through the drive's catalog, or by its path), read it as
// Load does, and write its cards in the chosen format: on standard output, or as a vdir.
#include "app/commands/export.h"

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/vdir.h"
#include "exchange/card_exchange.h"
#include "core/card_file.h"
#include "exchange/csv.h"
#include "exchange/sync_state.h"
#include "core/host/drives.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "exchange/visible_text.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

// Export writes to standard output as it goes: a refusal says only why.
int refuse(std::ostream& err, const std::string& why) {
  tell(err, "export", why);
  return 1;
}

// The cards on standard output, all of them or a refusal.
int written(std::ostream& out, std::ostream& err, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return refuse(err, "standard output did not take the cards");
  return 0;
}

}  // namespace

std::string exportedCards(ExportFormat format, bool byteOrderMark, const std::vector<ProspectCard>& cards) {
  if (format == ExportFormat::Vcard) return cardsVcards(cards);
  return byteOrderMark ? std::string(Utf8ByteOrderMark) + cardsCsv(cards) : cardsCsv(cards);
}

int runExport(const ExportRequest& request, Drives& drives, VcardFolder& folder, std::ostream& out, std::ostream& err) {
  const std::string argument = visibleText(request.cardFile, EchoedPathWidth);
  try {
    // Before any lock, the drive's of the card file included: the folder's lock would be a drive's.
    if (request.format == ExportFormat::Vdir) {
      if (const std::optional<std::string> clash = drivesFolderClash(folder, request.folder)) {
        return refuse(err, *clash);
      }
    }
    std::string cardFile;  // what the vCards of a vdir name as the card file they came from
    CardStore store;
    initialiseStore(store);
    if (const std::optional<DriveCardFile> named = driveCardFile(request.cardFile)) {
      if (!isCardFileName(named->name)) return refuse(err, argument + " names no card file: a name is 1 to 8 letters, digits or !#$%&'()-@^_`{}~");
      // The catalog names the card files of a drive, as the Load screen lists them; the
      // name is looked up letter case aside, as the drive matches its file names.
      std::optional<std::string> listed;
      {
        const FaultLead step("reading the catalog of drive " + std::string(1, named->drive));
        readCatalog(drives, catalogPath(named->drive), [&](const std::string& item) {
          if (sameFileName(item, named->name)) listed = item;
          return !listed;
        });
        if (!listed) return refuse(err, notListed(named->drive, named->name, listedCardFiles(drives, named->drive)));
      }
      const std::string path = cardFilePath(named->drive, *listed);
      ledBy("reading " + path, [&] { readCardFile(drives, store, path); });
      cardFile = cardFileIdentity(named->drive, *listed);
    } else {
      if (isHostFolder(request.cardFile)) return refuse(err, argument + " is a folder");
      const FaultLead step("reading " + argument);
      const std::optional<std::string> bytes = readHostFile(request.cardFile, {.limit = CardFileByteLimit, .what = "a card file"});
      if (!bytes) return refuse(err, "there is no file " + argument);
      // A file cut inside a card is a fault of the file read, raised as a drive's read raises it.
      readCardFileBytes(store, *bytes, [] { hostFaultWith(InputPastEnd, {}); });
      cardFile = std::filesystem::absolute(argument).lexically_normal().string();
    }
    if (request.format == ExportFormat::Vdir) {
      if (folder.notAFolder()) return refuse(err, request.folder + " is not a folder");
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
        return refuse(err, request.folder + " is kept by sync (it holds " + std::string(SyncStateName) +
                               "): cardminder sync " + argument + " " + request.folder + " brings it up to date");
      }
      for (const std::string& name : written->changedMeanwhile) {
        tell(err, "export", name + " was changed by another program during the export; left as it made it");
      }
      out << "cardminder: " << cards.size() << (cards.size() == 1 ? " card" : " cards") << " in " << request.folder
          << ": " << written->written << " written, " << written->unchanged << " unchanged, " << written->removed
          << " removed\n";
      return 0;
    }
    if (request.windows1252) {
      const Windows1252Csv csv = cardsCsvInWindows1252(store);
      if (!csv.folded.empty()) {
        tell(err, "export", "characters Windows-1252 lacks took their nearest form in " + visibleList(csv.folded));
      }
      return written(out, err, csv.bytes);
    }
    return written(out, err, exportedCards(request.format, request.byteOrderMark, storedCards(store)));
  } catch (const ProgramEnd& end) {
    // Each step's fault names what the step was doing, the drive or file and the reason.
    return refuse(err, faultInBrief(end));
  }
}

}  // namespace cardminder
