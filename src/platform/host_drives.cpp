// Drives as host folders: which folder a letter names, the first-start data folder, and
// file names matched without regard to letter case by listing the folder.
#include "platform/host_drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/host_files.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

constexpr std::string_view FirstDrives = "ABCD";
constexpr std::string_view EmptyCatalogName = "index.key";

// The callers hand over checked 8.3 names; this only makes sure that nothing which could
// leave the drive's folder ever reaches the host.
void refuseUnsafeName(std::string_view name) {
  const bool unsafe = name.empty() || name == "." || name == ".." ||
                      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
  if (unsafe) fatalError("Bad file name");
}

// The spelling under which the folder holds `name`: the exact one when present, else the
// first (in byte order) that differs only in letter case.
std::optional<std::string> spellingIn(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  std::optional<std::string> found;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string entry = entries->path().filename().string();
    if (entry == name) return entry;
    if (sameFileName(entry, name) && (!found || entry < *found)) found = entry;
  }
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  return found;
}

}  // namespace

HostDrives::HostDrives(std::filesystem::path dataFolder, std::map<char, std::filesystem::path> overrides)
    : dataFolder_(std::move(dataFolder)), overrides_(std::move(overrides)) {}

std::optional<std::filesystem::path> HostDrives::driveFolder(char drive) const {
  if (const auto given = overrides_.find(drive); given != overrides_.end()) return given->second;
  if (FirstDrives.find(drive) == std::string_view::npos) return std::nullopt;
  return dataFolder_ / std::string(1, drive);
}

std::filesystem::path HostDrives::readyFolder(char drive) const {
  const std::optional<std::filesystem::path> folder = driveFolder(drive);
  if (!folder) fatalError("Disk not Ready");
  struct stat status {};
  if (::stat(folder->c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) fatalError("Disk not Ready");
    hostFileFailure(errno, FileAccess::Read);
  }
  if (!S_ISDIR(status.st_mode)) fatalError("Disk not Ready");
  return *folder;
}

void HostDrives::prepare() {
  std::error_code error;
  if (std::filesystem::exists(dataFolder_, error)) return;
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  std::filesystem::create_directories(dataFolder_, error);
  if (error) hostFileFailure(error.value(), FileAccess::Write);
  for (const char drive : FirstDrives) {
    if (overrides_.contains(drive)) continue;
    const std::filesystem::path folder = dataFolder_ / std::string(1, drive);
    std::filesystem::create_directory(folder, error);
    if (error) hostFileFailure(error.value(), FileAccess::Write);
    replaceHostFile(folder / EmptyCatalogName, "");
  }
}

std::optional<std::string> HostDrives::readFile(const DriveFile& file) {
  refuseUnsafeName(file.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  const std::optional<std::string> spelling = spellingIn(folder, file.name);
  if (!spelling) return std::nullopt;
  return readHostFile(folder / *spelling);
}

void HostDrives::replaceFile(const DriveFile& file, std::string_view contents) {
  refuseUnsafeName(file.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  const std::string spelling = spellingIn(folder, file.name).value_or(file.name);
  replaceHostFile(folder / spelling, contents);
}

}  // namespace cardminder
