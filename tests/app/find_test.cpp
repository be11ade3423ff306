// The find command through the built program: a data folder of several card files on two
// drives, a table of texts, fields and scopes to the lines printed and the exit status;
// card files and drives that cannot be read named while the search goes on; the drives
// read under their locks and nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "app/commands/find.h"
#include "core/card_file.h"
#include "platform/host_drives.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"
#include "support/watched_drives.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::cardOf;
using testing::folderSnapshot;
using testing::TempFolder;
using testing::WatchedDrives;

// Drive B lists LEADS and OLD; drive C lists CUT (a card file cut inside a card), GHOST
// (listed, but not on the drive) and BUYERS; drives A and D list nothing. The names hold
// code page 437 letters: José Müller, JOSÉ GARCIA, Señor Núñez, and Σ in a comment.
class FindTest : public ::testing::Test {
 protected:
  FindTest() : data(top / "data"), drives(data, {}) {
    drives.prepare();
    writeCardFile(drives,
                  storeOf({cardOf("Jos\x82 M\x81ller", {{CardField::BusPhone, "555-0101"}}),
                           cardOf("Smith, John", {{CardField::City, "Salem"}, {CardField::HomePhone, "555-0202"}})}),
                  "B:LEADS.REC");
    writeCardFile(
        drives,
        storeOf({cardOf("JOS\x90 GARCIA", {{CardField::BusPhone, "555-0303"}, {CardField::HomePhone, "555-0304"}})}),
        "B:OLD.REC");
    appendCatalog(drives, "B:index.key", "LEADS");
    appendCatalog(drives, "B:index.key", "OLD");
    TempFolder::write(data / "C" / "CUT.REC", "CUT\r\nline 2\r\n");
    writeCardFile(drives,
                  storeOf({cardOf("Se\xA4or N\xA3\xA4"
                                  "ez",
                                  {{CardField::Comments, "rated \xE4"}, {CardField::HomePhone, "555-0404"}}),
                           cardOf("Baker", {{CardField::Comments, "moving from Salem"}})}),
                  "C:BUYERS.REC");
    for (const char* name : {"CUT", "GHOST", "BUYERS"}) appendCatalog(drives, "C:index.key", name);
  }

  testing::ProgramRun find(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data=" + data.string(), "find"});
    return testing::runCardminder(args);
  }

  TempFolder top;
  fs::path data;
  HostDrives drives;
};

TEST_F(FindTest, EachMatchingCardIsOneLineWithItsCardFileNameAndPhones) {
  const std::string jose = "B:LEADS  Jos\xC3\xA9 M\xC3\xBCller  Business phone 555-0101\n";
  const std::string garcia = "B:OLD  JOS\xC3\x89 GARCIA  Business phone 555-0303  Home phone 555-0304\n";
  const std::string smith = "B:LEADS  Smith, John  Home phone 555-0202\n";
  const std::string senor =
      "C:BUYERS  Se\xC3\xB1or N\xC3\xBA\xC3\xB1"
      "ez  Home phone 555-0404\n";
  const std::string baker = "C:BUYERS  Baker\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"jos\xC3\xA9"}, jose + garcia, 0},  // é finds é and É
      {{"JOS\xC3\x89"}, jose + garcia, 0},
      {{"JOSE"}, "", 1},                      // an accent is not its plain letter
      {{"salem"}, smith + baker, 0},          // any field
      {{"--field", "3", "SALEM"}, smith, 0},  // the city only
      {{"--field=16", "salem"}, baker, 0},    // the comments only
      {{"--field", "1", "salem"}, "", 1},
      {{"555-03"}, garcia, 0},
      {{"\xC3\x91"}, senor, 0},  // Ñ finds ñ
      {{"\xCF\x83"}, senor, 0},  // σ finds Σ
      {{"jos\xC3\xA9", "C:"}, "", 1},
      {{"jos\xC3\xA9", "b:old"}, garcia, 0},
      {{"jos\xC3\xA9", "B:Old.rec", "B:", "b:leads"}, garcia + jose, 0},  // a card file is searched once
      {{"", "C:BUYERS"}, senor + baker, 0},                               // no text: every card
      {{"--tab", "smith"}, "B:LEADS\tSmith, John\t\t555-0202\n", 0},
      {{"--tab", "GARCIA", "B:"}, "B:OLD\tJOS\xC3\x89 GARCIA\t555-0303\t555-0304\n", 0},
      {{"--tab", "jos\xC3\xA9", "B:LEADS"}, "B:LEADS\tJos\xC3\xA9 M\xC3\xBCller\t555-0101\t\n", 0},
      {{"nobody", "A:", "D:"}, "", 1},
  };
  const auto before = folderSnapshot(data);
  for (const auto& c : cases) {
    const testing::ProgramRun run = find(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.out, c.out) << shown;
    EXPECT_EQ(run.status, c.status) << shown << run.err;
  }
  EXPECT_EQ(folderSnapshot(data), before);  // find writes nothing
}

