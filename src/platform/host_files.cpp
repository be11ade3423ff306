// Host file access for the drives: reading whole files and replacing them through a
// flushed temporary file, with the host's error numbers mapped to the file messages.
#include "platform/host_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/program_end.h"

namespace cardminder {
namespace {

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and gives the error number of a failed close (0 when it went well).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A folder that cannot take one more file: a full directory, not a full disk.
bool outOfFileSlots(const std::filesystem::path& folder) {
  struct statvfs info {};
  return ::statvfs(folder.c_str(), &info) == 0 && info.f_files != 0 && info.f_favail == 0;
}

[[noreturn]] void creationFailure(int error, const std::filesystem::path& folder) {
  if (error == ENOSPC && outOfFileSlots(folder)) hostFaultWith("Too many files", "the folder takes no more files");
  // Nothing is ever written over in place, so a folder that takes no new file takes no save.
  if (error == EACCES || error == EPERM || error == EROFS) {
    hostFaultAt("Disk Write Protect", "the folder " + folder.string() + " takes no new file", std::strerror(error));
  }
  hostFileFailure(error, FileAccess::Write);
}

// The temporary files that exist at this moment, for the end-signal handler of the
// commands to remove. Each slot is filled and emptied with the end signals held off.
struct RegisteredFile {
  char path[1024];
  volatile std::sig_atomic_t used;
};
RegisteredFile registeredFiles[4];

extern "C" void removeTemporaryFilesAndEnd(int signal) {
  for (RegisteredFile& file : registeredFiles) {
    if (file.used) ::unlink(file.path);
  }
  ::_exit(128 + signal);
}

// A new temporary file in a folder (mkstemp, named PREFIX and six characters), removed on
// every way out unless the rename has taken it over. While it exists, an end signal that
// ends a command removes it too.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& folder, std::string_view prefix = TemporaryPrefix,
                         std::string_view suffix = {})
      : path_((folder / (std::string(prefix) + "XXXXXX" + std::string(suffix))).string()) {
    const EndSignalsHeld held;
    fd_.emplace(::mkostemps(path_.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    if (fd_->get() < 0) creationFailure(errno, folder);
    for (std::size_t i = 0; i < std::size(registeredFiles); ++i) {
      if (!registeredFiles[i].used && path_.size() < sizeof registeredFiles[i].path) {
        std::memcpy(registeredFiles[i].path, path_.c_str(), path_.size() + 1);
        registeredFiles[i].used = 1;
        slot_ = static_cast<int>(i);
        break;
      }
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    const EndSignalsHeld held;
    if (!kept_) ::unlink(path_.c_str());
    if (slot_ >= 0) registeredFiles[slot_].used = 0;
  }
  const std::string& path() const { return path_; }
  Descriptor& descriptor() { return *fd_; }
  // The rename has taken the file over: nothing to remove.
  void keep() {
    const EndSignalsHeld held;
    kept_ = true;
    if (slot_ >= 0) registeredFiles[slot_].used = 0;
    slot_ = -1;
  }
  // Closes and removes the file now; its name stays reserved for a second name to be made
  // under it (and is removed on every way out as before).
  void release() {
    fd_->close();
    ::unlink(path_.c_str());
  }

 private:
  std::string path_;
  std::optional<Descriptor> fd_;
  int slot_ = -1;
  bool kept_ = false;
};

// Everything from the descriptor's position to the end of the file, but never more than
// `limit` bytes and one more (a file that grows while it is read is seen to be too large).
// The bytes are read straight into the text. A regular file of `size` bytes (its size at
// the open) is read whole when a read that had room for more gave them all: no read more
// is made to be told so.
std::string readAll(int fd, std::size_t limit = static_cast<std::size_t>(-1) - 1, std::size_t size = 0) {
  constexpr std::size_t Step = 16384;
  std::string bytes;
  std::size_t filled = 0;
  for (;;) {
    const std::size_t most = limit + 1 - filled;
    if (most == 0) break;
    if (filled == bytes.size())
      bytes.resize(filled + std::min(most, std::max(Step, size + 1 - std::min(size, filled))));
    const std::size_t room = bytes.size() - filled;
    const ssize_t got = ::read(fd, bytes.data() + filled, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      hostFileFailure(errno, FileAccess::Read);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (size != 0 && filled == size && static_cast<std::size_t>(got) < room) break;
  }
  bytes.resize(filled);
  return bytes;
}

// A new file gets the usual permissions for the user's umask, or the user's alone.
mode_t newFileMode(NewFileMode mode = NewFileMode::Umask) {
  if (mode == NewFileMode::Private) return S_IRUSR | S_IWUSR;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new temporary file made whole: its mode, every byte, flushed to the disk and closed.
// With `group`, the file takes that group first (the old file's, so colleagues sharing a
// drive keep their access) where the host lets it; where it does not (the user is not in
// that group) it keeps the group the folder gave it, a set-group-ID folder's own included.
void fillAndClose(Descriptor& fd, mode_t mode, std::string_view contents, std::optional<gid_t> group = std::nullopt) {
  // Before the mode: a change of group may clear the set-group-ID bit.
  if (group && ::fchown(fd.get(), static_cast<uid_t>(-1), *group) != 0 && errno != EPERM) {
    hostFileFailure(errno, FileAccess::Write);
  }
  if (::fchmod(fd.get(), mode) != 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = writeAll(fd.get(), contents)) hostFileFailure(error, FileAccess::Write);
  if (::fsync(fd.get()) != 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = fd.close()) hostFileFailure(error, FileAccess::Write);
}

}  // namespace

std::string_view fileMessage(int error, FileAccess access) {
  switch (error) {
    case ENOENT: return FileNotFound.text;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case EROFS:
    case EACCES: return access == FileAccess::Write ? "Disk Write Protect" : "Disk Media Error";
    case EIO: return "Device I/O Error";
    case ENAMETOOLONG: return "Bad file name";
    case EMFILE:
    case ENFILE: return "Too many files";
    default: return "Disk Media Error";
  }
}

// The host's own reason goes with the message, for the words said after the run.
void hostFileFailure(int error, FileAccess access) {
  const std::string_view message = fileMessage(error, access);
  hostFaultWith(error == ENOENT ? FileNotFound : FaultWords(message), std::strerror(error));
}

namespace {

// What a file that is not a regular file is, for the words of its refusal.
std::string_view fileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

[[noreturn]] void tooLarge(std::size_t limit) {
  hostFaultWith("Disk Media Error",
                "the file is larger than " + std::to_string(limit) + " bytes, more than it can hold");
}

}  // namespace

namespace {

// The whole of an opened file: only a regular file (a FIFO or a device is refused, never
// waited on), and only when it holds at most `limit` bytes; anything else fails with the
// reason saying what the file is.
// The whole file by `rules`, and its status; no value when it does not exist (or, when the
// rules pass others over, when it is anything but a regular file of at most the limit).
std::optional<std::string> readByRules(const std::filesystem::path& file, const HostReadRules& rules,
                                       struct stat& status) {
  // Without waiting: the open of a FIFO with no writer, or of a device, must not hang.
  const int noFollow = rules.refuseLink || rules.passOverOthers ? O_NOFOLLOW : 0;
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
  if (fd.get() < 0) {
    if (errno == ENOENT || (errno == ELOOP && rules.passOverOthers)) return std::nullopt;
    if (errno == ELOOP && rules.refuseLink) {
      hostFaultWith("Disk Write Protect",
                    file.filename().string() + " is a link to another file, and nothing is written through a link");
    }
    hostFileFailure(errno, FileAccess::Read);
  }
  if (::fstat(fd.get(), &status) != 0) hostFileFailure(errno, FileAccess::Read);
  const bool tooBig = static_cast<std::uintmax_t>(status.st_size) > rules.limit;
  if (rules.passOverOthers && (!S_ISREG(status.st_mode) || tooBig)) return std::nullopt;
  if (!S_ISREG(status.st_mode)) {
    std::string why = "the file is ";
    why += fileKind(status.st_mode);
    why += ", not ";
    why += rules.what;
    hostFaultWith("Disk Media Error", why);
  }
  if (tooBig) tooLarge(rules.limit);
  std::string bytes = readAll(fd.get(), rules.limit, static_cast<std::size_t>(status.st_size));
  if (bytes.size() > rules.limit) {
    if (rules.passOverOthers) return std::nullopt;
    tooLarge(rules.limit);
  }
  return bytes;
}

}  // namespace

std::optional<std::string> readHostFile(const std::filesystem::path& file, const HostReadRules& rules) {
  struct stat status {};
  return readByRules(file, rules, status);
}

std::filesystem::path createUniqueHostFile(const std::filesystem::path& folder, std::string_view prefix,
                                           std::string_view suffix, std::string_view contents) {
  TemporaryFile made(folder, prefix, suffix);                    // removed again when it cannot be made whole
  fillAndClose(made.descriptor(), S_IRUSR | S_IWUSR, contents);  // readable by the user alone
  made.keep();
  return made.path();
}

namespace {

void syncFolderAfterRename(const std::filesystem::path& folder, FolderSync sync) {
  if (sync == FolderSync::Now) syncHostFolder(folder);
}

}  // namespace

void replaceHostFile(const std::filesystem::path& file, std::string_view contents,
                     const std::function<void()>& beforeReplacing, FolderSync sync, NewFileMode mode) {
  // The name is looked at, never followed: a link there is replaced by the new file and
  // the file it names is left as it was.
  struct stat existing {};
  const bool regular = ::lstat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // A file the user may not write is write-protected, even in a folder that takes new files.
  if (regular && ::access(file.c_str(), W_OK) != 0) hostFileFailure(errno, FileAccess::Write);
  const std::filesystem::path folder = file.parent_path();
  TemporaryFile temporary(folder);
  fillAndClose(temporary.descriptor(), regular ? existing.st_mode & 07777 : newFileMode(mode), contents,
               regular ? std::optional<gid_t>(existing.st_gid) : std::nullopt);
  if (beforeReplacing) beforeReplacing();
  if (::rename(temporary.path().c_str(), file.c_str()) != 0) hostFileFailure(errno, FileAccess::Write);
  temporary.keep();
  syncFolderAfterRename(folder, sync);
}

bool createHostFile(const std::filesystem::path& file, std::string_view contents, FolderSync sync, NewFileMode mode) {
  const std::filesystem::path folder = file.parent_path();
  TemporaryFile temporary(folder);  // removed on every way out: the name never takes it
  fillAndClose(temporary.descriptor(), newFileMode(mode), contents);
  // The name is taken only when nothing has it, in one step, so a file another program
  // puts there at the same moment is never written over.
  if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) {
    temporary.keep();
  } else if (errno == EEXIST) {
    return false;
  } else if (errno != EINVAL && errno != ENOSYS) {
    hostFileFailure(errno, FileAccess::Write);
  } else {
    // A file system that cannot refuse to replace: a second link to the new file, which
    // fails just as well when the name is taken.
    if (::link(temporary.path().c_str(), file.c_str()) != 0) {
      if (errno == EEXIST) return false;
      hostFileFailure(errno, FileAccess::Write);
    }
  }
  syncFolderAfterRename(folder, sync);
  return true;
}

void keepHostBackup(const std::filesystem::path& file, const std::filesystem::path& backup, FolderSync sync) {
  struct stat existing {};
  if (::lstat(file.c_str(), &existing) != 0) {
    if (errno == ENOENT) return;  // nothing to keep
    hostFileFailure(errno, FileAccess::Read);
  }
  if (S_ISREG(existing.st_mode)) {
    // A save cut off between its two renames leaves the backup as a second name of the card
    // file: it holds these bytes already (and a rename onto it would do nothing at all,
    // leaving the temporary name behind).
    struct stat kept {};
    if (::lstat(backup.c_str(), &kept) == 0 && kept.st_dev == existing.st_dev && kept.st_ino == existing.st_ino) return;
    // The old card file itself becomes the backup: a second name for it, put in place by a
    // rename, so no byte is copied and nothing more waits for the disk.
    TemporaryFile second(backup.parent_path());
    second.release();
    if (::link(file.c_str(), second.path().c_str()) == 0) {
      if (::rename(second.path().c_str(), backup.c_str()) != 0) hostFileFailure(errno, FileAccess::Write);
      second.keep();
      syncFolderAfterRename(backup.parent_path(), sync);
      return;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK)
      hostFileFailure(errno, FileAccess::Write);
  }
  // A card file linked in from elsewhere, or a file system without second names: the
  // backup is a copy of its bytes, a file of its own.
  const std::optional<std::string> old = readHostFile(file);
  if (old) replaceHostFile(backup, *old, {}, sync);
}

std::optional<StampedFile> readStampedHostFile(const std::filesystem::path& file, const HostReadRules& rules) {
  struct stat status {};
  std::optional<std::string> bytes = readByRules(file, rules, status);
  if (!bytes) return std::nullopt;
  StampedFile read{std::move(*bytes), {}};
  read.stamp = FileStamp{read.contents.size(), static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino),
                         static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                         bytesDigest(read.contents)};
  return read;
}

bool stillAsRead(const std::filesystem::path& file, const FileStamp& read) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return false;
  return static_cast<std::uint64_t>(status.st_dev) == read.device &&
         static_cast<std::uint64_t>(status.st_ino) == read.inode &&
         static_cast<std::uint64_t>(status.st_size) == read.size &&
         static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec == read.modified;
}

namespace {

// The replace given up because another writer changed the file since it was read.
struct ChangedMeanwhile {};

}  // namespace

bool replaceHostFileAsRead(const std::filesystem::path& file, std::string_view contents, const FileStamp& read,
                           FolderSync sync, NewFileMode mode) {
  try {
    replaceHostFile(
        file, contents,
        [&] {
          if (!stillAsRead(file, read)) throw ChangedMeanwhile{};
        },
        sync, mode);
  } catch (const ChangedMeanwhile&) {
    return false;  // the new file was removed on the way out; the other writer's stays
  }
  return true;
}

bool removeHostFileAsRead(const std::filesystem::path& file, const FileStamp& read) {
  if (!stillAsRead(file, read)) return false;
  removeHostFile(file);
  return true;
}

bool isHostFolder(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void removeHostFile(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) hostFileFailure(errno, FileAccess::Write);
}

void syncHostFolder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return;  // the rename has happened; an unsyncable folder is no failure
  if (::fsync(fd.get()) != 0 && errno != EINVAL) hostFileFailure(errno, FileAccess::Write);
}

