// Import: every check first (the name, the CSV file, the drive and its catalog, a card
// file already there), then the card file written and its name added to the catalog.
#include "app/import.h"

#include "app/card_file_argument.h"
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

// An import file larger than this is refused before it is read: sixty cards of the longest
// fields take well under a megabyte in any of the formats.
constexpr std::size_t ImportByteLimit = std::size_t{16} << 20;

int runImport(const ImportRequest& request, HostDrives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = driveCardFile(request.target);
  if (!target || !isCardFileName(target->name)) {
    return refuse(err, request.target +
                           " is not a card file on a drive: it takes a drive A to D, a colon and a name of 1 to 8 "
                           "letters, digits or !#$%&'()-@^_`{}~ (B:LEADS)");
  }
  const std::string drive(1, target->drive);
  std::string doing = "reading " + request.csvFile;
  try {
    const std::optional<std::string> csv = readHostFile(request.csvFile, ImportByteLimit);
    if (!csv) return refuse(err, "there is no file " + request.csvFile);
    const CsvCards cards = cardsFromCsv(*csv);
    for (const std::string& note : cards.notes) err << "cardminder: import: " << request.csvFile << ": " << note << "\n";
    if (cards.refusal) return refuse(err, request.csvFile + ", " + *cards.refusal);

    doing = "drive " + drive;
    drives.prepare();  // a first start makes the data folder with its drives and catalogs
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

    // The card file first, through the same all-or-nothing replacement as Save, then the
    // catalog line, so a failure never leaves a catalog name without its file.
    doing = "writing " + path;
    writeCardFile(drives, storeHolding(cards.cards), path);
    if (!listed) {
      doing = "adding " + name + " to the catalog of drive " + drive;
      appendCatalog(drives, catalogPath(target->drive), name);
    }
    out << "cardminder: " << cards.cards.size() << (cards.cards.size() == 1 ? " card" : " cards") << " written to "
        << path << "\n";
    return 0;
  } catch (const ProgramEnd& end) {
    err << "cardminder: import: " << doing << ": " << end.message;
    if (!end.detail.empty()) err << " (" << end.detail << ")";  // the drive or file, and the reason
    err << "\n";
    return 1;
  }
}

}  // namespace cardminder
