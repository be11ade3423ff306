// The sync command on host folders: its refusals write nothing, a vCard that cannot be read
// is named and left as it is while the rest are synced, a link at a vCard's name is never
// written through, and a card file it changes keeps the old one as NAME.BAK.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include "app/command_drives.h"

#include "app/commands/import.h"
#include "app/commands/sync.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "exchange/sync_state.h"
#include "platform/folder_lock.h"
#include "platform/host_drives.h"
#include "platform/host_vcard_folder.h"
#include "support/held_folder_lock.h"
#include "support/host_call_watch.h"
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
    // Without this catalog line each sync would be refused, as the B:NOPE case below shows.
    appendCatalog(drives, "B:index.key", "LEADS");
  }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  Result sync(const std::string& cardFile = "B:LEADS", Prefer prefer = Prefer::Card) {
    return syncWith(cardFile, vdir, prefer);
  }

  Result syncWith(const std::string& cardFile, const fs::path& folder, Prefer prefer = Prefer::Card) {
    std::ostringstream out, err;
    HostVcardFolder vcards(folder, &drives);
    PreparedOnFirstLock started(drives, nullptr);  // each sync a start of its own
    const int status = runSync({cardFile, folder.string(), prefer}, started, vcards, out, err);
    return {status, out.str(), err.str()};
  }

  // The vCard file of the folder that holds this text.
  fs::path vcardHolding(const std::string& text) const {
    for (const auto& entry : fs::directory_iterator(vdir)) {
      if (TempFolder::contents(entry.path()).find(text) != std::string::npos) return entry.path();
    }
    return {};
  }

  // What a phone's sync tool does: the file's new bytes written beside it and renamed over it.
  static void writeAsAnotherProgram(const fs::path& file, const std::string& bytes) {
    const fs::path beside = file.parent_path() / (".other-" + file.filename().string());
    TempFolder::write(beside, bytes);
    fs::rename(beside, file);
  }

  // A vCard's bytes with one text put for another, as a phone's edit of one field.
  static std::string edited(const std::string& vcard, const std::string& from, const std::string& to) {
    std::string bytes = vcard;
    const std::size_t at = bytes.find(from);
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  }

  // Members are initialised in this order, whatever the constructor's list says: top must come
  // before the paths built from it, and data before drives.
  TempFolder top;
  fs::path data;
  fs::path vdir;
  HostDrives drives;
};

