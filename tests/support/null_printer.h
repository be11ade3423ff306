// A printer that takes every byte and prints nothing: for the benchmarks and fuzz targets
// that run screens or entries without looking at what they print.
#pragma once

#include <string_view>

#include "core/host/printer.h"

namespace cardminder::testing {

class NullPrinter final : public Printer {
 public:
  void write(std::string_view) override {}
  void endRun() override {}
  void abandonRun() override {}
  bool feedsACommand() const override { return false; }
};

}  // namespace cardminder::testing
