// The data folder of a command, made usable at its first lock.
#include "app/command_drives.h"

#include "app/start_notes.h"

namespace cardminder {

std::unique_ptr<DriveLock> PreparedOnFirstLock::lock(char drive) {
  if (!prepared_) {
    if (host_.prepare() && sayMade_ != nullptr) sayMadeDataFolder(host_.dataFolder(), *sayMade_);
    prepared_ = true;
  }
  return host_.lock(drive);
}

}  // namespace cardminder
