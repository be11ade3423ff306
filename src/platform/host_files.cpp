// Host file access for the drives: reading whole files and replacing them through a
// flushed temporary file, with the host's error numbers mapped to the file messages.
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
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

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Everything from the descriptor's position to the end of the file.
std::string readAll(int fd) {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      hostFileFailure(errno, FileAccess::Read);
    }
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// A new file gets the usual permissions for the user's umask; a replaced one keeps its own.
mode_t modeFor(const std::filesystem::path& file) {
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void syncFolder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return;  // the rename has happened; an unsyncable folder is no failure
  if (::fsync(fd.get()) != 0 && errno != EINVAL) hostFileFailure(errno, FileAccess::Write);
}

}  // namespace

std::string_view fileMessage(int error, FileAccess access) {
  switch (error) {
    case ENOENT: return "File not found";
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
void hostFileFailure(int error, FileAccess access) { fatalErrorWith(fileMessage(error, access), std::strerror(error)); }

std::optional<std::string> readHostFile(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    hostFileFailure(errno, FileAccess::Read);
  }
  return readAll(fd.get());
}

namespace {

// A folder that cannot take one more file: a full directory, not a full disk.
bool outOfFileSlots(const std::filesystem::path& folder) {
  struct statvfs info {};
  return ::statvfs(folder.c_str(), &info) == 0 && info.f_files != 0 && info.f_favail == 0;
}

[[noreturn]] void creationFailure(int error, const std::filesystem::path& folder) {
  if (error == ENOSPC && outOfFileSlots(folder)) fatalErrorWith("Too many files", "the folder takes no more files");
  hostFileFailure(error, FileAccess::Write);
}

// Writes over a file in place: only for a file that may be written in a folder that takes
// no new file, where the safe way through a temporary file is closed.
void overwriteInPlace(const std::filesystem::path& file, std::string_view contents) {
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = writeAll(fd.get(), contents)) hostFileFailure(error, FileAccess::Write);
  if (::fsync(fd.get()) != 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = fd.close()) hostFileFailure(error, FileAccess::Write);
}

// A new temporary file made whole: its mode, every byte, flushed to the disk and closed.
void fillAndClose(Descriptor& fd, mode_t mode, std::string_view contents) {
  if (::fchmod(fd.get(), mode) != 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = writeAll(fd.get(), contents)) hostFileFailure(error, FileAccess::Write);
  if (::fsync(fd.get()) != 0) hostFileFailure(errno, FileAccess::Write);
  if (const int error = fd.close()) hostFileFailure(error, FileAccess::Write);
}

}  // namespace

void replaceHostFile(const std::filesystem::path& given, std::string_view contents,
                     const std::function<void()>& beforeReplacing) {
  // A link is followed, so the file it names is the one replaced and the link stays; a
  // link that names nothing is replaced by the new file.
  std::filesystem::path file = given;
  struct stat link {};
  if (::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ignored;
    if (std::filesystem::path target = std::filesystem::canonical(given, ignored); !ignored) file = target;
  }
  const bool exists = ::access(file.c_str(), F_OK) == 0;
  // A file the user may not write is write-protected, even in a folder that takes new files.
  if (exists && ::access(file.c_str(), W_OK) != 0) hostFileFailure(errno, FileAccess::Write);
  const std::filesystem::path folder = file.parent_path();
  const mode_t mode = modeFor(file);
  std::string pattern = (folder / ".cardminder-XXXXXX").string();
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == EACCES && exists) {
      if (beforeReplacing) beforeReplacing();
      overwriteInPlace(file, contents);
      return;
    }
    creationFailure(error, folder);
  }
  TemporaryFile temporary(pattern);
  fillAndClose(fd, mode, contents);
  if (beforeReplacing) beforeReplacing();
  if (::rename(temporary.path().c_str(), file.c_str()) != 0) hostFileFailure(errno, FileAccess::Write);
  temporary.keep();
  syncFolder(folder);
}

bool createHostFile(const std::filesystem::path& file, std::string_view contents) {
  const std::filesystem::path folder = file.parent_path();
  std::string pattern = (folder / ".cardminder-XXXXXX").string();
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) creationFailure(errno, folder);
  TemporaryFile temporary(pattern);  // removed on every way out: the name never takes it
  fillAndClose(fd, modeFor(file), contents);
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
  syncFolder(folder);
  return true;
}

std::string passThroughTemporaryHostFile(std::string_view contents) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) hostFileFailure(error.value(), FileAccess::Write);
  std::string pattern = (folder / "cardminder-XXXXXX").string();
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) creationFailure(errno, folder);
  const TemporaryFile temporary(pattern);  // removed on every way out, a failure included
  if (const int failure = writeAll(fd.get(), contents)) hostFileFailure(failure, FileAccess::Write);
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) hostFileFailure(errno, FileAccess::Read);
  return readAll(fd.get());
}

std::optional<std::string> readRegularHostFile(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    hostFileFailure(errno, FileAccess::Read);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) hostFileFailure(errno, FileAccess::Read);
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return readAll(fd.get());
}

void replaceHostFileNotFollowing(const std::filesystem::path& file, std::string_view contents) {
  const std::filesystem::path folder = file.parent_path();
  std::string pattern = (folder / ".cardminder-XXXXXX").string();
  Descriptor fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) creationFailure(errno, folder);
  TemporaryFile temporary(pattern);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  fillAndClose(fd, 0666 & ~mask, contents);
  // rename gives the name to the new file; a link that had it is replaced, not followed.
  if (::rename(temporary.path().c_str(), file.c_str()) != 0) hostFileFailure(errno, FileAccess::Write);
  temporary.keep();
  syncFolder(folder);
}

}  // namespace cardminder
