// The drives on the host: drive X is a folder (DATA/X, or the folder given for it), file
// names match without regard to letter case, and host errors become the file messages.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/drives.h"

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
  // data folder that cannot be made fails.
  void prepare();

  std::optional<std::string> readFile(const DriveFile& file) override;
  void replaceFile(const DriveFile& file, std::string_view contents) override;
  void replaceFileKeepingBackup(const DriveFile& file, const DriveFile& backup, std::string_view contents) override;
  // An advisory lock (flock) of the drive's folder, shared by every program on the folder.
  std::unique_ptr<DriveLock> lock(char drive) override;
  std::string passThroughPrivateFile(std::string_view contents) override;

  // The folder behind a drive letter, whether or not it exists; no value for a letter
  // that names no drive.
  std::optional<std::filesystem::path> driveFolder(char drive) const;

 private:
  // The folder of a drive that is there; "Disk not Ready" otherwise.
  std::filesystem::path readyFolder(char drive) const;
  void prepareDrive(char drive);
  // "drive A (cards/A)": put in front of the words of a fatal end on the drive.
  std::string drivePlace(char drive) const;
  std::optional<std::string> readOnDrive(const DriveFile& file);
  void replaceOnDrive(const DriveFile& file, std::string_view contents);
  void replaceOnDriveKeepingBackup(const DriveFile& file, const DriveFile& backup, std::string_view contents);

  struct HeldLock {
    int fd = -1;
    int depth = 0;
  };
  class Guard;

  std::filesystem::path dataFolder_;
  std::map<char, HeldLock> locks_;
  std::map<char, std::filesystem::path> overrides_;
};

}  // namespace cardminder
