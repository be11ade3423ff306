// Import: every check first (the name, the CSV or vCard source, the drive and its catalog,
// a card file already there), then the card file written and its name added to the catalog.
#include "app/import.h"

#include "app/card_file_argument.h"
#include "app/vdir.h"
#include "core/card_exchange.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

int refuse(std::ostream& err, const std::string& why) {
  err << "cardminder: import: " << why << "; nothing was written\n";
  return 1;
}

}  // namespace

int runImport(const ImportRequest& request, HostDrives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = driveCardFile(request.target);
  if (!target || !isCardFileName(target->name)) {
    return refuse(err, request.target +
                           " is not a card file on a drive: it takes a drive A to D, a colon and a name of 1 to 8 "
                           "letters, digits or !#$%&'()-@^_`{}~ (B:LEADS)");
  }
  const std::string drive(1, target->drive);
  const std::string& source = request.sourceFile;
  std::string doing = "reading " + source;
  try {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(source, error);
    const std::optional<std::string> bytes = folder ? std::nullopt : readHostFile(source);
    if (!folder && !bytes) return refuse(err, "there is no file " + source);
    CsvCards cards;
    std::vector<std::string> passedOver;  // what the vCards held that no field takes
    if (isVcardSource(source, bytes)) {
      VcardCards vcards = folder ? cardsFromVdir(source) : cardsFromVcards(*bytes);
      if (vcards.refusal) return refuse(err, (folder ? "" : source + ", ") + *vcards.refusal);
      passedOver = std::move(vcards.passedOver);
      cards.cards = std::move(vcards.cards);
    } else {
      cards = cardsFromCsv(*bytes);
      if (cards.refusal) return refuse(err, source + ", " + *cards.refusal);
    }

    doing = "drive " + drive;
    drives.prepare();  // a first start makes the data folder with its drives and catalogs
    // The checks and the writes are one step for other programs on the drive.
    const std::unique_ptr<DriveLock> lock = drives.lock(target->drive);
    doing = "reading the catalog of drive " + drive;
    if (!drives.readFile(DriveFile{target->drive, std::string(CatalogName)})) {
      return refuse(err, "drive " + drive + " has no catalog " + std::string(CatalogName) +
                             ", so the program could not load a card file from it");
    }
    std::optional<std::string> listed;
    readCatalog(drives, catalogPath(target->drive), [&](const std::string& item) {
      if (sameFileName(item, target->name)) listed = item;
      return !listed;
    });
    const std::string name = listed.value_or(target->name);
    const std::string path = cardFilePath(target->drive, name);
    doing = "reading " + path;
    const bool exists = drives.readFile(parseDrivePath(path)).has_value();
    if ((exists || listed) && !request.replace) {
      return refuse(err, drive + ":" + name + " is already there (--replace writes over it)");
    }

    // The card file first, through the same all-or-nothing replacement as Save and with the
    // file it replaces kept as NAME.BAK, then the catalog line, so a failure never leaves a
    // catalog name without its file.
    doing = "writing " + path;
    writeCardFileKeepingBackup(drives, storeHolding(cards.cards), path);
    if (!listed) {
      doing = "adding " + name + " to the catalog of drive " + drive;
      appendCatalog(drives, catalogPath(target->drive), name);
    }
    tellPassedOver(err, "import", passedOver);
    out << "cardminder: " << cards.cards.size() << (cards.cards.size() == 1 ? " card" : " cards") << " written to "
        << path << "\n";
    return 0;
  } catch (const ProgramEnd& end) {
    err << "cardminder: import: " << doing << ": " << end.message << "\n";
    return 1;
  }
}

}  // namespace cardminder
