// The host's local wall clock behind the clock interface the program's clock runs on.
#pragma once

#include "core/host/host_clock.h"

namespace cardminder {

class SystemClock final : public HostClock {
 public:
  std::int64_t now() override;
  void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace cardminder
