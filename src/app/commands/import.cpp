// Import: every check first (the name, the CSV or vCard source, the drive and its catalog,
// a card file already there), then the card file written and its name added to the catalog.
#include "app/commands/import.h"

#include <memory>

#include "app/commands/card_file_argument.h"
#include "app/commands/command_output.h"
#include "app/commands/command_run.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "exchange/card_exchange.h"
#include "exchange/visible_text.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

// The size of a regular file larger than an import takes; no value for any other file.
std::optional<std::uintmax_t> oversized(const std::string& source) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(source, error);
  if (error || size <= ImportByteLimit) return std::nullopt;
  return size;
}

// How many cards the card file an import replaces holds; no value when it cannot be read
// (the import goes on: it replaces the file whole, and the backup keeps it).
std::optional<int> cardsOnDisk(Drives& drives, const std::string& path) {
  CardStore store;
  initialiseStore(store);
  try {
    return readCardFile(drives, store, path).cards;
  } catch (const ProgramEnd& end) {
    if (!end.isHostFault()) throw;
    return std::nullopt;
  }
}

// The cards of the source (a CSV file, a file of vCards or a folder of them, `shownSource`
// as shown) into `cards`, what its vCards held that no field takes into `passedOver`, and
// what was passed over said on `err`; the refusal when it gives no card.
std::optional<std::string> readSource(const ImportRequest& request, const std::string& shownSource, CsvCards& cards,
                                      std::vector<std::string>& passedOver, std::ostream& err) {
  const std::string& source = request.sourceFile;
  const FaultLead step("reading " + shownSource);
  std::error_code error;
  const bool folder = std::filesystem::is_directory(source, error);
  // A file too large for any card file's source is refused before it is read; the disk is fine.
  if (const std::optional<std::uintmax_t> size = oversized(source)) {
    return shownSource + " holds " + std::to_string(*size) + " bytes, more than an import takes (" +
           std::to_string(ImportByteLimit >> 20) +
           " MB): 60 cards of the longest fields "
           "take well under 1 MB in any format";
  }
  const std::optional<std::string> bytes = folder ? std::nullopt : readHostFile(source, {.limit = ImportByteLimit});
  if (!folder && !bytes) return "there is no file " + shownSource;
  if (folder || isVcardFile(std::filesystem::path(source).filename().string(), *bytes)) {  // a folder is a vCard folder
    VcardCards vcards = folder ? cardsFromVdir(source) : cardsFromVcards(*bytes);
    if (!vcards.unreadable.empty()) {
      tellUnreadable(err, "import", shownSource, vcards.unreadable);
    }
    if (vcards.refusal) return (folder ? "" : shownSource + ", ") + visibleText(*vcards.refusal);
    for (const std::string& note : vcards.notes) tell(err, "import", note);
    passedOver = std::move(vcards.passedOver);
    cards.cards = std::move(vcards.cards);
  } else {
    cards = cardsFromCsv(*bytes, request.encoding);
    for (const std::string& note : cards.notes)
      err << commandSays("import") << shownSource << ": " << visibleText(note) << "\n";
    if (cards.refusal) return shownSource + ", " + *cards.refusal;
  }
  // Whatever the format and the reason, a source without a card never empties a card file.
  if (cards.cards.empty()) return shownSource + " gives no card";
  return std::nullopt;
}

// "cardminder: 3 cards written to B:LEADS.REC", with the card file it replaced.
void tellWritten(std::ostream& out, const DriveCardFile& target, const std::string& name, std::size_t cards,
                 const CardFileSight& sight, const std::optional<int>& replaced) {
  out << "cardminder: " << cardCount(static_cast<int>(cards)) << " written to " << cardFilePath(target.drive, name);
  if (sight.onDisk) {
    out << ", replacing "
        << (replaced ? "its " + cardCount(*replaced) : std::string("a card file that could not be read"))
        << " (kept as " << drivePath(target.drive, name) << ".BAK)";
  }
  out << "\n";
}

}  // namespace

int runImport(const ImportRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<DriveCardFile> target = cardFileOnADrive(request.target);
  if (!target) return refuse(err, "import", notACardFileOnADrive(request.target));
  const std::string drive(1, target->drive);
  const std::string shownSource = visibleText(request.sourceFile, EchoedPathWidth);
  return runCommandBody("import", err, [&] {
    CsvCards cards;
    std::vector<std::string> passedOver;  // what the vCards held that no field takes
    if (const std::optional<std::string> refusal = readSource(request, shownSource, cards, passedOver, err)) {
      return refuse(err, "import", *refusal);
    }

    // The checks and the writes are one step for other programs on the drive.
    const std::unique_ptr<DriveLock> lock = ledBy("drive " + drive, [&] { return drives.lock(target->drive); });
    // The look and the write are one step under the drive's lock: of two imports of one new
    // name, the second finds it taken. A drive without its catalog gives no look.
    const std::optional<CardFileSight> sight =
        ledBy("reading the catalog of drive " + drive, [&]() -> std::optional<CardFileSight> {
          if (!readFile(drives, DriveFile{target->drive, std::string(CatalogName)})) return std::nullopt;
          return lookAtCardFile(drives, target->drive, target->name);
        });
    if (!sight) {
      return refuse(err, "import",
                    "drive " + drive + " has no catalog " + std::string(CatalogName) +
                        ", so the program could not load a card file from it");
    }
    const std::string name = sight->listed.value_or(target->name);
    const std::string path = cardFilePath(target->drive, name);
    if (sight->taken() && !request.replace) {
      return refuse(err, "import", drivePath(target->drive, name) + " is already there (--replace writes over it)");
    }
    const std::optional<int> replaced = sight->onDisk ? cardsOnDisk(drives, path) : std::nullopt;
    // As Save writes: the old card file kept as NAME.BAK, the card file before its catalog
    // line, and a new card file whose line cannot be written removed again.
    const CardFileWrite write = ledBy(
        "writing " + path + (sight->listed ? "" : " and adding " + name + " to the catalog of drive " + drive),
        [&] { return writeCardFileAs(drives, storeHolding(cards.cards), target->drive, target->name, *sight, true); });
    if (!write.written) {
      return refuse(
          err, "import",
          drivePath(target->drive, name) + " was made by another program meanwhile (--replace writes over it)");
    }
    tellPassedOver(err, "import", passedOver);
    tellWritten(out, *target, name, cards.cards.size(), *sight, replaced);
    return 0;
  });
}

}  // namespace cardminder
