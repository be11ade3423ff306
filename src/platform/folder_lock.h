// The advisory lock (flock) of a folder, shared by every program on the folder: waited for
// in short tries, so that a wait for another program can be told and an end signal ends it.
#pragma once

#include <filesystem>
#include <functional>

namespace cardminder {

// How a wait treats an end signal that a lock already held keeps off: it waits with the
// signal (a step under that lock is never cut in two), or the signal ends it too (nothing
// of the step begun under the lock needs finishing).
enum class HeldEndSignals { Wait, EndTheWait };

// Called again and again with true while another program has held the lock for more than
// half a second (it should rest a little, and may end the wait by throwing), then once with
// false when the lock is taken.
using FolderLockWait = std::function<void(bool waiting)>;

// Takes the lock of the folder open at `fd`, waiting while another program holds it; an end
// signal ends the wait. False when the file system has no locks to give: it is used unlocked.
bool waitForFolderLock(int fd, const FolderLockWait& wait, HeldEndSignals held);

// A folder's lock, held while this lives. A folder that cannot be opened or locked is used
// unlocked (locked() is false); a wait ended by a signal or by `wait` holds nothing.
class HostFolderLock {
 public:
  HostFolderLock(const std::filesystem::path& folder, const FolderLockWait& wait, HeldEndSignals held);
  ~HostFolderLock();
  HostFolderLock(const HostFolderLock&) = delete;
  HostFolderLock& operator=(const HostFolderLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace cardminder
