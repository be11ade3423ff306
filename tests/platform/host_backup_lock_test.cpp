// Host drives keep the card file a save replaces as NAME.BAK, leave both files alone when
// the save fails, and lock a drive's catalog so two programs appending at once keep both
// names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/drive_files.h"
#include "platform/host_drives.h"
#include "support/fatal_message.h"
#include "support/side_by_side.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A save over drive A's card file `name` as Save writes one, keeping the old one as NAME.BAK.
void saveKeepingBackup(Drives& drives, const CardStore& store, const std::string& name) {
  replaceFileKeepingBackup(drives, DriveFile{'A', name}, cardFileBytes(store));
}

class HostBackup : public ::testing::Test {
 protected:
  HostBackup() { drives.prepare(); }
  TempFolder folder;
  fs::path data = folder / "data";
  HostDrives drives{data, {}};
};

TEST_F(HostBackup, SavingOverACardFileKeepsTheOldOneAsBak) {
  const CardStore first = storeOf({cardNamed("SMITH")});
  const CardStore second = storeOf({cardNamed("JONES"), cardNamed("BROWN")});
  saveKeepingBackup(drives, first, "cards.REC");
  EXPECT_FALSE(fs::exists(data / "A" / "cards.BAK")) << "a new file has nothing to keep";
  saveKeepingBackup(drives, second, "CARDS.REC");
  EXPECT_EQ(TempFolder::contents(data / "A" / "cards.REC"), cardFileBytes(second)) << "the spelling stays";
  EXPECT_EQ(TempFolder::contents(data / "A" / "cards.BAK"), cardFileBytes(first));
  saveKeepingBackup(drives, first, "cards.REC");
  EXPECT_EQ(TempFolder::contents(data / "A" / "cards.BAK"), cardFileBytes(second)) << "one generation";
}

TEST_F(HostBackup, AFailedSaveLeavesTheCardFileAndItsBackupAsTheyWere) {
  saveKeepingBackup(drives, storeOf({cardNamed("OLD")}), "CARDS.REC");
  saveKeepingBackup(drives, storeOf({cardNamed("GOOD")}), "CARDS.REC");
  const std::string card = TempFolder::contents(data / "A" / "CARDS.REC");
  const std::string backup = TempFolder::contents(data / "A" / "CARDS.BAK");

  const CardStore big = storeOf(std::vector<ProspectCard>(40, cardNamed(std::string(200, 'B'))));
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 4096;  // the old files fit, the new one does not: a full disk
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const std::string message = fatalMessage([&] { saveKeepingBackup(drives, big, "CARDS.REC"); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(TempFolder::contents(data / "A" / "CARDS.REC"), card);
  EXPECT_EQ(TempFolder::contents(data / "A" / "CARDS.BAK"), backup);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(data / "A")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CARDS.BAK", "CARDS.REC", "index.key"})) << "no temporary file is left";
}

// A save cut off between putting the backup in place and putting the card file in place
// leaves both names on the old card file. The next save keeps that as the backup and
// leaves no temporary name behind.
TEST_F(HostBackup, ABackupThatIsStillTheCardFileIsKeptAndNoTemporaryNameStays) {
  const CardStore first = storeOf({cardNamed("SMITH")});
  saveKeepingBackup(drives, first, "CARDS.REC");
  fs::create_hard_link(data / "A" / "CARDS.REC", data / "A" / "CARDS.BAK");
  const CardStore second = storeOf({cardNamed("JONES")});
  saveKeepingBackup(drives, second, "CARDS.REC");
  EXPECT_EQ(TempFolder::contents(data / "A" / "CARDS.REC"), cardFileBytes(second));
  EXPECT_EQ(TempFolder::contents(data / "A" / "CARDS.BAK"), cardFileBytes(first));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(data / "A")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CARDS.BAK", "CARDS.REC", "index.key"}));
}

TEST_F(HostBackup, TwoProgramsAppendingToOneCatalogKeepEveryName) {
  constexpr int Rounds = 40;
  constexpr int Programs = 4;
  for (int round = 0; round < Rounds; ++round) {
    ASSERT_TRUE(testing::runSideBySide(Programs, [&](int p) {
      HostDrives own(data, {});  // a program of its own on the same data folder
      return fatalMessage([&] {
               appendCatalog(own, "A:index.key", "R" + std::to_string(round) + "P" + std::to_string(p));
             }) == NoFailure;
    }));
  }
  std::vector<std::string> listed;
  readCatalog(drives, "A:index.key", [&](const std::string& name) {
    listed.push_back(name);
    return true;
  });
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(Rounds * Programs));
  for (int round = 0; round < Rounds; ++round) {
    for (int p = 0; p < Programs; ++p) {
      const std::string name = "R" + std::to_string(round) + "P" + std::to_string(p);
      EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
    }
  }
}

}  // namespace
}  // namespace cardminder
