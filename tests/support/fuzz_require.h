// The fuzz targets' checks: a property that does not hold stops the run at once (libFuzzer
// keeps the input that broke it), saying which one when it is named.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace cardminder::testing {

inline void require(bool condition, const char* what = nullptr) {
  if (condition) return;
  if (what != nullptr) std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace cardminder::testing
