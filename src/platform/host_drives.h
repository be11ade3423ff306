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

  // On the first start, when the data folder does not exist yet, makes it with drives A to
  // D (those not given elsewhere), each holding an empty catalog, so a new user can save.
  void prepare();

  std::optional<std::string> readFile(const DriveFile& file) override;
  void replaceFile(const DriveFile& file, std::string_view contents) override;
  std::string passThroughPrivateFile(std::string_view contents) override;

  // The folder behind a drive letter, whether or not it exists; no value for a letter
  // that names no drive.
  std::optional<std::filesystem::path> driveFolder(char drive) const;

 private:
  // The folder of a drive that is there; "Disk not Ready" otherwise.
  std::filesystem::path readyFolder(char drive) const;

  std::filesystem::path dataFolder_;
  std::map<char, std::filesystem::path> overrides_;
};

}  // namespace cardminder
