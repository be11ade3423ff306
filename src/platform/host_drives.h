// The drives on the host: drive X is a folder (DATA/X, or the folder given for it), file
// names match without regard to letter case, and host errors become the file messages.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"
#include "platform/folder_lock.h"
#include "platform/host_files.h"

namespace cardminder {

class HostDrives final : public Drives {
 public:
  // Drives A to D are the folders DATA/A to DATA/D unless `overrides` names another
  // folder for a letter.
  HostDrives(std::filesystem::path dataFolder, std::map<char, std::filesystem::path> overrides);

  // Makes the data folder usable at every start: the data folder and each of its drive
  // folders A to D that is missing (those not given elsewhere), and a catalog in each drive
  // folder that has none, listing the card files already there. Nothing that exists is
  // changed. A drive that cannot be made usable is left for its use to say so; only a
  // data folder that cannot be made fails. True when it made the data folder itself.
  bool prepare();
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override;
  bool create(const DriveFile& file, std::string_view contents) override;
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override;
  void remove(const DriveFile& file) override;
  // An advisory lock (flock) of the drive's folder, shared by every program on the folder.
  // While another program holds it for more than half a second, `LockWait` is called
  // again and again (it should rest a little, and may end the wait by throwing), then once
  // with false when the lock is taken. While it is held, the end signals wait (a step under
  // the lock is never cut in two), and the first time a run takes it, the temporary files
  // of programs that died in the middle of a write are removed. Renames made while it is
  // held wait for the folder's flush until its settle() (or until it is let go), so one step
  // of several renames flushes the folder once.
  std::unique_ptr<DriveLock> lock(char drive) override;
  using LockWait = std::function<void(char drive, bool waiting)>;
  void setLockWait(LockWait wait) { lockWait_ = std::move(wait); }
  std::string passThroughPrivateFile(std::string_view contents) override;

  // The folder behind a drive letter, whether or not it exists; no value for a letter
  // that names no drive.
  std::optional<std::filesystem::path> driveFolder(char drive) const;

 private:
  // The folder of a drive that is there; "Disk not Ready" otherwise.
  std::filesystem::path readyFolder(char drive) const;
  // The same, its failure naming the drive.
  std::filesystem::path readyFolderLed(char drive) const;
  void prepareDrive(char drive);
  // Everything a drive holds for the program is a card file, but the catalog: the most
  // bytes each may hold, and the words of a refusal. A file read to be changed must be no
  // link.
  static HostReadRules readRules(const DriveFile& file, DriveRead purpose);
  // "drive A (cards/A)": the lead of a fault of the host met on the drive.
  std::string drivePlace(char drive) const;
  // Runs `action(folder, spelling)` for a file of a drive that is there: the drive's
  // folder and the spelling of the file's checked name in it (none when no file has it).
  // A failure names the drive.
  using SpellingLookup = std::optional<std::string> (*)(const std::filesystem::path& folder, std::string_view name);
  template <typename Action>
  auto onDrive(const DriveFile& file, Action action, SpellingLookup spelling);
  // Flushes the folder now, or when the drive's lock is held, when the lock's step settles.
  FolderSync folderSync(char drive);
  // Flushes the renames the drive's lock deferred.
  void settle(char drive);
  // Removes the leftover temporary files of a drive whose folder lock is held, once a run.
  void tidy(char drive, const std::filesystem::path& folder);
  // tidy, at start, for a drive no other program holds the lock of at that moment, from
  // the folder's listing `entries`.
  void tidyIfFree(char drive, const std::filesystem::path& folder, const std::vector<std::string>& entries);

  struct HeldLock {
    std::unique_ptr<HostFolderLock> folder;  // no lock granted on a file system without locks
    int depth = 0;
    bool renamesPending = false;  // renames whose folder flush waits for settle
    std::unique_ptr<EndSignalsHeld> signals;
  };
  class Guard;

  std::filesystem::path dataFolder_;
  std::map<char, HeldLock> locks_;
  std::map<char, std::filesystem::path> overrides_;
  LockWait lockWait_;
  std::set<char> tidied_;
};

}  // namespace cardminder
