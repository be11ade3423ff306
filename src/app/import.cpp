// Import: every check first (the name, the CSV file, the drive and its catalog, a card
// file already there), then the card file written and its name added to the catalog.
#include "app/import.h"

#include <memory>

#include "app/card_file_argument.h"
#include "core/card_exchange.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "core/visible_text.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

// Whatever the message echoes reaches the terminal as visible text.
int refuse(std::ostream& err, const std::string& why) {
  err << "cardminder: import: " << visibleText(why) << "; nothing was written\n";
  return 1;
}

}  // namespace

// An import file larger than this is refused before it is read: sixty cards of the longest
// fields take well under a megabyte in any of the formats.
constexpr std::size_t ImportByteLimit = std::size_t{16} << 20;

int runImport(const ImportRequest& request, HostDrives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = driveCardFile(request.target);
  if (!target || !isCardFileName(target->name)) {
    return refuse(err, visibleText(request.target, EchoedPathWidth) +
                           " is not a card file on a drive: it takes a drive A to D, a colon and a name of 1 to 8 "
                           "letters, digits or !#$%&'()-@^_`{}~ (B:LEADS)");
  }
  const std::string drive(1, target->drive);
  const std::string shownCsv = visibleText(request.csvFile, EchoedPathWidth);
  std::string doing = "reading " + shownCsv;
  try {
    if (isHostFolder(request.csvFile)) return refuse(err, shownCsv + " is a folder");
    const std::optional<std::string> csv = readHostFile(request.csvFile, ImportByteLimit);
    if (!csv) return refuse(err, "there is no file " + shownCsv);
    const CsvCards cards = cardsFromCsv(*csv);
    for (const std::string& note : cards.notes) err << "cardminder: import: " << shownCsv << ": " << visibleText(note) << "\n";
    if (cards.refusal) return refuse(err, shownCsv + ", " + *cards.refusal);

    doing = "drive " + drive;
    drives.prepare();  // a first start makes the data folder with its drives and catalogs
    doing = "reading the catalog of drive " + drive;
    if (!drives.readFile(DriveFile{target->drive, std::string(CatalogName)})) {
      return refuse(err, "drive " + drive + " has no catalog " + std::string(CatalogName) +
                             ", so the program could not load a card file from it");
    }
    // The look and the write are one step under the drive's lock: of two imports of one
    // new name, the second finds it taken.
    const std::unique_ptr<DriveLock> lock = drives.lock(target->drive);
    const CardFileSight sight = lookAtCardFile(drives, target->drive, target->name);
    const std::string name = sight.listed.value_or(target->name);
    const std::string path = cardFilePath(target->drive, name);
    if (sight.taken() && !request.replace) {
      return refuse(err, drive + ":" + name + " is already there (--replace writes over it)");
    }
    // As Save writes: the old card file kept as NAME.BAK, the card file before its catalog
    // line, and a new card file whose line cannot be written removed again.
    doing = "writing " + path + (sight.listed ? "" : " and adding " + name + " to the catalog of drive " + drive);
    const CardFileWrite write = writeCardFileAs(drives, storeHolding(cards.cards), target->drive, target->name, sight, true);
    if (!write.written) {
      return refuse(err, drive + ":" + name + " was made by another program meanwhile (--replace writes over it)");
    }
    out << "cardminder: " << cards.cards.size() << (cards.cards.size() == 1 ? " card" : " cards") << " written to "
        << path << "\n";
    return 0;
  } catch (const ProgramEnd& end) {
    err << "cardminder: import: " << visibleText(doing) << ": " << end.message
        << (end.detail.empty() ? "" : " (" + visibleText(end.detail) + ")") << "\n";  // the drive or file, and the reason
    return 1;
  }
}

}  // namespace cardminder
