// Whether another process is still there, looked at again and again within a bound: a
// process that was signalled takes a moment to die, longer on a busy machine.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace cardminder::testing {

// True while the process is there and not a zombie.
inline bool processRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Whether the process is gone within ten seconds.
inline bool processGoneSoon(pid_t pid) {
  for (int look = 0; look < 1000 && processRunning(pid); ++look) ::usleep(10000);
  return !processRunning(pid);
}

}  // namespace cardminder::testing
