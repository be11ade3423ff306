// The one reader of host files under its rules: what a refusal calls the file, a link
// refused for a file read to be changed, and what a reader that passes others over skips.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/program_end.h"
#include "platform/host_files.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The fault a read raised, or none.
std::optional<ProgramEnd> faultOf(const fs::path& file, const HostReadRules& rules) {
  try {
    readHostFile(file, rules);
  } catch (const ProgramEnd& end) {
    return end;
  }
  // The text read is dropped, so no fault covers both a file that was read and one that was passed
  // over or missing.
  return std::nullopt;
}

// The folder is declared first because the paths are built from it. The large file has 40 bytes,
// so that limits of 39 and 40 lie on both sides of its size.
struct Things {
  TempFolder folder;
  fs::path plain = folder / "PLAIN.VCF";
  fs::path fifo = folder / "FIFO.VCF";
  fs::path link = folder / "LINK.VCF";
  fs::path large = folder / "LARGE.VCF";
  Things() {
    TempFolder::write(plain, "BEGIN:VCARD\r\n");
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(plain, link);
    TempFolder::write(large, std::string(40, 'x'));
  }
};

TEST(HostFileReads, ARefusalSaysWhatTheReaderTookTheFileFor) {
  const Things things;
  for (const std::string_view what : {"a vCard file", "a card file"}) {
    // Nobody writes to the FIFO, so an ordinary blocking open for reading would wait forever. The
    // refusal must come without such a wait.
    const std::optional<ProgramEnd> fault = faultOf(things.fifo, {.what = what});
    ASSERT_TRUE(fault.has_value()) << what;
    EXPECT_TRUE(fault->isHostFault());
    EXPECT_EQ(fault->message, "Disk Media Error");
    // The detail joins the kind found on the disk to the caller's own words, as in "the file is a
    // FIFO, not a card file".
    EXPECT_EQ(fault->detail(), "the file is a FIFO, not " + std::string(what));
  }
}

TEST(HostFileReads, EachRuleActsOnItsOwnCase) {
  const Things things;
  struct Case {
    const char* what;
    fs::path file;
    HostReadRules rules;
    const char* message;              // the fault raised, or nullptr
    std::optional<std::string> read;  // what is read when there is no fault
  };
  const std::string plain = "BEGIN:VCARD\r\n";
  // Each case sets only the rules it names and leaves the rest at their defaults. The two limit
  // cases show that a size equal to the limit is still allowed, and the last that refusing links
  // does not turn a missing file into a fault.
  const Case cases[] = {
      {"a link is followed", things.link, {}, nullptr, plain},
      {"a link is refused when read to be changed",
       things.link,
       {.refuseLink = true},
       "Disk Write Protect",
       std::nullopt},
      {"a link is passed over", things.link, {.passOverOthers = true}, nullptr, std::nullopt},
      {"a FIFO is passed over", things.fifo, {.passOverOthers = true}, nullptr, std::nullopt},
      {"a file over the limit is refused", things.large, {.limit = 39}, "Disk Media Error", std::nullopt},
      {"a file over the limit is passed over",
       things.large,
       {.limit = 39, .passOverOthers = true},
       nullptr,
       std::nullopt},
      {"a file at the limit is read", things.large, {.limit = 40}, nullptr, std::string(40, 'x')},
      {"no file is no value", things.folder / "NONE.VCF", {.refuseLink = true}, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ProgramEnd> fault = faultOf(c.file, c.rules);
    // A case with a message ends here, as there is no value to compare after a fault.
    if (c.message != nullptr) {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(fault->message, c.message);
      EXPECT_TRUE(fault->isHostFault());
      continue;
    }
    ASSERT_FALSE(fault.has_value()) << fault->message << ": " << fault->detail();
    // Reads a second time because faultOf keeps only the fault. An empty optional is expected for
    // a file passed over as well as for one that is missing.
    EXPECT_EQ(readHostFile(c.file, c.rules), c.read);
  }
}

}  // namespace
}  // namespace cardminder
