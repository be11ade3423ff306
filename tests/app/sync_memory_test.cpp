// The sync over drives and a vCard folder in memory: the order of its writes (the vCards,
// then the card file, then the state), a vCard written only while it is the one read, a sync
// that changes nothing writing nothing, and a write that fails leaving the state as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/commands/export.h"
#include "app/commands/sync.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "core/program_end.h"
#include "exchange/sync_state.h"
#include "support/memory_drives.h"
#include "support/memory_vcard_folder.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

const std::string State(SyncStateName);
const std::string Lee = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Lee\r\nEND:VCARD\r\n";

class SyncMemoryTest : public ::testing::Test {
 protected:
  SyncMemoryTest() { startOver({cardNamed("Smith"), cardNamed("Jones")}); }

  // Fresh drives with B:LEADS holding `cards`, and an empty folder.
  void startOver(const std::vector<ProspectCard>& cards) {
    drives = MemoryDrives();
    folder = MemoryVcardFolder();
    storeCards(cards);
    appendCatalog(drives, "B:index.key", "LEADS");
  }

  using Result = testing::ProgramRun;

  Result sync() {
    std::ostringstream out, err;
    const int status = runSync({"B:LEADS", "vdir", Prefer::Card}, drives, folder, out, err);
    return {out.str(), err.str(), status};
  }

  // The folder's vCard whose contact has this NAME.
  std::string fileOf(const std::string& name) {
    for (const std::string& file : vcardFileNames(folder)) {
      const std::optional<VcardContact> contact = soleContactOf(*folder.contents(file));
      if (contact && contact->card.name() == name) return file;
    }
    return {};
  }

  std::vector<std::string> cardNames() {
    std::vector<std::string> names;
    for (const ProspectCard& card : cardsOnDrive(drives, "B:LEADS.REC")) names.push_back(card.name());
    return names;
  }

  void storeCards(const std::vector<ProspectCard>& cards) { writeCardFile(drives, storeOf(cards), "B:LEADS.REC"); }

  MemoryDrives drives;
  MemoryVcardFolder folder;
};

TEST_F(SyncMemoryTest, TheVcardsAreWrittenFirstThenTheCardFileThenTheState) {
  folder.put("lee.vcf", Lee);  // the phone's: the card file gains it
  // Each write of the folder with what the card file held at that moment.
  std::vector<std::string> seen;
  folder.beforeWrite = [&](std::string_view write, std::string_view name) {
    const std::vector<std::string> names = cardNames();
    const bool merged = std::find(names.begin(), names.end(), "Lee") != names.end();
    seen.push_back(std::string(write) + " " + std::string(name) +
                   (merged ? ", card file merged" : ", card file as it was"));
  };
  const Result r = sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "B:LEADS: 1 card added here, 2 added on the phone side\n");
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Smith", "Jones", "Lee"}));
  const std::string smith = fileOf("Smith");
  const std::string jones = fileOf("Jones");
  ASSERT_FALSE(smith.empty());
  ASSERT_FALSE(jones.empty());
  std::vector<std::string> expected = {"create " + smith + ", card file as it was",
                                       "create " + jones + ", card file as it was"};
  if (smith > jones) std::swap(expected[0], expected[1]);
  std::sort(seen.begin(), seen.end() - 1);  // the two new vCards in either order, the state last
  expected.push_back("replace " + State + ", card file merged");
  EXPECT_EQ(seen, expected);
  // The folder is made and locked before anything is read, its leftovers swept under the
  // lock, and the vCards' renames flushed before the state is written, which is flushed too.
  ASSERT_GE(folder.log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(folder.log.begin(), folder.log.begin() + 3),
            (std::vector<std::string>{"make", "lock", "sweep"}));
  EXPECT_EQ(std::vector<std::string>(folder.log.end() - 3, folder.log.end()),
            (std::vector<std::string>{"settle", "replace " + State, "settle"}));
  const std::optional<SyncState> state = syncStateOf(*folder.contents(State));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->cardFile, "B:LEADS");
  EXPECT_EQ(state->cards.size(), 3u);
}

