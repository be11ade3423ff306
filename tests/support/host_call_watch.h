// The test binary is linked with its calls of fsync, fdatasync, rename, renameat2 and link
// wrapped: while a HostCallWatch lives they are recorded in order, with the file each
// touched; renameat2 can be made to answer as a file system without RENAME_NOREPLACE, and
// the flush of a folder as a failing disk.
#pragma once

#include <sys/types.h>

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
};

// The watch alive now, or null.
HostCallWatch* activeHostCallWatch();

}  // namespace cardminder::testing
