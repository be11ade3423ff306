// Fuzz target for the catalog: any bytes list names of at most 255 characters or end the
// program with "Input past end"; appending to them gives whole blocks that end with the
// new line and its end mark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/program_end.h"
#include "storage/card_file.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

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
  require(appended.size() % 128 == 0);
  const std::size_t line = appended.rfind("NEWNAME\r\n\x1a");
  require(line != std::string::npos && line <= bytes.size());
  require(std::string_view(appended).substr(0, line) == bytes.substr(0, line));
  require(appended.find_first_not_of('\x1a', line + 9) == std::string::npos);
  return 0;
}
