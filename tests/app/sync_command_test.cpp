// The sync command on host folders: its refusals write nothing, a vCard that cannot be read
// is named and left as it is while the rest are synced, a link at a vCard's name is never
// written through, and a card file it changes keeps the old one as NAME.BAK.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/commands/sync.h"
#include "app/commands/vdir.h"
#include "exchange/card_exchange.h"
#include "core/card_file.h"
#include "exchange/sync_state.h"
#include "platform/folder_lock.h"
#include "platform/host_drives.h"
#include "support/held_folder_lock.h"
#include "support/planted_leftovers.h"
#include "support/processes.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class SyncCommandTest : public ::testing::Test {
 protected:
  SyncCommandTest() : data(top / "data"), vdir(top / "vdir"), drives(data, {}) {
    drives.prepare();
    writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones")}), "B:LEADS.REC");
    appendCatalog(drives, "B:index.key", "LEADS");
  }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  Result sync(const std::string& cardFile = "B:LEADS", Prefer prefer = Prefer::Card) {
    std::ostringstream out, err;
    const int status = runSync({cardFile, vdir.string(), prefer}, drives, out, err);
    return {status, out.str(), err.str()};
  }

  TempFolder top;
  fs::path data;
  fs::path vdir;
  HostDrives drives;
};

TEST_F(SyncCommandTest, RefusalsWriteNothing) {
  ASSERT_EQ(sync().status, 0);
  const fs::path state = vdir / std::string(SyncStateName);
  const std::string kept = TempFolder::contents(state);
  const struct {
    const char* what;
    std::string cardFile;
    std::string stateBytes;
    std::string why;
  } cases[] = {
      {"a card file the catalog does not list", "B:NOPE", kept, "the catalog of drive B does not list NOPE"},
      {"a card-file name that cannot be one", "B:TOO-LONG-NAME", kept, "B:TOO-LONG-NAME is not a card file on a drive"},
      {"a folder synced with another card file", "B:LEADS", syncStateBytes({"C:OTHER", {}}),
       vdir.string() + " is synced with C:OTHER, not B:LEADS"},
      {"a state file of another form", "B:LEADS", "not a state\n", (vdir / ".cardminder.sync").string() + " is not the state"},
  };
  for (const auto& c : cases) {
    TempFolder::write(state, c.stateBytes);
    const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
    const Result r = sync(c.cardFile);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err.rfind("cardminder: sync: " + c.why, 0), 0u) << c.what << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with("; nothing was written\n")) << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(TempFolder::filesUnder(top.path()), before) << c.what;
  }
}