TEST_F(SyncCommandTest, RefusalsWriteNothing) {
  ASSERT_EQ(sync().status, 0);
  const fs::path state = vdir / std::string(SyncStateName);
  const std::string kept = TempFolder::contents(state);
  const fs::path leads = data / "B" / "LEADS.REC";
  const std::string leadsBytes = TempFolder::contents(leads);
  const auto stateOf = [&](const std::string& bytes) { return [&, bytes] { TempFolder::write(state, bytes); }; };
  const struct {
    const char* what;
    std::function<void()> setup;
    std::string cardFile;
    fs::path folder;
    std::string why;
  } cases[] = {
      {"a card file the catalog does not list", stateOf(kept), "B:NOPE", vdir,
       "the catalog of drive B does not list NOPE"},
      {"a card-file name that cannot be one", stateOf(kept), "B:TOO-LONG-NAME", vdir,
       "B:TOO-LONG-NAME is not a card file on a drive"},
      {"a folder synced with another card file", stateOf(syncStateBytes({"C:OTHER", {}})), "B:LEADS", vdir,
       vdir.string() + " is synced with C:OTHER, not B:LEADS"},
      {"a state file of another form", stateOf("not a state\n"), "B:LEADS", vdir,
       (vdir / ".cardminder.sync").string() + " is not the state"},
      // A sync of what was read would write the card file back without what it could not read.
      {"a card file read short, a new vCard waiting",
       [&] {
         TempFolder::write(state, kept);
         std::string cut = leadsBytes;
         cut.replace(cut.find("Jones-field3"), 12, std::string(300, 'x'));
         TempFolder::write(leads, cut);
         TempFolder::write(vdir / "new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Lee\r\nEND:VCARD\r\n");
       },
       "B:LEADS", vdir, "B:LEADS.REC holds more than could be read (line 19 is longer than 255 characters"},
      // The drive's lock and the folder's would be one folder's: the sync would wait on itself.
      {"the folder of the card file's own drive", stateOf(kept), "B:LEADS", data / "B",
       (data / "B").string() + " is the folder of drive B"},
      {"a folder inside another drive's", stateOf(kept), "B:LEADS", data / "A" / "contacts",
       (data / "A" / "contacts").string() + " lies inside the folder of drive A"},
      {"the data folder, which holds the drives", stateOf(kept), "B:LEADS", data,
       data.string() + " holds the folder of drive A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
    const Result r = syncWith(c.cardFile, c.folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("cardminder: sync: " + c.why, 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with("; nothing was written\n")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(TempFolder::filesUnder(top.path()), before) << "every file byte for byte";
    EXPECT_FALSE(fs::exists(data / "A" / "contacts")) << "no folder made";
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
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"),
            (std::vector<ProspectCard>{cardNamed("Smith"), cardNamed("Jones"), lee}));
  // The card file it replaced stays as NAME.BAK.
  CardStore old;
  initialiseStore(old);
  readCardFile(drives, old, "B:LEADS.BAK");
  EXPECT_EQ(storedCards(old), (std::vector<ProspectCard>{cardNamed("Smith"), cardNamed("Jones")}));
}

TEST_F(SyncCommandTest, ALinkAtAVcardsNameIsReplacedNeverWrittenThrough) {
  ASSERT_EQ(sync().status, 0);
  fs::path jones;
  // The sync chose the vCard file names, so Jones's file is found by its content.
  for (const auto& entry : fs::directory_iterator(vdir)) {
    if (TempFolder::contents(entry.path()).find("FN:Jones") != std::string::npos) jones = entry.path();
  }
  ASSERT_FALSE(jones.empty());
  const fs::path elsewhere = top / "elsewhere.vcf";
  // The copy has the same bytes, so through the link the phone side reads as unchanged and the
  // rename below is the only difference to sync.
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
  // Lee gives the sync something to write, so unchanged files at the end show that the wait was
  // really cut short.
  writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones"), cardNamed("Lee")}), "B:LEADS.REC");
  const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
  testing::HeldFolderLock held(vdir);
  ASSERT_TRUE(held.locked());
  const testing::StartedProgram started =
      testing::startCardminder({"--data=" + data.string(), "sync", "B:LEADS", vdir.string()}, top.path() / "sync.err");
  // The signal is sent only after this message appears, so that it arrives during the wait and not
  // during start-up.
  EXPECT_TRUE(testing::saysSoon(started, "cardminder: sync: waiting for another program to finish its work in "))
      << TempFolder::contents(started.err);
  ::kill(started.pid, SIGTERM);
  // Checked while the lock is still held; after a release the program could also end by finishing
  // its sync.
  const bool ended = testing::processGoneSoon(started.pid);
  held.release();
  EXPECT_TRUE(ended) << "the wait is ended by the signal, not by the lock let go";
  EXPECT_EQ(testing::waitForCardminder(started), 128 + SIGTERM);
  std::map<std::string, std::string> after = TempFolder::filesUnder(top.path());
  // The started program's error output was created under top after the snapshot, so it is left out
  // of the comparison.
  after.erase("sync.err");
  EXPECT_EQ(after, before);
}

// An entry of the folder that is no file to read is named by its own name with its reason
// and passed over; the rest syncs, and the contact it would have been is left as it was.
TEST_F(SyncCommandTest, AnOddEntryIsPassedOverByItsOwnNameAndTheRestSyncs) {
  ASSERT_EQ(sync().status, 0);
  const fs::path jones = vcardHolding("FN:Jones");
  ASSERT_FALSE(jones.empty());
  const std::string jonesBytes = TempFolder::contents(jones);
  const std::string tooLarge =
      "larger than " + std::to_string(ImportByteLimit) + " bytes (" + std::to_string(ImportByteLimit + 1) + ")";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string why;
  } cases[] = {
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "a FIFO, not a file"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "a folder, not a file"},
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       "a character device, not a file"},
      {"a loop of links", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }, "a loop of links"},
      {"a file over 16 MB",
       [](const fs::path& at) {
         TempFolder::write(at, "");
         fs::resize_file(at, ImportByteLimit + 1);
       },
       tooLarge},
  };
  ProspectCard lee;
  lee.name() = "Lee";
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    // A new contact on the phone, an edit at the desk, and the odd entry: once as a new
    // name, once where Jones's vCard was.
    const fs::path odd = vdir / "x.vcf";
    c.make(odd);
    writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones")}), "B:LEADS.REC");
    TempFolder::write(vdir / "lee.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Lee\r\nEND:VCARD\r\n");
    fs::remove(jones);
    c.make(jones);
    ProspectCard jonesEdited = cardNamed("Jones");
    jonesEdited[CardField::City] = "Lynn";
    writeCardFile(drives, storeOf({cardNamed("Smith"), jonesEdited}), "B:LEADS.REC");
    const Result r = sync();
    EXPECT_EQ(r.status, 1) << "the sides do not agree while the entry cannot be read";
    EXPECT_EQ(r.out, "B:LEADS: 1 card added here\n") << r.err;
    EXPECT_NE(r.err.find("cardminder: sync: x.vcf passed over and left as it is: " + c.why + "\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cardminder: sync: " + jones.filename().string() + " passed over and left as it is: " + c.why +
                         "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"), (std::vector<ProspectCard>{cardNamed("Smith"), jonesEdited, lee}));
    // Mended: Jones's vCard back as it was, the odd entry gone. The desk's edit goes out now.
    fs::remove_all(odd);
    fs::remove_all(jones);
    TempFolder::write(jones, jonesBytes);
    fs::remove(vdir / "lee.vcf");
    const Result mended = sync();
    EXPECT_EQ(mended.status, 0) << mended.err;
    EXPECT_EQ(mended.out, "B:LEADS: 1 card changed on the phone side, 1 deleted here\n") << mended.err;
    EXPECT_NE(TempFolder::contents(jones).find("Lynn"), std::string::npos);
    // As before the round, for the next.
    TempFolder::write(jones, jonesBytes);
    writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones")}), "B:LEADS.REC");
    ASSERT_EQ(sync().status, 0) << round;
  }
}

