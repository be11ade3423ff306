// Drives kept in memory for tests: drives A to D as a fresh data folder has them (each
// with an empty catalog), names matched without regard to case, and write protection.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"

namespace cardminder {

class MemoryDrives final : public Drives {
 public:
  MemoryDrives();

  std::optional<std::string> readFile(const DriveFile& file) override;
  void replaceFile(const DriveFile& file, std::string_view contents) override;
  void removeFile(const DriveFile& file) override;
  std::string passThroughPrivateFile(std::string_view contents) override;

  // A drive that holds no file at all, not even a catalog.
  void emptyDrive(char drive) { drives_[drive].clear(); }
  // A drive without a folder ("Disk not Ready" on every use).
  void removeDrive(char drive);
  // Every write to the drive fails with "Disk Write Protect" and changes nothing.
  void writeProtect(char drive) { protected_.insert(drive); }

  // Puts a file on a drive as another program might have left it.
  void put(char drive, const std::string& name, std::string contents);
  // The file that `name` matches on the drive, if any.
  std::optional<std::string> contents(char drive, std::string_view name) const;
  // The spellings of the files on a drive, in byte order.
  std::vector<std::string> names(char drive) const;
  // How many replaceFile calls got through.
  int writeCount() const { return writes_; }
  // What went through passThroughPrivateFile, in order.
  const std::vector<std::string>& privateFiles() const { return privateFiles_; }

 private:
  using Folder = std::map<std::string, std::string>;  // spelling -> contents
  Folder& folder(char drive);
  static Folder::const_iterator find(const Folder& folder, std::string_view name);

  std::map<char, Folder> drives_;
  std::set<char> protected_;
  int writes_ = 0;
  std::vector<std::string> privateFiles_;
};

}  // namespace cardminder
