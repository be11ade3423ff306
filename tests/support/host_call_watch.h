// The test binary is linked with its calls of fsync, fdatasync, rename, renameat2 and link
// wrapped: while a HostCallWatch lives they are recorded in order, with the file each
// touched; renameat2 can be made to answer as a file system without RENAME_NOREPLACE, and
// the flush of a folder as a failing disk, a rename into one folder as a failing disk, and
// another program's write let in just before the first flush of a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cardminder::testing {

struct HostCall {
  std::string what;  // "flush", "rename", "rename-noreplace" or "link"
  ino_t file = 0;    // the file flushed, or the file given a name
};

class HostCallWatch {
 public:
  HostCallWatch();
  ~HostCallWatch();
  HostCallWatch(const HostCallWatch&) = delete;
  HostCallWatch& operator=(const HostCallWatch&) = delete;

  std::vector<HostCall> calls;
  // renameat2 fails with EINVAL, as on a file system that cannot refuse to replace.
  bool noRenameNoReplace = false;
  // fsync of a folder fails with this error number (0: it does not fail).
  int folderFlushError = 0;
  // rename to a name in this folder fails with renameError (an empty folder: none fails).
  std::filesystem::path renameFailsInto;
  int renameError = 0;
  // Run once, just before the first flush of a file (not a folder): what another program
  // does while this one writes, after it read what it writes over.
  std::function<void()> beforeFirstFileFlush;
};

// The watch alive now, or null.
HostCallWatch* activeHostCallWatch();

}  // namespace cardminder::testing
