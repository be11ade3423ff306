// Disk and printer faults through the built program: each is shown where the fatal message
// would stand, with the host's reason and then the file or device on the rows below; the main
// menu comes back with the cards as they were, so a Save to a good drive keeps them all,
// and standard error says the whole reason at the end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "support/menu_keys.h"
#include "support/print_runs.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  TempFolder::write(file, bytes);
}

// Drive B of `data` with a catalog that lists JUNK.
void catalogListingJunk(const fs::path& data) { writeFile(data / "B" / "index.key", padded("JUNK\r\n")); }

const std::string LoadJunk = loadKeys('b', "JUNK");
const std::string SaveKept = saveKeys('C', "KEPT");
constexpr const char* ScanToTheFaultyPrinter = "{F3}{F2}";  // the fault comes at the first line

TEST(HostFaults, AreShownAndTheCardsStayForTheNextSave) {
  const TempFolder temp;
  const std::vector<ProspectCard> cards = someCards();
  // What a delete of the first card leaves when its round trip through the temporary card
  // file works: the cards behind it one slot down, the end marker in the last card's slot.
  CardStore deleted = storeOf(cards);
  deleted.card(0) = ProspectCard{};
  readCardFileBytes(deleted, cardFileBytes(deleted));
  const std::string afterDelete = cardFileBytes(deleted);
  const std::string allCards = cardFileBytes(storeOf(cards));
  const struct Case {
    const char* what;
    std::function<void(const fs::path& data)> prepare;
    std::string keys;     // typed once the cards are loaded
    std::string printer;  // DATA stands for the data folder
    std::string message;
    std::string reason;       // the whole reason; DATA stands for the data folder
    std::string words;        // the host's own words, first on the reason row
    const std::string* kept;  // the card file a Save afterwards writes
  } cases[] = {
      {"a card file cut inside a card",
       [](const fs::path& data) {
         catalogListingJunk(data);
         writeFile(data / "B" / "JUNK.REC", "SMITH\r\n12 Elm St\r\n");
       },
       LoadJunk, "", "Input past end", "B:JUNK.REC ends in the middle of a card",
       "B:JUNK.REC ends in the middle of a card", &allCards},
      {"a card file of 0 bytes",
       [](const fs::path& data) {
         catalogListingJunk(data);
         writeFile(data / "B" / "JUNK.REC", "");
       },
       LoadJunk, "", "Input past end", "B:JUNK.REC holds no card", "B:JUNK.REC holds no card", &allCards},
      {"a card file of only its end-of-file mark",
       [](const fs::path& data) {
         catalogListingJunk(data);
         writeFile(data / "B" / "JUNK.REC", "\x1a");
       },
       LoadJunk, "", "Input past end", "B:JUNK.REC holds no card", "B:JUNK.REC holds no card", &allCards},
      {"a listed card file that is not there", catalogListingJunk, LoadJunk, "", "File not found",
       "B:JUNK.REC: there is no such file", "there is no such file", &allCards},
      {"a drive that is a file, not a folder", [](const fs::path& data) { writeFile(data / "B", "x"); }, LoadJunk, "",
       "Disk not Ready", "drive B (DATA/B): not a folder", "not a folder", &allCards},
      {"a drive folder that is a loop of links", [](const fs::path& data) { fs::create_symlink("B", data / "B"); },
       LoadJunk, "", "Disk not Ready", "drive B (DATA/B): Too many levels of symbolic links",
       "Too many levels of symbolic links", &allCards},
      {"a card file that is a folder",
       [](const fs::path& data) {
         catalogListingJunk(data);
         fs::create_directories(data / "B" / "JUNK.REC");
       },
       LoadJunk, "", "Disk Media Error", "drive B (DATA/B): the file is a folder, not a card file",
       "the file is a folder, not a card file", &allCards},
      {"a card file that is a FIFO with no writer",
       [](const fs::path& data) {
         catalogListingJunk(data);
         ASSERT_EQ(::mkfifo((data / "B" / "JUNK.REC").c_str(), 0600), 0);
       },
       LoadJunk, "", "Disk Media Error", "drive B (DATA/B): the file is a FIFO, not a card file",
       "the file is a FIFO, not a card file", &allCards},
      {"a catalog that is a FIFO",
       [](const fs::path& data) {
         fs::create_directories(data / "B");
         ASSERT_EQ(::mkfifo((data / "B" / "index.key").c_str(), 0600), 0);
       },
       "{F6}B{Enter}", "", "Disk Media Error", "drive B (DATA/B): the file is a FIFO, not a card file",
       "the file is a FIFO, not a card file", &allCards},
      {"a card file that is a link to /dev/zero",
       [](const fs::path& data) {
         catalogListingJunk(data);
         fs::create_symlink("/dev/zero", data / "B" / "JUNK.REC");
       },
       LoadJunk, "", "Disk Media Error", "drive B (DATA/B): the file is a character device, not a card file",
       "the file is a character device, not a card file", &allCards},
      {"a sparse card file of 3 GB",
       [](const fs::path& data) {
         catalogListingJunk(data);
         writeFile(data / "B" / "JUNK.REC", "");
         fs::resize_file(data / "B" / "JUNK.REC", std::uintmax_t{3} << 30);
       },
       LoadJunk, "", "Disk Media Error",
       "drive B (DATA/B): the file is larger than " + std::to_string(CardFileByteLimit) +
           " bytes, more than it can hold",
       "the file is larger than " + std::to_string(CardFileByteLimit) + " bytes, more than it can hold", &allCards},
      {"a delete whose temporary card file is a folder",
       [](const fs::path& data) { fs::create_directories(data / "A" / "cmtemp.$$$"); },
       "{F2}1{Enter}ADAMS{Enter}{F4}y{Enter}", "", "Disk Media Error",
       "Card deleted; the temporary card file could not be written: drive A (DATA/A): Is a directory", "Is a directory",
       &afterDelete},
      // A print run's reason says how many cards the port or the command had taken (as many
      // as the command took before it died, which the host's timing decides, so only the
      // words and the path are checked), unless it took nothing (a file never opened, a
      // command that never ran); a command's own last line on its standard error is its
      // reason (here Debian's sh).
      {"a printer file in a folder that is not there", nullptr, ScanToTheFaultyPrinter, "DATA/no-such-folder/p.prn",
       "Disk not Ready", "printer DATA/no-such-folder/p.prn: No such file or directory", "No such file or directory",
       &allCards},
      {"a printer command that fails", nullptr, ScanToTheFaultyPrinter, "|cat >/dev/null; echo no printer >&2; exit 1",
       "Device Fault", "4 of 4 cards were handed to the printer command before it failed; no printer", "no printer",
       &allCards},
      {"a printer command that is not there", nullptr, ScanToTheFaultyPrinter, "|no-such-printer-command-here",
       "Device Fault", "sh: 1: no-such-printer-command-here: not found",
       "sh: 1: no-such-printer-command-here: not found", &allCards},
      {"a printer command that is killed", nullptr, ScanToTheFaultyPrinter, "|kill -9 $$", "Device Fault",
       "N of 4 cards were handed to the printer command before it failed; printer |kill -9 $$: the command was ended "
       "by signal 9",
       "the command was ended by signal 9", &allCards},
      {"a printer device that is full", nullptr, ScanToTheFaultyPrinter, "/dev/full", "Out of Paper",
       "0 of 4 cards were written to the port before it stopped taking them; printer /dev/full: No space left on "
       "device",
       "No space left on device", &allCards},
  };
  // Each fault with a short data folder and with one of 60 characters, as a default data
  // folder under a home folder has: the host's words lead the reason row either way, the
  // folder gives up its middle, and standard error says the whole reason once at the end.
  int number = 0;
  for (const std::size_t dataLength : {std::size_t{0}, std::size_t{60}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (dataLength == 0 ? "" : ", a long data folder"));
      if (c.printer == "/dev/full" && !fs::exists("/dev/full")) continue;
      std::string name = "data" + std::to_string(++number);
      const std::size_t shortLength = (temp / name).string().size();
      if (dataLength > shortLength) name += std::string(dataLength - shortLength, 'x');
      const fs::path data = temp / name;
      writeCardsFolder(data, cards);
      if (c.prepare) c.prepare(data);
      const auto withData = [&data](std::string text) {
        for (std::size_t at; (at = text.find("DATA")) != std::string::npos;) text.replace(at, 4, data.string());
        return text;
      };
      const std::string printer = c.printer.empty() ? (temp / "unused.prn").string() : withData(c.printer);
      const ProgramRun run =
          printRun(data, std::string(LoadCards) + c.keys + "{Screen}{Enter}" + SaveKept + QuitKeys, printer);
      EXPECT_EQ(run.status, 0) << run.err;
      const ShownFaultRows shown = faultOn(run.out);
      EXPECT_EQ(shown.message, c.message) << run.out;
      EXPECT_TRUE(shown.reason.starts_with(c.words)) << shown.reason;
      const std::string all = withData(c.reason);
      if (c.words != all) {
        // The rest names the file or device; it fits the two rows, shortened where it must be.
        const std::string rest = shown.reason.substr(std::min(shown.reason.size(), c.words.size()));
        EXPECT_TRUE(rest.starts_with(" - ")) << shown.reason;
        EXPECT_LE(shown.reason.size(), 79u);
        EXPECT_LE(shown.below.size(), 79u);
        // The data folder shows whole, or with "..." for its middle.
        const std::string folder = data.string();
        const bool whole = (shown.reason + " " + shown.below).find(folder) != std::string::npos ||
                           (shown.reason + shown.below).find(folder) != std::string::npos;
        const bool cut = (shown.reason + shown.below).find("...") != std::string::npos;
        if (c.reason.find("DATA") != std::string::npos) {
          EXPECT_TRUE(whole || cut) << shown.reason << "|" << shown.below;
        }
      }
      // Said once, in full, after the terminal is given back.
      const std::string said = "cardminder: " + c.message + " at address ";
      const std::size_t at = run.err.find(said);
      EXPECT_NE(at, std::string::npos) << run.err;
      EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << run.err;
      // (How many cards a printer command took before it failed depends on when it failed:
      // the words and the whole path are checked, not the count.)
      const std::string line = at == std::string::npos ? "" : run.err.substr(at, run.err.find('\n', at) - at);
      EXPECT_TRUE(line.ends_with(": " + c.words) || line.ends_with("; " + c.words)) << line;
      if (c.reason.find("DATA") != std::string::npos) {
        EXPECT_NE(line.find(data.string()), std::string::npos) << line;
      }
      EXPECT_EQ(TempFolder::contents(data / "C" / "KEPT.REC"), *c.kept);
    }
  }
}

