// The wrapped host calls of the test binary (see host_call_watch.h): each is recorded while
// a watch lives and then made as the real call.
#include "support/host_call_watch.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace cardminder::testing {
namespace {

// The watch that the wrappers report to, or null when calls just pass through. It holds one at a
// time: a second watch would take the first one's place, and the end of either clears it.
HostCallWatch* watch = nullptr;

// The inode number stays with a file when it is renamed, so a test can match a flush to the later
// rename of the same file. It is 0 when the descriptor cannot be examined.
ino_t fileOf(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? status.st_ino : 0;
}

bool isFolder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// lstat takes a symbolic link as itself, not as its target.
ino_t fileAt(const char* path) {
  struct stat status {};
  return ::lstat(path, &status) == 0 ? status.st_ino : 0;
}

void record(const char* what, ino_t file) {
  if (watch != nullptr) watch->calls.push_back({what, file});
}

}  // namespace

HostCallWatch::HostCallWatch() { watch = this; }
HostCallWatch::~HostCallWatch() { watch = nullptr; }
HostCallWatch* activeHostCallWatch() { return watch; }

}  // namespace cardminder::testing

using cardminder::testing::activeHostCallWatch;

extern "C" {
// The linker's wrap option sends calls of fsync to __wrap_fsync and binds __real_fsync to the
// library's own function.
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int __real_link(const char* from, const char* to);

int __wrap_fsync(int fd) {
  if (activeHostCallWatch() != nullptr && activeHostCallWatch()->beforeFirstFileFlush &&
      !cardminder::testing::isFolder(fd)) {
    // The action is taken out and cleared before it runs, so a flush made inside it does not start
    // it again.
    const std::function<void()> meanwhile = std::move(activeHostCallWatch()->beforeFirstFileFlush);
    activeHostCallWatch()->beforeFirstFileFlush = nullptr;
    meanwhile();
  }
  // Recorded ahead of the forced error, so a folder flush that fails still appears in the list.
  cardminder::testing::record("flush", cardminder::testing::fileOf(fd));
  if (activeHostCallWatch() != nullptr && activeHostCallWatch()->folderFlushError != 0 &&
      cardminder::testing::isFolder(fd)) {
    errno = activeHostCallWatch()->folderFlushError;
    return -1;
  }
  return __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
  cardminder::testing::record("flush", cardminder::testing::fileOf(fd));
  return __real_fdatasync(fd);
}

int __wrap_rename(const char* from, const char* to) {
  const cardminder::testing::HostCallWatch* active = activeHostCallWatch();
  // The comparison is of path text alone: a target of /d/./s/x has the parent /d/s and matches
  // that folder. The folder must be given without a slash at its end. A refused rename is not
  // recorded.
  if (active != nullptr && !active->renameFailsInto.empty() &&
      std::filesystem::path(to).parent_path().lexically_normal() == active->renameFailsInto.lexically_normal()) {
    errno = active->renameError;
    return -1;
  }
  cardminder::testing::record("rename", cardminder::testing::fileAt(from));
  return __real_rename(from, to);
}

int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (activeHostCallWatch() != nullptr && activeHostCallWatch()->noRenameNoReplace && (flags & RENAME_NOREPLACE) != 0) {
    errno = EINVAL;
    return -1;
  }
  // The file is looked up before the call, because its old name is gone once the rename succeeds.
  cardminder::testing::record("rename-noreplace", cardminder::testing::fileAt(from));
  return __real_renameat2(fromFolder, from, toFolder, to, flags);
}

int __wrap_link(const char* from, const char* to) {
  cardminder::testing::record("link", cardminder::testing::fileAt(from));
  return __real_link(from, to);
}
}