// Another program (a phone's sync tool) writes a vCard after the sync read it and before
// its rewrite: that vCard stays as the other program made it, and the next sync merges it.
TEST_F(SyncCommandTest, AVcardChangedBetweenTheReadAndTheWriteIsLeftAndMergedNext) {
  ASSERT_EQ(sync().status, 0);
  const fs::path jones = vcardHolding("FN:Jones");
  ASSERT_FALSE(jones.empty());
  const std::string theirs = edited(TempFolder::contents(jones), "Jones-field6", "555-0199");
  ProspectCard atTheDesk = cardNamed("Jones");
  atTheDesk[CardField::City] = "Lynn";
  writeCardFile(drives, storeOf({cardNamed("Smith"), atTheDesk}), "B:LEADS.REC");
  Result r;
  {
    testing::HostCallWatch watch;
    watch.beforeFirstFileFlush = [&] { writeAsAnotherProgram(jones, theirs); };
    r = sync();
    ASSERT_FALSE(watch.beforeFirstFileFlush) << "the other program's write came in";
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("cardminder: sync: " + jones.filename().string() +
                       " was changed by another program during the sync; "
                       "left as it made it, for the next sync to merge\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(TempFolder::contents(jones), theirs);
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"), (std::vector<ProspectCard>{cardNamed("Smith"), atTheDesk}));

  const Result next = sync();
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out, "B:LEADS: 1 card changed here, 1 on the phone side\n") << next.err;
  ProspectCard both = atTheDesk;
  both[CardField::BusPhone] = "555-0199";
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"), (std::vector<ProspectCard>{cardNamed("Smith"), both}));
  const std::string now = TempFolder::contents(jones);
  EXPECT_NE(now.find("555-0199"), std::string::npos);
  EXPECT_NE(now.find("Lynn"), std::string::npos);
}

// The state is written after the card file: a sync whose card-file write fails leaves the
// state as it was, so the next sync still takes the phone's change into the card file.
TEST_F(SyncCommandTest, ACardFileWriteThatFailsLeavesTheStateAndLosesNoPhoneChange) {
  ASSERT_EQ(sync().status, 0);
  const fs::path jones = vcardHolding("FN:Jones");
  ASSERT_FALSE(jones.empty());
  writeAsAnotherProgram(jones, edited(TempFolder::contents(jones), "Jones-field6", "555-0199"));
  ProspectCard smith = cardNamed("Smith");
  smith[CardField::City] = "Lynn";
  writeCardFile(drives, storeOf({smith, cardNamed("Jones")}), "B:LEADS.REC");
  const std::string state = TempFolder::contents(vdir / std::string(SyncStateName));
  {
    testing::HostCallWatch watch;
    watch.renameFailsInto = data / "B";
    watch.renameError = EIO;
    const Result failed = sync();
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("Device I/O Error"), std::string::npos) << failed.err;
  }
  EXPECT_EQ(TempFolder::contents(vdir / std::string(SyncStateName)), state);
  const Result r = sync();
  EXPECT_EQ(r.status, 0) << r.err;
  ProspectCard jonesNow = cardNamed("Jones");
  jonesNow[CardField::BusPhone] = "555-0199";
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC"), (std::vector<ProspectCard>{smith, jonesNow}));
  EXPECT_NE(TempFolder::contents(vcardHolding("FN:Smith")).find("Lynn"), std::string::npos);
}

