// Taking a folder's flock in tries without blocking, and holding it through the folder's
// open descriptor.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/end_signals.h"

namespace cardminder {

bool waitForFolderLock(int fd, const FolderLockWait& wait, HeldEndSignals held) {
  constexpr auto Notice = std::chrono::milliseconds(500);
  constexpr auto Retry = std::chrono::milliseconds(20);
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;  // no lock to be had: used unlocked
    endOnPendingSignal();
    if (held == HeldEndSignals::EndTheWait) endOnHeldEndSignal();
    if (wait && std::chrono::steady_clock::now() - start >= Notice) {
      told = true;
      wait(true);
    }
    std::this_thread::sleep_for(Retry);
  }
  if (told) wait(false);
  return true;
}

HostFolderLock::HostFolderLock(const std::filesystem::path& folder, const FolderLockWait& wait, HeldEndSignals held)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  try {
    locked_ = waitForFolderLock(fd_, wait, held);
  } catch (...) {
    ::close(fd_);  // a Break or a signal during the wait: no lock is held
    throw;
  }
}

HostFolderLock::~HostFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the folder's descriptor releases the lock
}

}  // namespace cardminder
