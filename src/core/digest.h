// The one digest of the program: a 64-bit FNV-1a of bytes, stable from run to run and
// from build to build.
#pragma once

#include <cstdint>
#include <string_view>

namespace cardminder {

constexpr std::uint64_t bytesDigest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace cardminder
