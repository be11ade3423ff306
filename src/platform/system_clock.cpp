// The host's local time to the hundredth of a second, and sleeping on the host.
#include "platform/system_clock.h"

#include <sys/time.h>
#include <ctime>
#include <thread>

#include "core/clock.h"

namespace cardminder {

std::int64_t SystemClock::now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  const std::time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  DateTime t{local.tm_year + 1900,
             local.tm_mon + 1,
             local.tm_mday,
             local.tm_hour,
             local.tm_min,
             local.tm_sec > 59 ? 59 : local.tm_sec,
             static_cast<int>(tv.tv_usec / 10000)};
  return centisecondsFromCivil(t);
}

void SystemClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace cardminder