TEST_F(FindTest, ABadCommandLineIsStatusTwo) {
  const std::vector<std::string> cases[] = {
      {},  // no text
      {"--field", "17", "x"},
      {"--field", "0", "x"},
      {"--field", "name", "x"},
      {"x", "E:"},
      {"x", "LEADS"},          // a card file is named with its drive
      {"price \xE2\x82\xAC"},  // € has no code page 437 form, so no card holds it
      {"--colour", "x"},
  };
  for (const auto& args : cases) {
    const testing::ProgramRun run = find(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("cardminder: "), std::string::npos) << ::testing::PrintToString(args);
  }
}

TEST_F(FindTest, WhatCannotBeReadIsNamedAndTheSearchGoesOn) {
  // Every card file: the cut one, the missing one and one that is a FIFO are said, each by
  // its own name, the one after them searched.
  ASSERT_EQ(::mkfifo((data / "C" / "PIPE.REC").c_str(), 0600), 0);
  appendCatalog(drives, "C:index.key", "PIPE");
  const testing::ProgramRun all = find({"salem"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out, "B:LEADS  Smith, John  Home phone 555-0202\nC:BUYERS  Baker\n");
  EXPECT_NE(all.err.find("cardminder: find: Input past end (C:CUT.REC ends in the middle of a card)\n"),
            std::string::npos)
      << all.err;
  EXPECT_NE(all.err.find("cardminder: find: File not found (C:GHOST.REC: there is no such file)\n"), std::string::npos)
      << all.err;
  EXPECT_NE(all.err.find("cardminder: find: Disk Media Error (C:PIPE.REC: the file is a FIFO, not a card file)\n"),
            std::string::npos)
      << all.err;
  EXPECT_EQ(all.err.find("BUYERS"), std::string::npos) << all.err;

  // A drive without its folder or catalog is said when it is named, passed over when every
  // drive is searched (a first start has not made them yet).
  fs::remove_all(data / "D");
  fs::remove(data / "A" / "index.key");
  const testing::ProgramRun named = find({"baker", "D:", "A:", "B:NOPE", "C:BUYERS"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, "C:BUYERS  Baker\n");
  const std::string driveD =
      "cardminder: find: Disk not Ready (drive D (" + (data / "D").string() + "): No such file or directory)\n";
  EXPECT_NE(named.err.find(driveD), std::string::npos) << named.err;
  EXPECT_NE(named.err.find("cardminder: find: File not found (A:index.key: there is no such file)\n"),
            std::string::npos)
      << named.err;
  EXPECT_NE(named.err.find("cardminder: find: the catalog of drive B does not list NOPE; it lists B:LEADS, B:OLD\n"),
            std::string::npos)
      << named.err;
  const testing::ProgramRun quiet = find({"smith", "A:", "B:"});
  EXPECT_EQ(quiet.status, 0);
  fs::remove_all(data / "C");
  const testing::ProgramRun every = find({"smith"});
  EXPECT_EQ(every.status, 0);
  EXPECT_EQ(every.out, "B:LEADS  Smith, John  Home phone 555-0202\n");
  EXPECT_EQ(every.err, "");
  // A catalog that ends where a name should start names no place: the drive it was met on.
  TempFolder::write(data / "A" / "index.key", "LEADS\r\n  ");
  EXPECT_EQ(find({"smith", "A:"}).err, "cardminder: find: Input past end (drive A)\n");
  // A card file read in part is searched as far as it was read, and said.
  std::string lineFeeds = "Early\r\n";
  for (int line = 2; line <= 16; ++line) lineFeeds += line == 6 ? "555-0505\r\n" : "\r\n";
  lineFeeds += "Late\n";
  for (int line = 2; line <= 16; ++line) lineFeeds += "\n";
  TempFolder::write(data / "B" / "OLD.REC", lineFeeds + "ZZZ\r\n");
  const testing::ProgramRun part = find({"--tab", "a", "B:OLD"});
  EXPECT_EQ(part.status, 0);
  EXPECT_EQ(part.out, "B:OLD\tEarly\t555-0505\t\n");
  EXPECT_NE(part.err.find("cardminder: find: B:OLD.REC: 1 card read: the file ends after the NAME of card 2"),
            std::string::npos)
      << part.err;
  // Nothing found and a card file that could not be read: still "nothing matched".
  TempFolder::write(data / "B" / "OLD.REC", "OLD\r\nline 2\r\n");
  const testing::ProgramRun none = find({"garcia", "B:OLD"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("B:OLD.REC ends in the middle of a card"), std::string::npos) << none.err;
}

TEST_F(FindTest, ADriveOfManyCardFilesIsSearchedWhole) {
  // 400 card files on drive D, every seventh with a match; some spelt on the disk in small
  // letters while the catalog lists them in capitals, which the search still finds.
  std::vector<std::string> names;
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", i);
    names.push_back(name);
    const bool match = i % 7 == 0;
    const std::string buyer = "Buyer " + std::to_string(i);
    const std::string onDisk = i % 5 == 0 ? "f" + std::string(name + 1) + ".rec" : std::string(name) + ".REC";
    TempFolder::write(
        data / "D" / onDisk,
        cardFileBytes(storeOf({cardOf(buyer, {{CardField::Comments, match ? "wants a Pool" : "no garden"},
                                              {CardField::HomePhone, "555-" + std::to_string(1000 + i)}})})));
    if (match)
      expected += "D:" + std::string(name) + "  " + buyer + "  Home phone 555-" + std::to_string(1000 + i) + "\n";
  }
  TempFolder::write(data / "D" / "index.key", catalogBytes(names));
  const testing::ProgramRun run = find({"pool", "D:"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(find({"--tab", "Buyer 399", "D:"}).out, "D:F399\tBuyer 399\t\t555-1399\n");
}

TEST_F(FindTest, DrivesAreReadUnderTheirLocksAndNothingIsWritten) {
  WatchedDrives watched(drives);
  std::ostringstream out, err;
  EXPECT_EQ(runFind({"jos\xC3\xA9", 0, false, {}}, watched, out, err), 0);
  EXPECT_EQ(out.str(),
            "B:LEADS  Jos\xC3\xA9 M\xC3\xBCller  Business phone 555-0101\n"
            "B:OLD  JOS\xC3\x89 GARCIA  Business phone 555-0303  Home phone 555-0304\n");
  EXPECT_GE(watched.reads, 9);  // four catalogs, five card files
  EXPECT_EQ(watched.unlockedReads, std::vector<std::string>{});
  EXPECT_EQ(watched.writes, std::vector<std::string>{});
}

}  // namespace
}  // namespace cardminder