TEST_F(SyncMemoryTest, ASyncThatChangesNothingWritesNothing) {
  folder.put("lee.vcf", Lee);
  ASSERT_EQ(sync().status, 0);
  const int drivesWritten = drives.writeCount();
  folder.log.clear();
  const Result again = sync();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "B:LEADS: nothing to change, 3 cards on both sides\n");
  EXPECT_EQ(drives.writeCount(), drivesWritten);
  EXPECT_EQ(folder.log, (std::vector<std::string>{"make", "lock", "sweep"}));
}

TEST_F(SyncMemoryTest, ALockThatHoldsNothingSweepsNoLeftovers) {
  folder.giveNoLocks();
  ASSERT_EQ(sync().status, 0);
  ASSERT_GE(folder.log.size(), 3u);
  EXPECT_EQ(folder.log[1], "lock");
  EXPECT_EQ(std::count(folder.log.begin(), folder.log.end(), "sweep"), 0);
}

// A vCard another program changes between the sync's read and its write stays as that
// program made it; the state keeps the contact as the sync read it, so the next sync merges
// the other program's change. Left alone, the same vCard is written.
TEST_F(SyncMemoryTest, AVcardIsReplacedOrRemovedOnlyWhileItIsTheOneRead) {
  ProspectCard moved = cardNamed("Smith");
  moved[CardField::City] = "Salem";
  const struct {
    const char* what;
    std::vector<ProspectCard> cardsHere;  // the card file's change since the first sync
    std::string_view write;               // the vCard's write it brings
  } cases[] = {
      {"a card changed here", {moved, cardNamed("Jones")}, "replace"},
      {"a card deleted here", {cardNamed("Jones")}, "remove"},
  };
  for (const auto& c : cases) {
    for (const bool meanwhile : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (meanwhile ? ", the vCard changed meanwhile" : ""));
      startOver({cardNamed("Smith"), cardNamed("Jones")});
      ASSERT_EQ(sync().status, 0);
      const std::string smith = fileOf("Smith");
      ASSERT_FALSE(smith.empty());
      const std::string asSynced = *folder.contents(smith);
      storeCards(c.cardsHere);
      std::string phoneEdit = asSynced;
      ASSERT_NE(phoneEdit.find("Smith-field2"), std::string::npos);
      phoneEdit.replace(phoneEdit.find("Smith-field2"), 12, "Smith-phone2");  // the phone's edit of the address
      folder.beforeWrite = [&](std::string_view write, std::string_view name) {
        if (meanwhile && write == c.write && name == smith) folder.put(smith, phoneEdit);
      };
      const Result r = sync();
      EXPECT_EQ(r.status, 0) << r.err;
      const bool told =
          r.err.find("sync: " + smith + " was changed by another program during the sync") != std::string::npos;
      EXPECT_EQ(told, meanwhile) << r.err;
      const std::optional<std::string> now = folder.contents(smith);
      const std::optional<SyncState> state = syncStateOf(*folder.contents(State));
      ASSERT_TRUE(state);
      const auto agreed =
          std::find_if(state->cards.begin(), state->cards.end(), [&](const AgreedCard& a) { return a.file == smith; });
      if (meanwhile) {
        EXPECT_EQ(now, phoneEdit);
        ASSERT_NE(agreed, state->cards.end());
        EXPECT_EQ(agreed->card, cardNamed("Smith")) << "the contact as the sync read it";
      } else if (c.write == "remove") {
        EXPECT_FALSE(now);
        EXPECT_EQ(agreed, state->cards.end());
      } else {
        ASSERT_TRUE(now);
        EXPECT_NE(now->find("Salem"), std::string::npos);
        ASSERT_NE(agreed, state->cards.end());
        EXPECT_EQ(agreed->card, moved);
      }
    }
  }
}