bool isLeftoverTemporaryName(std::string_view name) {
  return name.size() == TemporaryPrefix.size() + 6 && name.substr(0, TemporaryPrefix.size()) == TemporaryPrefix;
}

void removeLeftoverTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!isLeftoverTemporaryName(name)) continue;
    const std::filesystem::path path = folder / name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
  }
}

void removeLeftoverTemporaryFiles(const std::filesystem::path& folder) {
  // A folder that cannot be listed keeps its leftovers until a later run can list it.
  try {
    removeLeftoverTemporaryFiles(folder, hostFolderEntryNames(folder));
  } catch (const ProgramEnd& end) {
    if (!end.isHostFault()) throw;
  }
}

std::string passThroughTemporaryHostFile(std::string_view contents) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) hostFileFailure(error.value(), FileAccess::Write);
  TemporaryFile temporary(folder, "cardminder-");  // removed on every way out, a failure included
  const int fd = temporary.descriptor().get();
  if (const int failure = writeAll(fd, contents)) hostFileFailure(failure, FileAccess::Write);
  if (::lseek(fd, 0, SEEK_SET) != 0) hostFileFailure(errno, FileAccess::Read);
  return readAll(fd);
}

void removeTemporaryFilesOnEndSignals() { handleEndSignals(removeTemporaryFilesAndEnd); }

