// The in-memory drives behind the storage tests and the scenario tests.
#include "support/memory_drives.h"

#include <algorithm>

#include "core/card_file.h"
#include "core/program_end.h"

namespace cardminder {
// Holds a drive as a map from file spelling to contents, starting with A to D. Reads and changes
// through the Drives interface look the drive up first and end in a host fault if it is gone;
// changes also pass the write protection check before they touch a file. The calls with which
// tests set up and inspect drives go to the maps directly and raise no such fault.
MemoryDrives::MemoryDrives() {
  for (const char drive : std::string_view("ABCD")) drives_[drive][std::string(CatalogName)] = "";
}

MemoryDrives::Folder::const_iterator MemoryDrives::find(const Folder& folder, std::string_view name) {
  if (const auto exact = folder.find(std::string(name)); exact != folder.end()) return exact;
  return std::find_if(folder.begin(), folder.end(), [&](const auto& entry) { return sameFileName(entry.first, name); });
}

MemoryDrives::Folder& MemoryDrives::folder(char drive) {
  const auto found = drives_.find(drive);
  // The return below relies on this call not coming back: found is the end iterator here.
  if (found == drives_.end()) hostFaultWith(DiskNotReady, {});
  return found->second;
}

MemoryDrives::Folder& MemoryDrives::writableFolder(char drive) {
  Folder& held = folder(drive);
  if (protected_.contains(drive)) hostFaultWith("Disk Write Protect", {});
  return held;
}

void MemoryDrives::store(Folder& held, std::string_view name, std::string_view contents) {
  const auto entry = find(held, name);
  const std::string spelling = entry == held.end() ? std::string(name) : entry->first;
  held[spelling] = std::string(contents);
  ++writes_;
}

std::optional<StampedFile> MemoryDrives::read(const DriveFile& file, DriveRead) {
  const Folder& held = folder(file.drive);
  const auto entry = find(held, file.name);
  if (entry == held.end()) return std::nullopt;
  const std::string& bytes = entry->second;
  // The stamp depends on the bytes alone, so rewriting a file with the same contents leaves it
  // equal.
  return StampedFile{bytes, FileStamp{bytes.size(), 0, 0, 0, bytesDigest(bytes)}};
}

bool MemoryDrives::create(const DriveFile& file, std::string_view contents) {
  Folder& held = writableFolder(file.drive);
  if (find(held, file.name) != held.end()) return false;
  store(held, file.name, contents);
  return true;
}

void MemoryDrives::replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) {
  Folder& held = writableFolder(file.drive);
  // The old contents go to the backup before the new ones overwrite them; the first write of a
  // name makes no backup.
  if (const auto old = find(held, file.name); backup && old != held.end())
    store(held, *backup, std::string(old->second));
  store(held, file.name, contents);
}

void MemoryDrives::remove(const DriveFile& file) {
  Folder& held = writableFolder(file.drive);
  if (const auto entry = find(held, file.name); entry != held.end()) held.erase(entry);
}

std::unique_ptr<DriveLock> unsharedLock() {
  struct Unshared final : DriveLock {
    void settle() override {}
  };
  return std::make_unique<Unshared>();
}

std::unique_ptr<DriveLock> MemoryDrives::lock(char) { return unsharedLock(); }

std::string MemoryDrives::passThroughPrivateFile(std::string_view contents) {
  privateFiles_.emplace_back(contents);
  return privateFiles_.back();
}

void MemoryDrives::removeDrive(char drive) { drives_.erase(drive); }

void MemoryDrives::put(char drive, const std::string& name, std::string contents) {
  // Skips find, the protection and the write count: the name is taken as spelled, and a removed
  // drive comes back.
  drives_[drive][name] = std::move(contents);
}

std::optional<std::string> MemoryDrives::contents(char drive, std::string_view name) const {
  const auto found = drives_.find(drive);
  if (found == drives_.end()) return std::nullopt;
  const auto entry = find(found->second, name);
  if (entry == found->second.end()) return std::nullopt;
  return entry->second;
}

std::vector<std::string> MemoryDrives::names(char drive) const {
  std::vector<std::string> result;
  if (const auto found = drives_.find(drive); found != drives_.end()) {
    for (const auto& entry : found->second) result.push_back(entry.first);
  }
  return result;
}

}  // namespace cardminder