// A folder that is no folder, or one that meets a drive's folder, is refused by sync and by
// the vdir export before the folder is made or locked, and nothing is written.
TEST_F(SyncMemoryTest, AFolderThatCannotBeAVcardFolderIsRefusedBeforeItIsTouched) {
  using Kind = DriveFolderClash::Kind;
  const std::string apart = "; a vCard folder must be a folder of its own, outside the drives";
  const struct {
    const char* what;
    std::function<void(MemoryVcardFolder&)> setup;
    std::string said;
  } cases[] = {
      {"not a folder", [](MemoryVcardFolder& f) { f.setNotAFolder(); }, "vdir is not a folder"},
      {"a drive's folder",
       [](MemoryVcardFolder& f) {
         f.setClash({'B', Kind::Is, "/d/B"});
       },
       "vdir is the folder of drive B" + apart},
      {"inside a drive's folder",
       [](MemoryVcardFolder& f) {
         f.setClash({'C', Kind::Inside, "/d/C"});
       },
       "vdir lies inside the folder of drive C (/d/C)" + apart},
      {"holding a drive's folder",
       [](MemoryVcardFolder& f) {
         f.setClash({'A', Kind::Holds, "/d/vdir/A"});
       },
       "vdir holds the folder of drive A (/d/vdir/A)" + apart},
  };
  for (const auto& c : cases) {
    for (const std::string command : {"sync", "export"}) {
      SCOPED_TRACE(command + ": " + c.what);
      folder = MemoryVcardFolder();
      c.setup(folder);
      const int drivesWritten = drives.writeCount();
      std::ostringstream out, err;
      const int status = command == "sync"
                             ? runSync({"B:LEADS", "vdir", Prefer::Card}, drives, folder, out, err)
                             : runExport({ExportFormat::Vdir, "B:LEADS", "vdir"}, drives, folder, out, err);
      EXPECT_EQ(status, 1);
      // A sync's refusal says that it wrote nothing.
      EXPECT_EQ(err.str(),
                "cardminder: " + command + ": " + c.said + (command == "sync" ? "; nothing was written" : "") + "\n");
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(folder.log, std::vector<std::string>{});
      EXPECT_EQ(drives.writeCount(), drivesWritten);
    }
  }
}

// A write that fails ends the sync with status 1 and leaves the state as it was, so the
// next sync starts again from it; what failed names its step.
TEST_F(SyncMemoryTest, AWriteThatFailsLeavesTheStateAsItWas) {
  const struct {
    const char* what;
    bool vcardFails;  // else the card file's write fails
    std::string said;
  } cases[] = {
      {"a vCard", true, "sync: Disk Write Protect (writing the vCards of vdir)"},
      {"the card file", false, "sync: Disk Write Protect (writing B:LEADS.REC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startOver({cardNamed("Smith")});
    ASSERT_EQ(sync().status, 0);
    const std::string state = *folder.contents(State);
    folder.log.clear();
    // A change on each side: a card added here, a contact added on the phone.
    storeCards({cardNamed("Smith"), cardNamed("Jones")});
    folder.put("lee.vcf", Lee);
    const std::string cardFile = *drives.contents('B', "LEADS.REC");
    if (c.vcardFails) {
      folder.beforeWrite = [](std::string_view write, std::string_view name) {
        if (write == "create" && name.ends_with(".vcf")) hostFaultWith("Disk Write Protect", {});
      };
    } else {
      drives.writeProtect('B');
    }
    const Result r = sync();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(folder.contents(State), state);
    EXPECT_EQ(drives.contents('B', "LEADS.REC"), cardFile);
    EXPECT_EQ(std::count(folder.log.begin(), folder.log.end(), "replace " + State), 0);
  }
}

}  // namespace
}  // namespace cardminder