// A phone's vCard 4.0 writes a phone as a tel: address: a number changed at the desk stays one.
TEST_F(SyncCommandTest, APhoneWrittenAsATelAddressStaysOne) {
  fs::create_directories(vdir);
  TempFolder::write(vdir / "ann.vcf",
                    "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:ann\r\nFN:Ann\r\n"
                    "TEL;TYPE=home:tel:+1-555-0100\r\nEND:VCARD\r\n");
  ASSERT_EQ(sync().status, 0);
  std::vector<ProspectCard> cards = cardsOnDrive(drives, "B:LEADS.REC");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[2][CardField::HomePhone], "+1-555-0100");
  cards[2][CardField::HomePhone] = "+1-555-0111";
  writeCardFile(drives, storeOf(cards), "B:LEADS.REC");
  const Result r = sync();
  EXPECT_EQ(r.out, "B:LEADS: 1 card changed on the phone side\n") << r.err;
  EXPECT_NE(TempFolder::contents(vdir / "ann.vcf").find("TEL;TYPE=home:tel:+1-555-0111\r\n"), std::string::npos)
      << TempFolder::contents(vdir / "ann.vcf");
}

// The vCards hold incomes and telephone numbers: a folder the sync makes is the user's
// alone, and so is each file it makes there; a file it replaces keeps its mode.
TEST_F(SyncCommandTest, TheFolderAndTheFilesItMakesAreTheUsersAlone) {
  const mode_t old = ::umask(022);
  const auto modeOf = [](const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  };
  const Result r = sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(modeOf(vdir), 0700u);
  for (const auto& entry : fs::directory_iterator(vdir)) EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
  const fs::path jones = vcardHolding("FN:Jones");
  ASSERT_EQ(::chmod(jones.c_str(), 0640), 0);
  ASSERT_EQ(::chmod(vdir.c_str(), 0750), 0);
  ProspectCard moved = cardNamed("Jones");
  moved[CardField::City] = "Lynn";
  writeCardFile(drives, storeOf({cardNamed("Smith"), moved}), "B:LEADS.REC");
  ASSERT_EQ(sync().status, 0);
  EXPECT_NE(TempFolder::contents(jones).find("Lynn"), std::string::npos);
  EXPECT_EQ(modeOf(jones), 0640u);
  EXPECT_EQ(modeOf(vdir), 0750u);
  ::umask(old);
}

