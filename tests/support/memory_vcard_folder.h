// A vCard folder kept in memory for tests: its files by name, each stamped by its bytes and
// the write that made it, and a log of what the folder was asked to do, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/vcard_folder.h"

namespace cardminder {

class MemoryVcardFolder final : public VcardFolder {
 public:
  bool notAFolder() override { return notAFolder_; }
  std::optional<DriveFolderClash> driveClash() override { return clash_; }
  void make() override { log.emplace_back("make"); }
  std::unique_ptr<VcardFolderLock> lock(const VcardFolderWait& wait) override;
  void removeLeftovers() override { log.emplace_back("sweep"); }
  // The names in byte order.
  std::vector<std::string> names() override;
  bool has(std::string_view name) override { return files_.contains(std::string(name)); }
  std::optional<std::string> whyUnreadable(std::string_view name, std::size_t limit) override;
  std::optional<StampedFile> read(std::string_view name, const FolderRead& rules) override;
  bool create(std::string_view name, std::string_view contents) override;
  void replace(std::string_view name, std::string_view contents) override;
  bool replaceAsRead(std::string_view name, std::string_view contents, const FileStamp& read) override;
  bool removeAsRead(std::string_view name, const FileStamp& read) override;
  void settle() override { log.emplace_back("settle"); }

  // Puts a file in the folder as another program does: a new stamp, whatever its bytes.
  void put(const std::string& name, std::string contents);
  // The bytes of the file of that name, if any.
  std::optional<std::string> contents(const std::string& name) const;
  // The entry is no file to read, for this reason.
  void makeUnreadable(const std::string& name, std::string reason) { unreadable_[name] = std::move(reason); }
  void setNotAFolder() { notAFolder_ = true; }
  void setClash(DriveFolderClash clash) { clash_ = std::move(clash); }
  // The lock the folder gives keeps nobody out and says it holds nothing (a file system
  // without locks).
  void giveNoLocks() { locks_ = false; }

  // What the folder was asked to do, in order: "make", "lock", "sweep", "settle", and each
  // write that got through as "create NAME", "replace NAME" or "remove NAME".
  std::vector<std::string> log;
  // Runs before each write ("create", "replace" or "remove", and the name), before it looks
  // at the name: it may change the folder as another program would, or end the program as a
  // write that fails does.
  std::function<void(std::string_view write, std::string_view name)> beforeWrite;

 private:
  struct File {
    std::string contents;
    std::int64_t written = 0;  // the write that made it, told apart by its stamp
  };
  FileStamp stampOf(const File& file) const;
  bool stillAsRead(const std::string& name, const FileStamp& read) const;
  void store(const std::string& name, std::string_view contents);
  void noteWrite(std::string_view write, std::string_view name);

  std::map<std::string, File> files_;
  std::map<std::string, std::string> unreadable_;
  std::optional<DriveFolderClash> clash_;
  bool notAFolder_ = false;
  bool locks_ = true;
  std::int64_t writes_ = 0;
};

}  // namespace cardminder
