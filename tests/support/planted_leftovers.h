// A folder as a program killed in the middle of a write leaves it: one leftover temporary
// file of the write, beside files whose names only look like one.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace cardminder::testing {

inline const std::string Leftover = ".cardminder-abcdef";
inline const std::set<std::string> LookAlikes = {".hidden", ".cardminder-toolongname", "cardminder-abcdef"};

// Writes the leftover and the look-alikes into `folder`, made when it is missing.
inline void plantLeftovers(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TempFolder::write(folder / Leftover, "BEGIN:VCARD\r\nFN:Hal");
  for (const std::string& name : LookAlikes) TempFolder::write(folder / name, "not a leftover");
}

// Which of the planted files are still there, the look-alikes each with its bytes kept.
inline std::set<std::string> plantedStill(const std::filesystem::path& folder) {
  std::set<std::string> still;
  if (std::filesystem::exists(folder / Leftover)) still.insert(Leftover);
  for (const std::string& name : LookAlikes) {
    if (TempFolder::contents(folder / name) == "not a leftover") still.insert(name);
  }
  return still;
}

}  // namespace cardminder::testing
