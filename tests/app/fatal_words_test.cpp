// Fatal ends through the built program: below the console's own message line, standard
// error names the file or device and the host's reason, and the screen shows only the
// console's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/print_runs.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The lines of standard error after the console's message line (its first line).
std::string secondLine(const std::string& err) {
  const std::size_t first = err.find('\n');
  // With no newline at all there is no second line, so the result is empty and the comparison in
  // the test fails with a plain difference.
  if (first == std::string::npos) return {};
  const std::size_t second = err.find('\n', first + 1);
  // For "a\nbc\nd", first is 1 and second is 4, so two characters from index 2 give "bc". A second
  // line with no newline runs to the end of the text, and text that stops at the first newline
  // gives an empty string.
  return err.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Makes the parent folders first, since an ofstream does not create them. Binary mode keeps each
// \r\n as written, and the temporary stream closes at the end of its statement, so the bytes are
// in the file before the program starts.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Drive B of `data` with a catalog that lists JUNK.
void catalogListingJunk(const fs::path& data) { writeFile(data / "B" / "index.key", padded("JUNK\r\n")); }

TEST(FatalWords, NameTheFileOrDeviceAndTheReason) {
  const TempFolder temp;
  // The drive is typed as a small b, while the expected details name it B.
  const std::string loadJunk = "{F6}b{Enter}JUNK{Enter}";
  const struct Case {
    const char* what;
    // May be null: the printer cases need nothing in the data folder.
    std::function<void(const fs::path& data)> prepare;
    std::string keys;
    std::string printer;
    std::string message;
    // What follows "cardminder: "; the data folder is written as DATA.
    std::string detail;
  } cases[] = {
      {"a card file cut inside a card",
       [](const fs::path& data) {
         catalogListingJunk(data);
         // Two lines only, where a whole card takes sixteen.
         writeFile(data / "B" / "JUNK.REC", "SMITH\r\n12 Elm St\r\n");
       },
       loadJunk, "", "Input past end", "B:JUNK.REC ends in the middle of a card"},
      {"a listed card file that is not there", catalogListingJunk, loadJunk, "", "File not found",
       "B:JUNK.REC: there is no such file"},
      {"a drive that is a file, not a folder", [](const fs::path& data) { writeFile(data / "B", "x"); }, loadJunk, "",
       "Disk not Ready", "drive B (DATA/B): not a folder"},
      {"a card file the host cannot read",
       [](const fs::path& data) {
         catalogListingJunk(data);
         // A folder under the card file's name makes the read fail whoever runs the test; taking
         // away read permission would not stop root.
         fs::create_directories(data / "B" / "JUNK.REC");
       },
       loadJunk, "", "Disk Media Error", "drive B (DATA/B): Is a directory"},
      {"a printer file in a folder that is not there", nullptr, ScanToPrinter, "DATA/no-such-folder/p.prn",
       "Device Timeout", "printer DATA/no-such-folder/p.prn: No such file or directory"},
      {"a printer command that fails", nullptr, ScanToPrinter, "|cat >/dev/null; exit 1", "Device Fault",
       "printer |cat >/dev/null; exit 1: the command exited with status 1"},
      // A command's own last line on its standard error is the reason (here Debian's sh).
      {"a printer command that is not there", nullptr, ScanToPrinter, "|no-such-printer-command-here",
       "Device Timeout", "sh: 1: no-such-printer-command-here: not found"},
      {"a printer command that says why it fails", nullptr, ScanToPrinter,
       "|cat >/dev/null; echo 'lp: looking for the printer' >&2; echo 'lp: no default destination' >&2; exit 1",
       "Device Fault", "lp: no default destination"},
      {"a printer command that is killed", nullptr, ScanToPrinter, "|kill -9 $$", "Device Fault",
       "printer |kill -9 $$: the command was ended by signal 9"},
      {"a printer device that is full", nullptr, ScanToPrinter, "/dev/full", "Out of Paper",
       "printer /dev/full: No space left on device"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Skipped before the number goes up, on hosts that lack this device.
    if (c.printer == "/dev/full" && !fs::exists("/dev/full")) continue;
    // Each case gets its own folder (data1, data2 and so on), so no files prepared for one case
    // can change the next.
    const fs::path data = temp / ("data" + std::to_string(++number));
    fs::create_directories(data);
    if (c.prepare) c.prepare(data);
    const auto withData = [&data](std::string text) {
      // Each pass searches again from the front, so the folder's own path must not contain DATA or
      // the loop would not end. For data3, "(DATA/B)" becomes "(.../data3/B)".
      for (std::size_t at; (at = text.find("DATA")) != std::string::npos;) text.replace(at, 4, data.string());
      return text;
    };
    // Load cases get a printer file in a folder that exists, so that the drive is the only fault.
    const std::string printer = c.printer.empty() ? (temp / "unused.prn").string() : withData(c.printer);
    const ProgramRun run = printRun(data, c.keys, printer);
    EXPECT_EQ(run.status, 1) << run.err;
    // Only the start is compared, as the address that follows is not part of the table.
    EXPECT_TRUE(run.err.starts_with(c.message + " at address ")) << run.err;
    EXPECT_EQ(secondLine(run.err), "cardminder: " + withData(c.detail));
    EXPECT_NE(run.out.find(c.message + " at address "), std::string::npos) << "the console's line is on the screen";
    EXPECT_EQ(run.out.find("cardminder:"), std::string::npos) << "the words go only to standard error";
  }
}

}  // namespace
}  // namespace cardminder
