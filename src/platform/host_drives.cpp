// Drives as host folders: which folder a letter names, the data folder made usable at
// start, and file names matched without regard to letter case by listing the folder.
#include "platform/host_drives.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

constexpr std::string_view FirstDrives = "ABCD";

// The callers hand over checked 8.3 names; this only makes sure that nothing which could
// leave the drive's folder ever reaches the host.
void refuseUnsafeName(std::string_view name) {
  const bool unsafe = name.empty() || name == "." || name == ".." ||
                      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
  if (unsafe) {
    std::string why(1, '"');
    why += name;
    why += "\" is not a file name of a drive";
    hostFaultWith("Bad file name", why);
  }
}

// The names in a folder; a folder that cannot be read ends the program.
std::vector<std::string> entryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    names.push_back(entries->path().filename().string());
  }
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  return names;
}

// The spelling under which the folder holds `name`: the exact one when present, else the
// first (in byte order) that differs only in letter case.
std::optional<std::string> spellingIn(const std::filesystem::path& folder, std::string_view name) {
  std::optional<std::string> found;
  for (const std::string& entry : entryNames(folder)) {
    if (entry == name) return entry;
    if (sameFileName(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

// The base names of the card files in a folder (NAME.REC, the extension in any case), in
// byte order: what a catalog made for the folder lists, so files put there by hand can be
// loaded. A name that could not have been saved is left out, as Load could not reach it.
std::vector<std::string> cardFileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::string& entry : entryNames(folder)) {
    if (entry.size() <= CardFileExtension.size()) continue;
    const std::string base = entry.substr(0, entry.size() - CardFileExtension.size());
    if (sameFileName(entry.substr(base.size()), CardFileExtension) && isCardFileName(base)) names.push_back(base);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

HostDrives::HostDrives(std::filesystem::path dataFolder, std::map<char, std::filesystem::path> overrides)
    : dataFolder_(std::move(dataFolder)), overrides_(std::move(overrides)) {}

std::optional<std::filesystem::path> HostDrives::driveFolder(char drive) const {
  if (const auto given = overrides_.find(drive); given != overrides_.end()) return given->second;
  if (FirstDrives.find(drive) == std::string_view::npos) return std::nullopt;
  return dataFolder_ / std::string(1, drive);
}

std::string HostDrives::drivePlace(char drive) const {
  const std::optional<std::filesystem::path> folder = driveFolder(drive);
  return "drive " + std::string(1, drive) + (folder ? " (" + folder->string() + ")" : "");
}

std::filesystem::path HostDrives::readyFolder(char drive) const {
  const std::optional<std::filesystem::path> folder = driveFolder(drive);
  if (!folder) hostFaultWith("Disk not Ready", "there is no such drive");
  struct stat status {};
  if (::stat(folder->c_str(), &status) != 0) {
    const int error = errno;
    // A folder that is not there, or that a loop of links or a folder the user may not
    // enter keeps out of reach, is a drive without its disk.
    if (error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES) {
      hostFaultWith("Disk not Ready", std::strerror(error));
    }
    hostFileFailure(error, FileAccess::Read);
  }
  if (!S_ISDIR(status.st_mode)) hostFaultWith("Disk not Ready", "not a folder");
  if (::access(folder->c_str(), R_OK | X_OK) != 0) {
    hostFaultWith("Disk not Ready", std::string("the folder cannot be read: ") + std::strerror(errno));
  }
  return *folder;
}

void HostDrives::prepare() {
  std::error_code error;
  std::filesystem::create_directories(dataFolder_, error);
  if (error) hostFileFailure(error.value(), FileAccess::Write);
  for (const char drive : FirstDrives) {
    // One drive that cannot be made usable does not keep the others from working: using it
    // later says why ("Disk not Ready").
    try {
      prepareDrive(drive);
    } catch (const ProgramEnd& end) {
      if (!end.isHostFault()) throw;
    }
  }
}

void HostDrives::prepareDrive(char drive) {
  std::error_code error;
  const std::filesystem::path folder = *driveFolder(drive);
  // A drive of the data folder that is missing is made; a folder given for a drive was
  // checked at start, and a path that is there but no folder stays a drive not ready.
  if (!overrides_.contains(drive) && !std::filesystem::exists(folder, error) && !error) {
    std::filesystem::create_directory(folder, error);
    if (error) hostFileFailure(error.value(), FileAccess::Write);
  }
  if (!std::filesystem::is_directory(folder, error)) return;
  if (spellingIn(folder, CatalogName)) return;  // a catalog in any spelling is kept as it is
  replaceHostFile(folder / std::string(CatalogName), catalogBytes(cardFileNamesIn(folder)));
}

std::optional<std::string> HostDrives::readFile(const DriveFile& file) {
  return withFatalPlace([&] { return readOnDrive(file); }, drivePlace(file.drive));
}

std::optional<std::string> HostDrives::readOnDrive(const DriveFile& file) {
  refuseUnsafeName(file.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  const std::optional<std::string> spelling = spellingIn(folder, file.name);
  if (!spelling) return std::nullopt;
  // Everything a drive holds for the program is a card file, but the catalog.
  return readHostFile(folder / *spelling, sameFileName(file.name, CatalogName) ? CatalogByteLimit : CardFileByteLimit);
}

void HostDrives::replaceFileKeepingBackup(const DriveFile& file, const DriveFile& backup,
                                          std::string_view contents) {
  withFatalPlace([&] { replaceOnDriveKeepingBackup(file, backup, contents); }, drivePlace(file.drive));
}

void HostDrives::replaceOnDriveKeepingBackup(const DriveFile& file, const DriveFile& backup,
                                             std::string_view contents) {
  refuseUnsafeName(file.name);
  refuseUnsafeName(backup.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  const std::optional<std::string> spelling = spellingIn(folder, file.name);
  if (!spelling) {
    replaceHostFile(folder / file.name, contents);
    return;
  }
  const std::optional<std::string> old = readHostFile(folder / *spelling);
  // A new backup is spelt as the card file is: cards.REC keeps cards.BAK.
  const std::size_t point = backup.name.rfind('.');
  const std::string extension = point == std::string::npos ? std::string() : backup.name.substr(point);
  const std::string backupSpelling =
      spellingIn(folder, backup.name).value_or(spelling->substr(0, spelling->rfind('.')) + extension);
  // The backup is made only once the new contents are on the disk, so a full disk leaves
  // the card file and its old backup as they were.
  replaceHostFile(folder / *spelling, contents, [&] {
    if (old) replaceHostFile(folder / backupSpelling, *old);
  });
}

// Releases the folder lock when the outermost holder lets go.
class HostDrives::Guard final : public DriveLock {
 public:
  Guard(HostDrives& drives, char drive) : drives_(drives), drive_(drive) {}
  ~Guard() override {
    HeldLock& held = drives_.locks_[drive_];
    if (--held.depth == 0) {
      ::close(held.fd);  // closing the folder's descriptor releases the lock
      drives_.locks_.erase(drive_);
    }
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  HostDrives& drives_;
  char drive_;
};

std::unique_ptr<DriveLock> HostDrives::lock(char drive) {
  HeldLock& held = locks_[drive];
  if (held.depth == 0) {
    const std::filesystem::path folder = withFatalPlace([&] { return readyFolder(drive); }, drivePlace(drive));
    held.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be locked (a file system without locks) is used unlocked, as
    // before; the all-or-nothing replace still keeps every file whole.
    if (held.fd >= 0) {
      while (::flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ++held.depth;
  return std::make_unique<Guard>(*this, drive);
}

void HostDrives::replaceFile(const DriveFile& file, std::string_view contents) {
  withFatalPlace([&] { replaceOnDrive(file, contents); }, drivePlace(file.drive));
}

void HostDrives::replaceOnDrive(const DriveFile& file, std::string_view contents) {
  refuseUnsafeName(file.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  const std::string spelling = spellingIn(folder, file.name).value_or(file.name);
  replaceHostFile(folder / spelling, contents);
}

std::string HostDrives::passThroughPrivateFile(std::string_view contents) {
  return withFatalPlace([&] { return passThroughTemporaryHostFile(contents); }, "the temporary card file of the delete");
}

}  // namespace cardminder
