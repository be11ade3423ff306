// The rescue file: the first free RESCUEnn.REC on drive A with its catalog line, else in
// the fallback folder.
#include "app/rescue.h"

#include <exception>
#include <memory>

#include "core/card_file.h"
#include "core/program_end.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

constexpr int MostRescues = 99;

// RESCUE01 to RESCUE99.
std::string rescueName(int number) {
  std::string name = "RESCUE";
  name += static_cast<char>('0' + number / 10);
  name += static_cast<char>('0' + number % 10);
  return name;
}

std::string cardFileName(const std::string& base) { return base + std::string(CardFileExtension); }

// The cards a card file holds, counted as Load reads them back.
int cardsIn(std::string_view bytes) {
  CardStore read;
  initialiseStore(read);
  return readCardFileBytes(read, bytes).cards;
}

// True when a name on drive A is taken: a file has it, or it is something that is no
// card file (a folder, a FIFO) and cannot be read as one.
bool takenOnDriveA(Drives& drives, const std::string& name) {
  try {
    return readFile(drives, DriveFile{'A', name}).has_value();
  } catch (const ProgramEnd& end) {
    if (!end.isHostFault()) throw;
    return true;
  }
}

std::optional<Rescue> toDriveA(const CardStore& store, const RescueSite& site) {
  // Another program on the same data folder may be rescuing or saving at the same moment:
  // the free number is chosen and taken under the drive's lock, so neither writes over the
  // other's rescue file.
  const std::unique_ptr<DriveLock> lock = site.drives.lock('A');
  // A drive that is not there, or whose catalog cannot be read, fails here, once.
  readFile(site.drives, DriveFile{'A', std::string(CatalogName)});
  for (int number = 1; number <= MostRescues; ++number) {
    const std::string base = rescueName(number);
    if (takenOnDriveA(site.drives, cardFileName(base))) continue;
    const CardFileSight sight = lookAtCardFile(site.drives, 'A', base);
    if (sight.taken()) continue;
    // The card file first, as a Save does: a failure never leaves a catalog line without a file.
    if (!writeCardFileAs(site.drives, store, 'A', base, sight, false).written) continue;
    return Rescue{cardsIn(cardFileBytes(store)),
                  "A:" + cardFileName(base) + " (" + site.hostPath('A', cardFileName(base)) + ")", true};
  }
  return std::nullopt;
}

std::optional<Rescue> toFallbackFolder(const CardStore& store, const RescueSite& site) {
  const std::string bytes = cardFileBytes(store);
  for (int number = 1; number <= MostRescues; ++number) {
    const std::filesystem::path file = site.fallbackFolder / cardFileName(rescueName(number));
    // The folder has no lock of its own: the name is taken only when nothing has it yet.
    if (createHostFile(file, bytes)) return Rescue{cardsIn(bytes), file.string()};
  }
  return std::nullopt;
}

std::optional<Rescue> toTemporaryFolder(const CardStore& store, const RescueSite& site) {
  const std::string bytes = cardFileBytes(store);
  const std::filesystem::path file =
      createUniqueHostFile(site.temporaryFolder, "cardminder-rescue-", CardFileExtension, bytes);
  return Rescue{cardsIn(bytes), file.string()};
}

}  // namespace

std::filesystem::path temporaryFolderOf(const char* tmpdir) {
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  return "/tmp";
}

std::optional<Rescue> rescueCards(const CardStore& store, const RescueSite& site, std::string& failure) {
  failure.clear();
  const struct {
    std::optional<Rescue> (*write)(const CardStore&, const RescueSite&);
    std::string where;
  } places[] = {{&toDriveA, "drive A"},
                {&toFallbackFolder, site.fallbackFolder.string()},
                {&toTemporaryFolder, site.temporaryFolder.string()}};
  // Each place that could not take the cards says why, so the words name every reason.
  for (const auto& place : places) {
    if (place.where.empty()) continue;  // no such place given
    std::string reason;
    try {
      if (std::optional<Rescue> rescue = place.write(store, site)) return rescue;
      reason = "no free RESCUEnn name";
    } catch (const ProgramEnd& end) {
      reason = faultInBrief(end);
    } catch (const std::exception& error) {
      // Even a host out of memory leaves the next place to try.
      reason = error.what();
    }
    failure += (failure.empty() ? "" : "; ") + place.where + ": " + reason;
  }
  return std::nullopt;
}

}  // namespace cardminder
