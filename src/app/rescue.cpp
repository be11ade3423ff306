// The rescue file: the first free RESCUEnn.REC on drive A with its catalog line, else in
// the fallback folder.
#include "app/rescue.h"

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

std::optional<Rescue> toDriveA(const CardStore& store, const RescueSite& site) {
  // Another program on the same data folder may be rescuing or saving at the same moment:
  // the free number is chosen and taken under the drive's lock, so neither writes over the
  // other's rescue file.
  const std::unique_ptr<DriveLock> lock = site.drives.lock('A');
  for (int number = 1; number <= MostRescues; ++number) {
    const std::string base = rescueName(number);
    const CardFileSight sight = lookAtCardFile(site.drives, 'A', base);
    if (sight.taken()) continue;
    // The card file first, as a Save does: a failure never leaves a catalog line without a file.
    if (!writeCardFileAs(site.drives, store, 'A', base, sight, false).written) continue;
    return Rescue{store.recordCount, "A:" + cardFileName(base) + " (" + site.hostPath('A', cardFileName(base)) + ")"};
  }
  return std::nullopt;
}

std::optional<Rescue> toFallbackFolder(const CardStore& store, const RescueSite& site) {
  const std::string bytes = cardFileBytes(store);
  for (int number = 1; number <= MostRescues; ++number) {
    const std::filesystem::path file = site.fallbackFolder / cardFileName(rescueName(number));
    // The folder has no lock of its own: the name is taken only when nothing has it yet.
    if (createHostFile(file, bytes)) return Rescue{store.recordCount, file.string()};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Rescue> rescueCards(const CardStore& store, const RescueSite& site, std::string& failure) {
  failure.clear();
  const struct {
    std::optional<Rescue> (*write)(const CardStore&, const RescueSite&);
    std::string where;
  } places[] = {{&toDriveA, "drive A"}, {&toFallbackFolder, site.fallbackFolder.string()}};
  // Each place that could not take the cards says why, so the words name every reason.
  for (const auto& place : places) {
    std::string reason;
    try {
      if (std::optional<Rescue> rescue = place.write(store, site)) return rescue;
      reason = "no free RESCUEnn name";
    } catch (const ProgramEnd& end) {
      reason = end.detail.empty() ? end.message : end.message + " (" + end.detail + ")";
    }
    failure += (failure.empty() ? "" : "; ") + place.where + ": " + reason;
  }
  return std::nullopt;
}

}  // namespace cardminder
