// The vCard folder on the host, over the host's file writes and the folder lock.
#include "platform/host_vcard_folder.h"

#include <system_error>

#include "platform/folder_lock.h"
#include "platform/host_files.h"

namespace cardminder {
namespace {

// Whether `inner` is `outer` or lies inside it, both made absolute with their links followed
// (as far as they exist).
bool within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last part of a path ending in a separator
    // Whole path parts are compared, not characters: with outer /srv/cards, inner /srv/cards/team
    // matches all of outer's parts and gives true, while /srv/cards2 fails at its last part,
    // though a plain prefix test would accept it. An inner path that runs out first is a parent of
    // outer, so it gives false.
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Never fails on a path that does not exist yet: links are followed through the part that exists
// and the rest is only tidied as text. If the lookup itself fails, the result is a tidied path
// with its links left as they are.
std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path.lexically_normal();
  std::filesystem::path real = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : real;
}

// The lock is tied to this object's lifetime, so the owner of the pointer that lock() returns
// decides how long it lasts. Owning one is not proof of the lock: locked() must be asked.
class HeldFolderLock final : public VcardFolderLock {
 public:
  HeldFolderLock(const std::filesystem::path& folder, const VcardFolderWait& wait)
      : lock_(folder, wait, HeldEndSignals::EndTheWait) {}
  bool locked() const override { return lock_.locked(); }

 private:
  HostFolderLock lock_;
};

}  // namespace

// A missing path gives false, so it can still be made into a folder. Links are followed, so a link
// to a folder counts as one.
bool HostVcardFolder::notAFolder() {
  std::error_code error;
  return std::filesystem::exists(folder_, error) && !std::filesystem::is_directory(folder_, error);
}

// Reports only the first clash, in the order of DriveLetters; without drives there is nothing to
// clash with.
std::optional<DriveFolderClash> HostVcardFolder::driveClash() {
  if (drives_ == nullptr) return std::nullopt;
  const std::filesystem::path vdir = resolved(folder_);
  for (const char drive : DriveLetters) {
    const std::optional<std::filesystem::path> driveFolder = drives_->driveFolder(drive);
    if (!driveFolder) continue;
    const std::filesystem::path held = resolved(*driveFolder);
    const bool inside = within(vdir, held);
    const bool holds = within(held, vdir);
    if (!inside && !holds) continue;
    using Kind = DriveFolderClash::Kind;
    // The kind is seen from the vCard folder: /d/cards against a drive at /d is Inside, the
    // reverse is Holds, and both tests hold only for equal paths.
    return DriveFolderClash{drive, inside && holds ? Kind::Is : (inside ? Kind::Inside : Kind::Holds), held.string()};
  }
  return std::nullopt;
}

void HostVcardFolder::make() { makePrivateFolder(folder_); }

std::unique_ptr<VcardFolderLock> HostVcardFolder::lock(const VcardFolderWait& wait) {
  return std::make_unique<HeldFolderLock>(folder_, wait);
}

void HostVcardFolder::removeLeftovers() { removeLeftoverTemporaryFiles(folder_); }

std::vector<std::string> HostVcardFolder::names() { return hostFolderEntryNames(folder_); }

// The entry itself is looked at, not a link's target, so a dangling link still occupies its name.
// A lookup that fails for another reason than absence also counts as present.
bool HostVcardFolder::has(std::string_view name) {
  std::error_code missing;
  return std::filesystem::symlink_status(file(name), missing).type() != std::filesystem::file_type::not_found;
}

std::optional<std::string> HostVcardFolder::whyUnreadable(std::string_view name, std::size_t limit) {
  return unreadableFileReason(file(name), limit);
}

std::optional<StampedFile> HostVcardFolder::read(std::string_view name, const FolderRead& rules) {
  return readStampedHostFile(file(name),
                             {.limit = rules.limit, .what = rules.what, .passOverOthers = rules.passOverOthers});
}

bool HostVcardFolder::create(std::string_view name, std::string_view contents) {
  return createHostFile(file(name), contents, FolderSync::Deferred, NewFileMode::Private);
}

void HostVcardFolder::replace(std::string_view name, std::string_view contents) {
  replaceHostFile(file(name), contents, {}, FolderSync::Deferred, NewFileMode::Private);
}

bool HostVcardFolder::replaceAsRead(std::string_view name, std::string_view contents, const FileStamp& read) {
  return replaceHostFileAsRead(file(name), contents, read, FolderSync::Deferred, NewFileMode::Private);
}

bool HostVcardFolder::removeAsRead(std::string_view name, const FileStamp& read) {
  return removeHostFileAsRead(file(name), read);
}

// The writes above pass FolderSync::Deferred, so call this after a batch of them to sync the
// folder once.
void HostVcardFolder::settle() { syncHostFolder(folder_); }

}  // namespace cardminder
