// The address a fatal error names: two groups of four hexadecimal digits, the same for the
// same failing step every time, and another for another step.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "core/program_end.h"

namespace cardminder {
namespace {

std::string addressOf(const char* file, unsigned line) { return fatalEnd("Disk full", {}, file, line).location; }

TEST(FatalAddress, EachStepHasOneAddressOfItsOwn) {
  const struct {
    const char* file;
    unsigned line;
  } steps[] = {
      {"src/core/card_file.cpp", 10},
      {"src/core/card_file.cpp", 11},
      {"src/core/card_file.cpp", 266},
      {"src/core/card_file.cpp", 522},
      {"src/screens/save.cpp", 10},
      {"src/screens/save.cpp", 0},
      {"", 10},
  };
  std::set<std::string> seen;
  for (const auto& step : steps) {
    const std::string address = addressOf(step.file, step.line);
    EXPECT_TRUE(std::regex_match(address, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << address;
    EXPECT_EQ(addressOf(step.file, step.line), address) << "the same step, the same address";
    EXPECT_TRUE(seen.insert(address).second) << step.file << ":" << step.line << " shares " << address;
  }
}

}  // namespace
}  // namespace cardminder