TEST_F(SyncCommandTest, AnUnreadableVcardIsNamedAndLeftWhileTheRestSync) {
  ASSERT_EQ(sync().out, "B:LEADS: 2 cards added on the phone side\n");
  const std::string broken = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Half\r\n";
  TempFolder::write(vdir / "broken.vcf", broken);
  TempFolder::write(vdir / "new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Lee\r\nEND:VCARD\r\n");
  const Result r = sync();
  EXPECT_EQ(r.status, 1) << "the sides do not agree while broken.vcf is not read";
  EXPECT_EQ(r.out, "B:LEADS: 1 card added here\n");
  EXPECT_NE(r.err.find("broken.vcf passed over and left as it is: line 1: the vCard that starts here has no END:VCARD"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(TempFolder::contents(vdir / "broken.vcf"), broken);
  ProspectCard lee;
  lee.name() = "Lee";
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"), (std::vector<ProspectCard>{cardNamed("Smith"), cardNamed("Jones"), lee}));
  // The card file it replaced stays as NAME.BAK.
  CardStore old;
  initialiseStore(old);
  readCardFile(drives, old, "B:LEADS.BAK");
  EXPECT_EQ(storedCards(old), (std::vector<ProspectCard>{cardNamed("Smith"), cardNamed("Jones")}));
}

TEST_F(SyncCommandTest, ALinkAtAVcardsNameIsReplacedNeverWrittenThrough) {
  ASSERT_EQ(sync().status, 0);
  fs::path jones;
  for (const auto& entry : fs::directory_iterator(vdir)) {
    if (TempFolder::contents(entry.path()).find("FN:Jones") != std::string::npos) jones = entry.path();
  }
  ASSERT_FALSE(jones.empty());
  const fs::path elsewhere = top / "elsewhere.vcf";
  fs::copy_file(jones, elsewhere);
  fs::remove(jones);
  fs::create_symlink(elsewhere, jones);
  const std::string outside = TempFolder::contents(elsewhere);
  ProspectCard renamed = cardNamed("Jones");
  renamed.name() = "Jones Jr";
  writeCardFile(drives, storeOf({cardNamed("Smith"), renamed}), "B:LEADS.REC");
  const Result r = sync();
  EXPECT_EQ(r.out, "B:LEADS: 1 card changed on the phone side\n") << r.err;
  EXPECT_FALSE(fs::is_symlink(jones));
  EXPECT_NE(TempFolder::contents(jones).find("FN:Jones Jr"), std::string::npos);
  EXPECT_EQ(TempFolder::contents(elsewhere), outside);
}

TEST_F(SyncCommandTest, ASyncRemovesTheLeftoversOfAWriteCutShortAndNothingElse) {
  testing::plantLeftovers(vdir);
  const Result r = sync();
  EXPECT_EQ(r.out, "B:LEADS: 2 cards added on the phone side\n") << r.err;
  EXPECT_EQ(testing::plantedStill(vdir), testing::LookAlikes);
}

// A sync waits for the folder under its card file's lock; an end signal still ends the wait,
// with nothing written on either side.
TEST_F(SyncCommandTest, AnEndSignalEndsASyncWaitingForTheFolder) {
  ASSERT_EQ(sync().status, 0);
  writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones"), cardNamed("Lee")}), "B:LEADS.REC");
  const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
  testing::HeldFolderLock held(vdir);
  ASSERT_TRUE(held.locked());
  const testing::StartedProgram started =
      testing::startCardminder({"--data=" + data.string(), "sync", "B:LEADS", vdir.string()}, top.path() / "sync.err");
  EXPECT_TRUE(testing::saysSoon(started, "cardminder: sync: waiting for another program to finish its work in "))
      << TempFolder::contents(started.err);
  ::kill(started.pid, SIGTERM);
  const bool ended = testing::processGoneSoon(started.pid);
  held.release();
  EXPECT_TRUE(ended) << "the wait is ended by the signal, not by the lock let go";
  EXPECT_EQ(testing::waitForCardminder(started), 128 + SIGTERM);
  std::map<std::string, std::string> after = TempFolder::filesUnder(top.path());
  after.erase("sync.err");
  EXPECT_EQ(after, before);
}

// The vCard folder's lock is the folder's alone: while a sync holds it no other program
// takes it, not even to share it, and a second sync waits until the first lets it go.
TEST_F(SyncCommandTest, ASecondSyncWaitsWhileTheFirstHoldsTheFolder) {
  ASSERT_EQ(sync().status, 0);
  writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones"), cardNamed("Lee")}), "B:LEADS.REC");
  const std::map<std::string, std::string> before = TempFolder::filesUnder(vdir);
  std::ostringstream firstSaid;
  std::unique_ptr<HostFolderLock> first = lockVdirFolder(vdir, "sync", vdir.string(), firstSaid);
  ASSERT_TRUE(first->locked());
  const int other = ::open(vdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0) << "a shared lock is refused while the folder is held";
  ::close(other);

  const testing::StartedProgram second =
      testing::startCardminder({"--data=" + data.string(), "sync", "B:LEADS", vdir.string()}, top.path() / "second.err");
  EXPECT_TRUE(testing::saysSoon(second, "cardminder: sync: waiting for another program to finish its work in " +
                                            vdir.string() + "\n"))
      << TempFolder::contents(second.err);
  EXPECT_TRUE(testing::processRunning(second.pid));
  EXPECT_EQ(TempFolder::filesUnder(vdir), before) << "nothing is written while the first holds the folder";
  first.reset();
  EXPECT_EQ(testing::waitForCardminder(second), 0) << TempFolder::contents(second.err);
  const std::map<std::string, std::string> after = TempFolder::filesUnder(vdir);
  const auto vcards = std::count_if(after.begin(), after.end(), [](const auto& file) { return file.first.ends_with(".vcf"); });
  EXPECT_EQ(vcards, 3) << "Lee's vCard is written once the folder is let go";
}

}  // namespace
}  // namespace cardminder
