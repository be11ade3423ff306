// Fuzz target for the catalog: any bytes list names of at most 255 characters or end the
// program with "Input past end"; appending to them keeps the data before the first mark
// and ends with the new line in the old data's line ends (and its end mark where due).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/card_file.h"
#include "core/program_end.h"
#include "support/fuzz_require.h"

namespace {

using cardminder::testing::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardminder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    readCatalogBytes(bytes, [](const std::string& name) {
      require(name.size() <= MaxTextLength);
      require(name.find_first_of(std::string_view("\0\x1a", 2)) == std::string::npos);
      return true;
    });
  } catch (const ProgramEnd& end) {
    require(end.message == "Input past end");
  }

  const std::string appended = appendedCatalogBytes(bytes, "NEWNAME");
  // Old data with LF line ends and no CR get the new line in LF, and an end mark only when
  // they had one; all others get CR LF, the mark and padding.
  const std::string_view old = bytes.substr(0, std::min(bytes.find('\x1a'), bytes.size()));
  const bool lineFeeds = old.find('\r') == std::string_view::npos && old.find('\n') != std::string_view::npos;
  const std::string newLine = lineFeeds ? "NEWNAME\n" : "NEWNAME\r\n";
  std::size_t line = appended.size() - newLine.size();
  if (!lineFeeds || bytes.find('\x1a') != std::string_view::npos) {
    require(appended.size() % 128 == 0);
    line = appended.rfind(newLine + "\x1a");
    require(line != std::string::npos);
    require(appended.find_first_not_of('\x1a', line + newLine.size()) == std::string::npos);
  } else {
    require(appended.ends_with(newLine));
  }
  // Before the new line stand the old data up to their first mark, unchanged, and at most
  // a line end put in so the last name does not run on into the new one.
  const std::string_view before = std::string_view(appended).substr(0, line);
  require(before.substr(0, std::min(before.size(), old.size())) == old);
  const std::string_view added = before.substr(std::min(before.size(), old.size()));
  require(added.empty() || added == (lineFeeds ? "\n" : "\r\n") || (!lineFeeds && added == "\r\r\n"));
  // Unless an open quote runs on over it, the new name reads back as the last name.
  if (old.find('"') == std::string_view::npos) {
    std::string last;
    readCatalogBytes(appended, [&last](const std::string& name) {
      last = name;
      return true;
    });
    require(last == "NEWNAME");
  }
  return 0;
}
