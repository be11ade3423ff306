// Export: find the card file (through the drive's catalog, or by its path), read it as
// Load does, and write its cards in the chosen format: on standard output, or as a vdir.
#include "app/commands/export.h"

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/vdir.h"
#include "exchange/card_exchange.h"
#include "core/card_file.h"
#include "exchange/csv.h"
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

}  // namespace

int runExport(const ExportRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  const std::string argument = visibleText(request.cardFile, EchoedPathWidth);
  std::string doing = "reading " + argument;
  try {
    std::string cardFile;  // what the vCards of a vdir name as the card file they came from
    CardStore store;
    initialiseStore(store);
    if (const std::optional<DriveCardFile> named = driveCardFile(request.cardFile)) {
      if (!isCardFileName(named->name)) return refuse(err, argument + " names no card file: a name is 1 to 8 letters, digits or !#$%&'()-@^_`{}~");
      // The catalog names the card files of a drive, as the Load screen lists them; the
      // name is looked up letter case aside, as the drive matches its file names.
      doing = "reading the catalog of drive " + std::string(1, named->drive);
      std::optional<std::string> listed;
      readCatalog(drives, catalogPath(named->drive), [&](const std::string& item) {
        if (sameFileName(item, named->name)) listed = item;
        return !listed;
      });
      if (!listed) return refuse(err, notListed(named->drive, named->name, listedCardFiles(drives, named->drive)));
      doing = "reading " + cardFilePath(named->drive, *listed);
      readCardFile(drives, store, cardFilePath(named->drive, *listed));
      cardFile = cardFileIdentity(named->drive, *listed);
    } else {
      if (isHostFolder(request.cardFile)) return refuse(err, argument + " is a folder");
      const std::optional<std::string> bytes = readHostFile(request.cardFile, {.limit = CardFileByteLimit, .what = "a card file"});
      if (!bytes) return refuse(err, "there is no file " + argument);
      readCardFileBytes(store, *bytes);
      cardFile = std::filesystem::absolute(argument).lexically_normal().string();
    }
    if (request.format == ExportFormat::Vdir) {
      std::error_code error;
      const std::filesystem::path folder = request.folder;
      if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        return refuse(err, request.folder + " is not a folder");
      }
      doing = "writing the vCards of " + argument + " into " + request.folder;
      const std::vector<ProspectCard> cards = storedCards(store);
      const VdirWrite written = writeVdir(folder, cardFile, cards);
      out << "cardminder: " << cards.size() << (cards.size() == 1 ? " card" : " cards") << " in " << request.folder
          << ": " << written.written << " written, " << written.unchanged << " unchanged, " << written.removed
          << " removed\n";
      return 0;
    }
    const std::string text = request.format == ExportFormat::Vcard ? cardsVcards(store)
                             : request.byteOrderMark                 ? std::string(Utf8ByteOrderMark) + cardsCsv(store)
                                                                     : cardsCsv(store);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) return refuse(err, "standard output did not take the cards");
    return 0;
  } catch (const ProgramEnd& end) {
    // The detail names the drive or file and the host's reason.
    return refuse(err, doing + ": " + faultAfterDoing(end));
  }
}

}  // namespace cardminder
