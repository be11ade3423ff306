// Drives kept in memory for tests: drives A to D as a fresh data folder has them (each
// with an empty catalog), names matched without regard to case, and write protection.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"

namespace cardminder {

// The lock of drives no other program can reach: it keeps nobody out and has nothing to
// settle.
std::unique_ptr<DriveLock> unsharedLock();

class MemoryDrives final : public Drives {
 public:
  MemoryDrives();

  // Stamped by size and digest; a read to change a file reads it as any read does (the
  // memory holds no links).
  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override;
  bool create(const DriveFile& file, std::string_view contents) override;
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override;
  void remove(const DriveFile& file) override;
  // No other program reaches the memory: the lock keeps nobody out.
  std::unique_ptr<DriveLock> lock(char drive) override;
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
  // How many writes (replaces and creates) got through.
  int writeCount() const { return writes_; }
  // What went through passThroughPrivateFile, in order.
  const std::vector<std::string>& privateFiles() const { return privateFiles_; }

 private:
  using Folder = std::map<std::string, std::string>;  // spelling -> contents
  Folder& folder(char drive);
  // The drive's folder, to be written: "Disk Write Protect" where it is protected.
  Folder& writableFolder(char drive);
  // Puts `contents` under the spelling the folder has for `name`, else under `name`.
  void store(Folder& folder, std::string_view name, std::string_view contents);
  static Folder::const_iterator find(const Folder& folder, std::string_view name);

  std::map<char, Folder> drives_;
  std::set<char> protected_;
  int writes_ = 0;
  std::vector<std::string> privateFiles_;
};

}  // namespace cardminder