bool makePrivateFolder(const std::filesystem::path& given) {
  // "data/" names the folder "data": without the trailing separator its parent is the one
  // above it, not the folder itself.
  const std::filesystem::path folder = given.has_filename() ? given : given.parent_path();
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return false;
  // What is missing above it is made as usual; the folder itself is the user's alone. A
  // folder named without a folder above it (a name in the working folder) has none to make.
  if (folder.has_parent_path()) {
    std::filesystem::create_directories(folder.parent_path(), error);
    if (error) hostFileFailure(error.value(), FileAccess::Write);
  }
  if (::mkdir(folder.c_str(), S_IRWXU) != 0) {
    const int failure = errno;
    if (failure == EEXIST && std::filesystem::is_directory(folder, error)) return false;  // made meanwhile
    hostFileFailure(failure == EEXIST ? ENOTDIR : failure, FileAccess::Write);
  }
  if (::chmod(folder.c_str(), S_IRWXU) != 0) hostFileFailure(errno, FileAccess::Write);
  return true;
}

std::optional<std::string> unreadableFileReason(const std::filesystem::path& file, std::size_t limit) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ELOOP) return "a loop of links";
    if (error == ENOENT) {
      struct stat link {};
      // A link whose file is not there; a name gone since the folder was listed is no fault.
      if (::lstat(file.c_str(), &link) == 0) return "a link to a file that is not there";
      return std::nullopt;
    }
    return std::string(std::strerror(error));
  }
  if (!S_ISREG(status.st_mode)) return std::string(fileKind(status.st_mode)) + ", not a file";
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    return "larger than " + std::to_string(limit) + " bytes (" + std::to_string(status.st_size) + ")";
  }
  if (::access(file.c_str(), R_OK) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::vector<std::string> hostFolderEntryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    names.push_back(entries->path().filename().string());
  }
  if (error) hostFileFailure(error.value(), FileAccess::Read);
  return names;
}

}  // namespace cardminder
