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
#include "platform/end_signals.h"
#include "platform/folder_lock.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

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

// The spelling under which the folder holds `name`: the exact one when present, else the
// first (in byte order) that differs only in letter case.
std::optional<std::string> spellingIn(const std::filesystem::path& folder, std::string_view name) {
  std::optional<std::string> found;
  for (const std::string& entry : hostFolderEntryNames(folder)) {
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
  for (const std::string& entry : hostFolderEntryNames(folder)) {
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
  if (!isDriveLetter(drive)) return std::nullopt;
  return dataFolder_ / std::string(1, drive);
}

std::string HostDrives::drivePlace(char drive) const {
  const std::optional<std::filesystem::path> folder = driveFolder(drive);
  return "drive " + std::string(1, drive) + (folder ? " (" + folder->string() + ")" : "");
}

std::filesystem::path HostDrives::readyFolder(char drive) const {
  const std::optional<std::filesystem::path> folder = driveFolder(drive);
  if (!folder) hostFaultWith(DiskNotReady, "there is no such drive");
  struct stat status {};
  if (::stat(folder->c_str(), &status) != 0) {
    const int error = errno;
    // A folder that is not there, or that a loop of links or a folder the user may not
    // enter keeps out of reach, is a drive without its disk.
    if (error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES) {
      hostFaultWith(DiskNotReady, std::strerror(error));
    }
    hostFileFailure(error, FileAccess::Read);
  }
  if (!S_ISDIR(status.st_mode)) hostFaultWith(DiskNotReady, "not a folder");
  if (::access(folder->c_str(), R_OK | X_OK) != 0) {
    hostFaultWith(DiskNotReady, std::string("the folder cannot be read: ") + std::strerror(errno));
  }
  return *folder;
}

std::filesystem::path HostDrives::readyFolderLed(char drive) const {
  const FaultLead lead(drivePlace(drive));
  return readyFolder(drive);
}

bool HostDrives::prepare() {
  const bool made = makePrivateFolder(dataFolder_);  // card files hold incomes and phone numbers
  for (const char drive : DriveLetters) {
    // One drive that cannot be made usable does not keep the others from working: using it
    // later says why ("Disk not Ready").
    try {
      prepareDrive(drive);
    } catch (const ProgramEnd& end) {
      if (!end.isHostFault()) throw;
    }
  }
  return made;
}

void HostDrives::prepareDrive(char drive) {
  std::error_code error;
  const std::filesystem::path folder = *driveFolder(drive);
  // A drive of the data folder that is missing is made; a folder given for a drive is never
  // made (a mount point without its disk stays a drive not ready), nor a path that is there
  // but no folder.
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (!overrides_.contains(drive) && status.type() == std::filesystem::file_type::not_found) {
    error.clear();
    std::filesystem::create_directory(folder, error);
    if (error) hostFileFailure(error.value(), FileAccess::Write);
  } else if (!std::filesystem::is_directory(status)) {
    return;
  }
  // One listing serves the leftovers and the question whether the catalog is there.
  const std::vector<std::string> entries = hostFolderEntryNames(folder);
  tidyIfFree(drive, folder, entries);
  const auto isCatalog = [](const std::string& entry) { return sameFileName(entry, CatalogName); };
  if (std::any_of(entries.begin(), entries.end(), isCatalog)) return;  // a catalog in any spelling is kept as it is
  const std::unique_ptr<DriveLock> held = lock(drive);
  if (spellingIn(folder, CatalogName)) return;  // another program made it meanwhile
  replaceHostFile(folder / std::string(CatalogName), catalogBytes(cardFileNamesIn(folder)), {}, folderSync(drive));
  held->settle();
}

void HostDrives::tidyIfFree(char drive, const std::filesystem::path& folder, const std::vector<std::string>& entries) {
  // At start a drive another program is writing on is not waited for: its leftovers go
  // the next time this run takes its lock.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && tidied_.insert(drive).second)
    removeLeftoverTemporaryFiles(folder, entries);
  ::close(fd);
}

void HostDrives::tidy(char drive, const std::filesystem::path& folder) {
  if (tidied_.insert(drive).second) removeLeftoverTemporaryFiles(folder);
}

template <typename Action>
auto HostDrives::onDrive(const DriveFile& file, Action action, SpellingLookup spelling) {
  const FaultLead lead(drivePlace(file.drive));
  refuseUnsafeName(file.name);
  const std::filesystem::path folder = readyFolder(file.drive);
  return action(folder, spelling(folder, file.name));
}

HostReadRules HostDrives::readRules(const DriveFile& file, DriveRead purpose) {
  return HostReadRules{.limit = sameFileName(file.name, CatalogName) ? CatalogByteLimit : CardFileByteLimit,
                       .what = "a card file",
                       .refuseLink = purpose == DriveRead::Changing};
}

std::optional<StampedFile> HostDrives::read(const DriveFile& file, DriveRead purpose) {
  const FaultLead lead(drivePlace(file.drive));
  refuseUnsafeName(file.name);
  // A drive this program holds the lock of was ready when the lock was taken: the reads of
  // a step under it (every card file a drive lists) do not look at its folder again.
  const auto held = locks_.find(file.drive);
  const bool locked = held != locks_.end() && held->second.depth > 0;
  const std::filesystem::path folder = locked ? *driveFolder(file.drive) : readyFolder(file.drive);
  const auto readAs = [&](const std::string& name) -> std::optional<StampedFile> {
    if (purpose != DriveRead::Contents) return readStampedHostFile(folder / name, readRules(file, purpose));
    std::optional<std::string> contents = readHostFile(folder / name, readRules(file, purpose));
    if (!contents) return std::nullopt;
    return StampedFile{std::move(*contents), {}};
  };
  // A file that has the exact name is read without listing the folder, so reading every
  // card file of a drive costs one open a file, not one listing a file. On a file system
  // that ignores letter case the exact name opens the same file the listing would have
  // named.
  if (std::optional<StampedFile> read = readAs(file.name)) return read;
  const std::optional<std::string> other = spellingIn(folder, file.name);
  if (!other || *other == file.name) return std::nullopt;
  return readAs(*other);
}

FolderSync HostDrives::folderSync(char drive) {
  const auto held = locks_.find(drive);
  if (held == locks_.end() || held->second.depth == 0) return FolderSync::Now;
  held->second.renamesPending = true;
  return FolderSync::Deferred;
}

void HostDrives::settle(char drive) {
  const auto held = locks_.find(drive);
  if (held == locks_.end() || !held->second.renamesPending) return;
  held->second.renamesPending = false;
  const FaultLead lead(drivePlace(drive));
  syncHostFolder(*driveFolder(drive));
}

bool HostDrives::create(const DriveFile& file, std::string_view contents) {
  return onDrive(
      file,
      [&](const std::filesystem::path& folder, const std::optional<std::string>& spelling) {
        return !spelling && createHostFile(folder / file.name, contents, folderSync(file.drive));
      },
      spellingIn);
}

void HostDrives::remove(const DriveFile& file) {
  onDrive(
      file,
      [&](const std::filesystem::path& folder, const std::optional<std::string>& spelling) {
        if (!spelling) return;
        removeHostFile(folder / *spelling);
        folderSync(file.drive);
      },
      spellingIn);
}

void HostDrives::replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) {
  onDrive(
      file,
      [&](const std::filesystem::path& folder, const std::optional<std::string>& spelling) {
        if (backup) refuseUnsafeName(*backup);
        const FolderSync sync = folderSync(file.drive);
        if (!spelling || !backup) {
          replaceHostFile(folder / spelling.value_or(file.name), contents, {}, sync);
          return;
        }
        // A new backup is spelt as the file is: cards.REC keeps cards.BAK.
        const std::size_t point = backup->rfind('.');
        const std::string extension =
            point == std::string_view::npos ? std::string() : std::string(backup->substr(point));
        const std::string backupSpelling =
            spellingIn(folder, *backup).value_or(spelling->substr(0, spelling->rfind('.')) + extension);
        // The backup is made only once the new contents are on the disk, so a full disk leaves
        // the file and its old backup as they were.
        replaceHostFile(
            folder / *spelling, contents, [&] { keepHostBackup(folder / *spelling, folder / backupSpelling, sync); },
            sync);
      },
      spellingIn);
}

// Releases the folder lock when the outermost holder lets go.
class HostDrives::Guard final : public DriveLock {
 public:
  Guard(HostDrives& drives, char drive) : drives_(drives), drive_(drive) {}
  void settle() override { drives_.settle(drive_); }
  ~Guard() override {
    HeldLock& held = drives_.locks_[drive_];
    if (--held.depth == 0) {
      // A step that ended in a failure still flushes what it renamed; that failure is the
      // one being told.
      try {
        drives_.settle(drive_);
      } catch (const ProgramEnd&) {
      }
      held.folder.reset();  // the lock is let go before the end signals are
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
    const std::filesystem::path folder = readyFolderLed(drive);
    // A folder that cannot be locked (a file system without locks) is used unlocked, as
    // before; the all-or-nothing replace still keeps every file whole. A wait for another
    // program shows on the screen after a moment, and a Break or an end signal still ends it.
    FolderLockWait wait;
    if (lockWait_) wait = [this, drive](bool waiting) { lockWait_(drive, waiting); };
    try {
      held.folder = std::make_unique<HostFolderLock>(folder, wait, HeldEndSignals::Wait);
    } catch (...) {
      locks_.erase(drive);  // ended during the wait: no lock is held
      throw;
    }
    if (held.folder->locked()) {
      held.signals = std::make_unique<EndSignalsHeld>();
      tidy(drive, folder);
    }
  }
  ++held.depth;
  return std::make_unique<Guard>(*this, drive);
}

std::string HostDrives::passThroughPrivateFile(std::string_view contents) {
  const FaultLead lead("the temporary card file of the delete");
  return passThroughTemporaryHostFile(contents);
}

}  // namespace cardminder