// More contacts on the phone than a card file holds: those kept on the phone are counted
// on the closing line and named in one bounded line, and the sync, having done all it can,
// ends with status 0. A sync after it that has nothing to do writes nothing at all.
TEST_F(SyncCommandTest, AFullCardFileSyncsWithStatusZeroAndAnUnchangedSyncWritesNothing) {
  fs::create_directories(vdir);
  for (int i = 0; i < MaxCardsLimit + 13; ++i) {
    TempFolder::write(vdir / ("p" + std::to_string(100 + i) + ".vcf"),
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Phone " + std::to_string(100 + i) + "\r\nEND:VCARD\r\n");
  }
  const Result r = sync();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "B:LEADS: 58 cards added here, 2 added on the phone side; 60 cards on both sides; "
            "15 contacts only on the phone: the card file is full\n");
  EXPECT_EQ(r.err,
            "cardminder: sync: only on the phone, as the card file holds 60 cards: Phone 158 (p158.vcf), "
            "Phone 159 (p159.vcf), Phone 160 (p160.vcf), Phone 161 (p161.vcf), Phone 162 (p162.vcf), "
            "Phone 163 (p163.vcf), Phone 164 (p164.vcf), Phone 165 (p165.vcf) and 7 more\n");
  EXPECT_EQ(cardsOnDrive(drives, "B:LEADS.REC").size(), static_cast<std::size_t>(MaxCardsLimit));

  const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
  testing::HostCallWatch watch;
  const Result again = sync();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "B:LEADS: 60 cards on both sides; 15 contacts only on the phone: the card file is full\n");
  EXPECT_TRUE(watch.calls.empty()) << watch.calls.size() << " flushes, renames or links";
  EXPECT_EQ(TempFolder::filesUnder(top.path()), before);
}

// The vCard folder's lock is the folder's alone: while a sync holds it no other program
// takes it, not even to share it, and a second sync waits until the first lets it go.
TEST_F(SyncCommandTest, ASecondSyncWaitsWhileTheFirstHoldsTheFolder) {
  ASSERT_EQ(sync().status, 0);
  writeCardFile(drives, storeOf({cardNamed("Smith"), cardNamed("Jones"), cardNamed("Lee")}), "B:LEADS.REC");
  const std::map<std::string, std::string> before = TempFolder::filesUnder(vdir);
  std::ostringstream firstSaid;
  HostVcardFolder held(vdir, &drives);
  std::unique_ptr<VcardFolderLock> first = lockVdirFolder(held, "sync", vdir.string(), firstSaid);
  ASSERT_TRUE(first->locked());
  const int other = ::open(vdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0) << "a shared lock is refused while the folder is held";
  ::close(other);

  const testing::StartedProgram second = testing::startCardminder(
      {"--data=" + data.string(), "sync", "B:LEADS", vdir.string()}, top.path() / "second.err");
  EXPECT_TRUE(testing::saysSoon(
      second, "cardminder: sync: waiting for another program to finish its work in " + vdir.string() + "\n"))
      << TempFolder::contents(second.err);
  EXPECT_TRUE(testing::processRunning(second.pid));
  EXPECT_EQ(TempFolder::filesUnder(vdir), before) << "nothing is written while the first holds the folder";
  first.reset();
  EXPECT_EQ(testing::waitForCardminder(second), 0) << TempFolder::contents(second.err);
  const std::map<std::string, std::string> after = TempFolder::filesUnder(vdir);
  const auto vcards =
      std::count_if(after.begin(), after.end(), [](const auto& file) { return file.first.ends_with(".vcf"); });
  EXPECT_EQ(vcards, 3) << "Lee's vCard is written once the folder is let go";
}

}  // namespace
}  // namespace cardminder
