// The host interface of the clock: the host's local wall time, and a pause of it. The
// system clock of platform/ and the scripted clock that stands still stand behind it.
#pragma once

#include <chrono>
#include <cstdint>

namespace cardminder {

class HostClock {
 public:
  virtual ~HostClock() = default;
  // Local wall time in hundredths of a second since 1970-01-01 00:00 local time.
  virtual std::int64_t now() = 0;
  // Lets `duration` of this clock go by.
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

}  // namespace cardminder