TEST(HostFaults, ASaveOverTheFileSizeLimitIsADiskFullAndLeavesTheOldFile) {
  // A full disk as the host's file-size limit gives it: the write fails, and the program
  // neither ends nor leaves half a file in place of the card file it replaces.
  const TempFolder temp;
  const fs::path data = temp / "data";
  writeCardsFolder(data, fullCards());
  const std::string old = cardFileBytes(storeOf({cardNamed("OLD")}));
  writeFile(data / "B" / "index.key", padded("OLD\r\n"));
  writeFile(data / "B" / "OLD.REC", old);
  const ProgramRun run =
      runCardminder({"--keys", "-", "--clock", "03-07-1988 10:20:30", "--data", data.string()},
                    StartKeys + LoadCards + saveKeys('B', "OLD", "y{Enter}{Screen}{Enter}") + QuitKeys, [] {
                      std::signal(SIGXFSZ, SIG_DFL);  // the program itself must take care of it
                      const rlimit limit{64 * 1024, 64 * 1024};
                      setrlimit(RLIMIT_FSIZE, &limit);
                    });
  EXPECT_EQ(run.status, 0) << run.err;
  const ShownFaultRows shown = faultOn(run.out);
  EXPECT_EQ(shown.message, "Disk full");
  EXPECT_EQ(shown.reason, "File too large - drive B (" + data.string() + "/B)");
  EXPECT_EQ(TempFolder::contents(data / "B" / "OLD.REC"), old);
}

TEST(HostFaults, ExportAndImportRefuseAFifoAndAHugeFileWithoutWaiting) {
  const TempFolder temp;
  const fs::path data = temp / "data";
  writeCardsFolder(data, someCards());
  ASSERT_EQ(::mkfifo((temp / "fifo.REC").c_str(), 0600), 0);
  writeFile(temp / "huge.csv", "");
  fs::resize_file(temp / "huge.csv", std::uintmax_t{3} << 30);
  const auto underAMemoryLimit = [] {
#ifndef __SANITIZE_ADDRESS__
    // (AddressSanitizer reserves terabytes of address space at start, which no such limit
    // allows: a sanitized program is checked without one.)
    const rlimit limit{std::uintmax_t{1} << 30, std::uintmax_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
  };
  const struct Case {
    std::vector<std::string> args;
    std::string words;
  } cases[] = {
      {{"export", (temp / "fifo.REC").string()}, "the file is a FIFO, not a card file"},
      {{"export", "/dev/zero"}, "the file is a character device, not a card file"},
      {{"import", (temp / "huge.csv").string(), "B:HUGE"},
       "huge.csv holds 3221225472 bytes, more than an import takes (16 MB)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data", data.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runCardminder(args, "", underAMemoryLimit);
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace cardminder
