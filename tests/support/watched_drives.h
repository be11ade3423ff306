// For the tests of the commands that only read the drives (find, match): cards made from a
// few fields, a data folder's files as they stand, and drives that note unlocked reads.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "core/host/drives.h"
#include "support/temp_folder.h"

namespace cardminder::testing {

inline ProspectCard cardOf(std::string name, std::map<CardField, std::string> fields) {
  ProspectCard c;
  c.name() = std::move(name);
  for (auto& [field, text] : fields) c[field] = std::move(text);
  return c;
}

// Every file and folder under `folder`, with the bytes of each file.
inline std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    files[std::filesystem::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? TempFolder::contents(entry.path()) : "";
  }
  return files;
}

// Stands between a command and the drives: notes every read made while the drive was not
// locked, and every write.
class WatchedDrives final : public Drives {
 public:
  explicit WatchedDrives(Drives& inner) : inner_(inner) {}

  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override {
    if (held_[file.drive] == 0) unlockedReads.push_back(file.name);
    ++reads;
    return inner_.read(file, purpose);
  }
  bool create(const DriveFile& file, std::string_view contents) override {
    writes.push_back(file.name);
    return inner_.create(file, contents);
  }
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override {
    if (backup) writes.emplace_back(*backup);
    writes.push_back(file.name);
    inner_.replace(file, contents, backup);
  }
  void remove(const DriveFile& file) override {
    writes.push_back(file.name);
    inner_.remove(file);
  }
  std::string passThroughPrivateFile(std::string_view contents) override {
    writes.push_back("(private file)");
    return inner_.passThroughPrivateFile(contents);
  }
  std::unique_ptr<DriveLock> lock(char drive) override {
    struct Held final : DriveLock {
      Held(int& count, std::unique_ptr<DriveLock> inner) : count_(count), inner_(std::move(inner)) { ++count_; }
      ~Held() override { --count_; }
      void settle() override { inner_->settle(); }
      int& count_;
      std::unique_ptr<DriveLock> inner_;
    };
    return std::make_unique<Held>(held_[drive], inner_.lock(drive));
  }

  std::vector<std::string> unlockedReads;
  std::vector<std::string> writes;
  int reads = 0;

 private:
  Drives& inner_;
  std::map<char, int> held_;
};

}  // namespace cardminder::testing
