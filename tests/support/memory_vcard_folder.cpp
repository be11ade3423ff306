// The in-memory vCard folder behind the sync's memory tests.
#include "support/memory_vcard_folder.h"

#include "core/program_end.h"

namespace cardminder {
namespace {

// Keeps readable files and planted unreadable entries in two maps. A file's stamp combines its
// bytes with a counter that goes up on each store, so a caller can hand the stamp from read back
// to replaceAsRead or removeAsRead and be refused if the file was stored again in between. The
// writing calls run the test's hook first, then make any check they have, then change the maps and
// log what they did.
class MemoryFolderLock final : public VcardFolderLock {
 public:
  explicit MemoryFolderLock(bool locked) : locked_(locked) {}
  bool locked() const override { return locked_; }

 private:
  bool locked_;
};

}  // namespace

std::unique_ptr<VcardFolderLock> MemoryVcardFolder::lock(const VcardFolderWait&) {
  log.emplace_back("lock");
  return std::make_unique<MemoryFolderLock>(locks_);
}

std::vector<std::string> MemoryVcardFolder::names() {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  // A file made unreadable after it was stored is in both maps, and is listed once.
  for (const auto& [name, reason] : unreadable_) {
    if (!files_.contains(name)) names.push_back(name);
  }
  return names;
}

std::optional<std::string> MemoryVcardFolder::whyUnreadable(std::string_view name, std::size_t limit) {
  if (const auto planted = unreadable_.find(std::string(name)); planted != unreadable_.end()) return planted->second;
  const auto file = files_.find(std::string(name));
  // A file of exactly limit bytes still counts as readable; a missing name gives nothing, just as
  // a readable one does.
  if (file != files_.end() && file->second.contents.size() > limit) return "a file over the limit";
  return std::nullopt;
}

FileStamp MemoryVcardFolder::stampOf(const File& file) const {
  return FileStamp{file.contents.size(), 0, 0, file.written, bytesDigest(file.contents)};
}

std::optional<StampedFile> MemoryVcardFolder::read(std::string_view name, const FolderRead& rules) {
  const std::string key(name);
  const bool unreadable = unreadable_.contains(key);
  const auto file = files_.find(key);
  if (file == files_.end() && !unreadable) return std::nullopt;
  // unreadable is tested first because file may be the end iterator when it is true.
  if (unreadable || file->second.contents.size() > rules.limit) {
    if (rules.passOverOthers) return std::nullopt;
    hostFaultWith("Disk Media Error", "the file is not " + std::string(rules.what));
  }
  return StampedFile{file->second.contents, stampOf(file->second)};
}

bool MemoryVcardFolder::stillAsRead(const std::string& name, const FileStamp& read) const {
  const auto file = files_.find(name);
  return file != files_.end() && stampOf(file->second) == read;
}

void MemoryVcardFolder::store(const std::string& name, std::string_view contents) {
  // Storing the same bytes twice in a fresh folder gives written 1 and then 2, so the two stamps
  // differ.
  files_[name] = File{std::string(contents), ++writes_};
  unreadable_.erase(name);
}

void MemoryVcardFolder::noteWrite(std::string_view write, std::string_view name) {
  if (beforeWrite) beforeWrite(write, name);
}

bool MemoryVcardFolder::create(std::string_view name, std::string_view contents) {
  noteWrite("create", name);
  const std::string key(name);
  // An unreadable entry holds its name too; a refused create leaves no log entry.
  if (files_.contains(key) || unreadable_.contains(key)) return false;
  store(key, contents);
  log.push_back("create " + key);
  return true;
}

void MemoryVcardFolder::replace(std::string_view name, std::string_view contents) {
  noteWrite("replace", name);
  store(std::string(name), contents);
  log.push_back("replace " + std::string(name));
}

bool MemoryVcardFolder::replaceAsRead(std::string_view name, std::string_view contents, const FileStamp& read) {
  noteWrite("replace", name);
  // Checked after the hook has run, so a change the hook makes to the file is caught here.
  if (!stillAsRead(std::string(name), read)) return false;
  store(std::string(name), contents);
  log.push_back("replace " + std::string(name));
  return true;
}

bool MemoryVcardFolder::removeAsRead(std::string_view name, const FileStamp& read) {
  noteWrite("remove", name);
  if (!stillAsRead(std::string(name), read)) return false;
  files_.erase(std::string(name));
  log.push_back("remove " + std::string(name));
  return true;
}

// Goes past the hook and the log, so a hook can call it without setting itself off again.
void MemoryVcardFolder::put(const std::string& name, std::string contents) { store(name, contents); }

std::optional<std::string> MemoryVcardFolder::contents(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second.contents;
}

}  // namespace cardminder
