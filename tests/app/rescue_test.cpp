// The rescue at the end of a run: which ends write the changed cards, where they go, the
// next free number, the catalog line that lets Load find them, and the words on stderr.
#include "app/rescue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "core/card_file.h"
#include "platform/host_drives.h"
#include "platform/host_files.h"
#include "support/harness.h"
#include "support/side_by_side.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

using testing::Harness;

// Collects the names in the order the catalog lists them, so a test can compare the whole list and
// catch a missing, extra or misplaced entry.
std::vector<std::string> catalogNames(MemoryDrives& drives) {
  std::vector<std::string> names;
  readCatalog(drives, "A:index.key", [&names](const std::string& name) {
    names.push_back(name);
    return true;
  });
  return names;
}

// One row of the table below. The text in `what` becomes the test's name suffix, so it must be
// unique and hold only letters, digits and underscores, as GoogleTest requires.
struct EndCase {
  const char* what;
  EndKind kind;
  bool changed;
  bool rescued;
};

class RescueAtTheEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RescueAtTheEnd, WritesChangedCardsOnlyWhenTheRunEndsAbnormally) {
  const EndCase& c = GetParam();
  Harness h;
  h.program.store = storeOf({cardNamed("SMITH"), cardNamed("JONES")});
  // The cards are put straight into the store, with no screen to mark them as changed, so the flag
  // is set by hand.
  h.program.cardsChanged = c.changed;
  const int status = h.finish(ProgramEnd{c.kind, "Device Fault", "0000:0000", 15});

  // The expected status comes from exitStatus itself, so this checks that finish passes the status
  // on, whatever the message and address say. The literal values are pinned by later tests: 1 for
  // Fatal, 130 for Break, 143 for signal 15.
  EXPECT_EQ(status, (ProgramEnd{c.kind, "", "", 15}.exitStatus()));
  const std::optional<std::string> file = h.drives.contents('A', "RESCUE01.REC");
  // This must be an ASSERT: the lines below dereference the file, which is empty when the rescue
  // did not happen.
  ASSERT_EQ(file.has_value(), c.rescued) << h.errText;
  if (!c.rescued) {
    EXPECT_TRUE(catalogNames(h.drives).empty());
    return;
  }
  EXPECT_EQ(*file, cardFileBytes(h.program.store));
  EXPECT_EQ(catalogNames(h.drives), std::vector<std::string>{"RESCUE01"});
  // The place is given twice, first as the drive name Load understands and then, in brackets, as
  // the path on the host.
  EXPECT_NE(h.errText.find("cardminder: 2 cards kept in A:RESCUE01.REC (A/RESCUE01.REC)"), std::string::npos)
      << h.errText;
}

// A rescue needs both an abnormal end and changed cards. The fourth row takes away the change and
// the last two take away the abnormal end, so each condition is seen to matter by itself.
INSTANTIATE_TEST_SUITE_P(Ends, RescueAtTheEnd,
                         ::testing::Values(EndCase{"fatal", EndKind::Fatal, true, true},
                                           EndCase{"break", EndKind::Break, true, true},
                                           EndCase{"signal", EndKind::Signal, true, true},
                                           EndCase{"fatal_unchanged", EndKind::Fatal, false, false},
                                           EndCase{"normal_end", EndKind::Normal, true, false},
                                           EndCase{"keys_ran_out", EndKind::KeysExhausted, true, false}),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.what); });

// A number is free only when neither a file nor a catalog entry uses it. Here a file holds 01 and
// the catalog alone holds 02, so the rescue must take 03.
TEST(Rescue, TakesTheFirstFreeNumberAndLoadsBackThroughTheCatalog) {
  Harness h;
  h.drives.put('A', "rescue01.rec", "someone else's");     // taken, whatever its letter case
  h.drives.put('A', "index.key", padded("RESCUE02\r\n"));  // listed, though its file is gone
  h.program.store = storeOf({cardNamed("BROWN")});
  std::string failure;
  // The function turns a drive and a name into the host path shown in brackets; returning the name
  // unchanged makes the expected text simple. The two folders are the places tried after drive A,
  // and as neither exists, a rescue that missed drive A would fail here instead of passing
  // elsewhere.
  const RescueSite site{h.drives, [](char, const std::string& name) { return name; }, "/nonexistent", "/nonexistent"};
  const std::optional<Rescue> rescue = rescueCards(h.program.store, site, failure);
  ASSERT_TRUE(rescue) << failure;
  EXPECT_EQ(rescue->place, "A:RESCUE03.REC (RESCUE03.REC)");
  // The new name goes after the entry already there, and the entry whose file is gone is left in
  // place.
  EXPECT_EQ(catalogNames(h.drives), (std::vector<std::string>{"RESCUE02", "RESCUE03"}));

  CardStore loaded;
  initialiseStore(loaded);
  readCardFile(h.drives, loaded, "A:RESCUE03.REC");
  EXPECT_EQ(loaded.recordCount(), 1);
  EXPECT_EQ(loaded.card(0), h.program.store.card(0));
}

// Drives in memory that note every use of drive A made while its lock was not held.
class LockWatchingDrives final : public Drives {
 public:
  // Each operation on a drive is noted before it is passed on, so a use without the lock is
  // recorded even if the inner drives then throw.
  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override {
    note("read " + file.name, file.drive);
    return inner.read(file, purpose);
  }
  bool create(const DriveFile& file, std::string_view contents) override {
    note("write " + file.name, file.drive);
    return inner.create(file, contents);
  }
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override {
    note("write " + file.name, file.drive);
    inner.replace(file, contents, backup);
  }
  void remove(const DriveFile& file) override {
    note("remove " + file.name, file.drive);
    inner.remove(file);
  }
  // This call names no drive, so there is nothing to check against the lock of drive A.
  std::string passThroughPrivateFile(std::string_view contents) override {
    return inner.passThroughPrivateFile(contents);
  }
  // The lock shuts nobody out; it only counts. Each lock on drive A raises depth and its
  // destruction lowers it again, so nested locks keep the count above zero until the outermost is
  // let go.
  std::unique_ptr<DriveLock> lock(char drive) override {
    if (drive != 'A') return unsharedLock();
    ++depth;
    return std::make_unique<Held>(depth);
  }

  // Public so that a test can set up files directly, without the setup itself being noted as
  // unlocked use.
  MemoryDrives inner;
  int depth = 0;
  std::vector<std::string> unlocked;

 private:
  // Holds a reference to the counter of the drives that made it, so a lock must be destroyed
  // before those drives are.
  struct Held final : DriveLock {
    explicit Held(int& depth) : depth_(depth) {}
    ~Held() override { --depth_; }
    void settle() override {}
    int& depth_;
  };
  void note(const std::string& use, char drive) {
    if (drive == 'A' && depth == 0) unlocked.push_back(use);
  }
};

TEST(Rescue, ChoosesAndTakesItsNumberUnderTheLockOfDriveA) {
  // Another program rescuing at the same moment must not pick the same free number
  // between this one's look and its write.
  LockWatchingDrives drives;
  drives.inner.put('A', "RESCUE01.REC", "taken");
  std::string failure;
  const RescueSite site{drives, [](char, const std::string& name) { return name; }, "/nonexistent", "/nonexistent"};
  const std::optional<Rescue> rescue = rescueCards(storeOf({cardNamed("BROWN")}), site, failure);
  ASSERT_TRUE(rescue) << failure;
  EXPECT_EQ(rescue->place, "A:RESCUE02.REC (RESCUE02.REC)");
  // Calling front() on an empty list would be undefined, but GoogleTest evaluates the streamed
  // message only when the expectation fails, and then the list has an entry.
  EXPECT_TRUE(drives.unlocked.empty()) << drives.unlocked.front();
  EXPECT_EQ(drives.depth, 0) << "every lock is let go";
}

// Zero padding must stop at 10: the name is RESCUE10, not RESCUE010. The nine taken numbers exist
// as files only, so the catalog ends up with the new name alone.
TEST(Rescue, NumbersPastNineHaveTwoDigits) {
  Harness h;
  for (const char* taken : {"01", "02", "03", "04", "05", "06", "07", "08", "09"}) {
    h.drives.put('A', std::string("RESCUE") + taken + ".REC", "taken");
  }
  std::string failure;
  const RescueSite site{h.drives, [](char, const std::string& name) { return name; }, "/nonexistent", "/nonexistent"};
  const std::optional<Rescue> rescue = rescueCards(storeOf({cardNamed("BROWN")}), site, failure);
  ASSERT_TRUE(rescue) << failure;
  EXPECT_EQ(rescue->place, "A:RESCUE10.REC (RESCUE10.REC)");
  EXPECT_EQ(catalogNames(h.drives), std::vector<std::string>{"RESCUE10"});
}

TEST(Rescue, ProgramsRescuingAtOnceKeepEveryStore) {
  // Programs on one data folder that end at the same moment (a shutdown stops them all)
  // each keep their own cards under a number of their own, on drive A or, when it is not
  // there, in the data folder.
  constexpr int Rounds = 20;
  constexpr int Programs = 4;
  for (const bool driveAThere : {true, false}) {
    SCOPED_TRACE(driveAThere ? "drive A" : "the data folder");
    const testing::TempFolder data;
    HostDrives prepared(data.path(), {});
    prepared.prepare();
    // Pointing drive A at a folder that was never made forces every rescue into the data folder,
    // which the site below names as its first fallback.
    const std::map<char, std::filesystem::path> overrides =
        driveAThere ? std::map<char, std::filesystem::path>{}
                    : std::map<char, std::filesystem::path>{{'A', data / "gone"}};
    for (int round = 0; round < Rounds; ++round) {
      ASSERT_TRUE(testing::runSideBySide(Programs, [&](int p) {
        // Each participant has its own HostDrives, so the exclusion between them has to work
        // through the shared folder and not through an object they have in common.
        HostDrives own(data.path(), overrides);  // a program of its own on the same data folder
        const RescueSite site{own, [](char, const std::string& name) { return name; }, data.path(), "/nonexistent"};
        std::string failure;
        return rescueCards(storeOf({cardNamed("R" + std::to_string(round) + "P" + std::to_string(p))}), site, failure)
            .has_value();
      }));
    }
    const std::filesystem::path place = driveAThere ? data / "A" : data.path();
    std::vector<std::string> kept;
    // 20 rounds of 4 programs make 80 rescues, so the numbers 01 to 80 must all be there. A gap
    // means a number was skipped or a file was lost.
    for (int number = 1; number <= Rounds * Programs; ++number) {
      const std::string base = std::string("RESCUE") + (number < 10 ? "0" : "") + std::to_string(number);
      CardStore loaded;
      initialiseStore(loaded);
      const std::optional<std::string> bytes = readHostFile(place / (base + ".REC"));
      ASSERT_TRUE(bytes) << base;
      readCardFileBytes(loaded, *bytes);
      ASSERT_EQ(loaded.recordCount(), 1) << base;
      kept.push_back(loaded.card(0).name());
    }
    for (int round = 0; round < Rounds; ++round) {
      for (int p = 0; p < Programs; ++p) {
        const std::string name = "R" + std::to_string(round) + "P" + std::to_string(p);
        // The 80 files hold one card each, and each of the 80 names must turn up exactly once. A
        // store overwritten by another would show here as a count of 0.
        EXPECT_EQ(std::count(kept.begin(), kept.end(), name), 1) << name;
      }
    }
  }
}

TEST(Rescue, GoesToTheFallbackFolderWhenDriveACannotTakeIt) {
  const testing::TempFolder folder;
  Harness h;
  h.drives.writeProtect('A');
  h.program.store = storeOf({cardNamed("GREEN")});
  h.program.cardsChanged = true;
  h.finish(ProgramEnd{EndKind::Break, "", "", 0}, folder.path());
  const std::filesystem::path file = folder / "RESCUE01.REC";
  EXPECT_EQ(testing::TempFolder::contents(file), cardFileBytes(h.program.store));
  // Outside drive A the place is the host path alone, with no drive name, and a single card is
  // worded "1 card".
  EXPECT_NE(h.errText.find("1 card kept in " + file.string()), std::string::npos) << h.errText;
  EXPECT_FALSE(h.drives.contents('A', "RESCUE01.REC"));
}

TEST(Rescue, SaysSoWhenNoPlaceTakesIt) {
  Harness h;
  h.drives.writeProtect('A');
  h.program.store = storeOf({cardNamed("GREEN")});
  h.program.cardsChanged = true;
  // A failed rescue leaves the exit status as it was: still 1, the status of a fatal end.
  EXPECT_EQ(h.finish(ProgramEnd{EndKind::Fatal, "Disk Write Protect", "0000:0000", 0}), 1);
  // The reasons appear in the order the places were tried, drive A first and then the folder. This
  // is a substring match, so more text may follow.
  EXPECT_NE(h.errText.find("the changed cards could not be kept: drive A: Disk Write Protect; "
                           "/nonexistent-rescue-folder: File not found (No such file or directory)"),
            std::string::npos)
      << h.errText;
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

// Reads RESCUE01, so it suits tests where drive A starts with no rescue file and exactly one
// rescue is made.
CardStore rescuedStore(testing::Harness& h) {
  CardStore loaded;
  initialiseStore(loaded);
  readCardFile(h.drives, loaded, "A:RESCUE01.REC");
  return loaded;
}

TEST(Rescue, ABreakInAddKeepsTheCardsTakenAndTheFieldsTypedSoFar) {
  // One card whole, a second with its NAME and ADDRESS typed, then Break in its CITY.
  std::string keys = "FIRST{Enter}";
  // The NAME is field 1 and is already typed, so the loop starts at 2. Each text carries its
  // field's number, which is why the Comments field is expected to read "f16".
  for (int field = 2; field <= FieldCount; ++field) keys += "f" + std::to_string(field) + "{Enter}";
  keys += "SECOND{Enter}2 Elm St{Enter}Spring{Ctrl-Break}";
  testing::Harness h(keys);
  h.program.store = storeOf({cardNamed("OLD")});
  h.program.store.card(1).fields[2] = "stale city of the end-marker slot";
  const std::optional<ProgramEnd> end = h.run(Step::AddCards);
  ASSERT_TRUE(end && end->kind == EndKind::Break);
  // 130 is 128 + 2, the usual shell status for a program stopped by an interrupt.
  EXPECT_EQ(h.finish(*end), 130);

  const CardStore loaded = rescuedStore(h);
  ASSERT_EQ(loaded.recordCount(), 3) << h.errText;
  EXPECT_EQ(loaded.card(0), cardNamed("OLD"));
  EXPECT_EQ(loaded.card(1).name(), "FIRST");
  EXPECT_EQ(loaded.card(1)[CardField::Comments], "f16");
  ProspectCard second;
  second.name() = "SECOND";
  second[CardField::Address] = "2 Elm St";
  // Comparing the whole card, not just the two typed fields, makes any text left over in the other
  // fields fail the test.
  EXPECT_EQ(loaded.card(2), second) << "the fields not typed yet are empty";
  EXPECT_TRUE(loaded.card(3).isEndMarker());
}

TEST(Rescue, ABreakAtANameKeepsOnlyTheCardsTaken) {
  testing::Harness h("FIRST{Enter}{Ctrl-Break}");
  h.program.store = storeOf({});
  h.program.cardsChanged = true;  // as after an earlier add
  // With no cards, slot 0 is the end marker. The added card must take over this slot, name
  // included, or the file would end before its first card.
  h.program.store.card(0).name() = "ZZZ";
  const std::optional<ProgramEnd> end = h.run(Step::AddCards);
  ASSERT_TRUE(end && end->kind == EndKind::Break);
  h.finish(*end);
  const CardStore loaded = rescuedStore(h);
  // The second card had nothing typed when Break came, so it must not be saved as an empty record.
  ASSERT_EQ(loaded.recordCount(), 1) << h.errText;
  EXPECT_EQ(loaded.card(0).name(), "FIRST");
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

TEST(Rescue, GoesToTheTemporaryFolderWhenDriveAAndTheDataFolderRefuse) {
  const testing::TempFolder temporary;
  testing::Harness h;
  h.drives.writeProtect('A');
  h.program.store = storeOf({cardNamed("GREEN"), cardNamed("GREY")});
  h.program.cardsChanged = true;
  // The last two arguments are the data folder and the temporary folder. 143 is 128 + 15, the
  // signal number given.
  EXPECT_EQ(h.finish(ProgramEnd{EndKind::Signal, "", "", 15, {}}, "/nonexistent-rescue-folder", temporary.path()), 143);
  std::vector<std::filesystem::path> made;
  for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) made.push_back(entry.path());
  // Exactly one file also means that no half-made file is left beside the finished one.
  ASSERT_EQ(made.size(), 1u) << h.errText;
  const std::string name = made[0].filename().string();
  EXPECT_TRUE(name.starts_with("cardminder-rescue-") && name.ends_with(".REC")) << name;
  // The Xs stand for six characters that vary from run to run, so only the length of that part can
  // be checked.
  EXPECT_EQ(name.size(), std::string("cardminder-rescue-XXXXXX.REC").size()) << name;
  EXPECT_EQ(testing::TempFolder::contents(made[0]), cardFileBytes(h.program.store));
  EXPECT_NE(h.errText.find("2 cards kept in " + made[0].string() + "\n"), std::string::npos) << h.errText;
  // The temporary folder belongs to none of the drives, so the message must also tell the user how
  // to attach it as one before loading.
  EXPECT_NE(h.errText.find("--drive D=FOLDER"), std::string::npos) << "how to load it: " << h.errText;
}

TEST(Rescue, CountsTheCardsTheFileHolds) {
  // An emptied slot is not written, and a card named as the end marker ends the file.
  CardStore store = storeOf({cardNamed("A"), cardNamed("B"), cardNamed("C"), cardNamed("D")});
  store.card(1) = ProspectCard{};
  store.card(3).name() = "ZZZ";
  testing::Harness h;
  std::string failure;
  const RescueSite site{h.drives, [](char, const std::string& name) { return name; }, "/nonexistent", "/nonexistent"};
  const std::optional<Rescue> rescue = rescueCards(store, site, failure);
  ASSERT_TRUE(rescue) << failure;
  // Of the four slots, A and C are written, the emptied second is skipped and the fourth ends the
  // file. The count must be 2, what a later load will find, not the 4 slots filled at the start.
  EXPECT_EQ(rescue->cards, 2);
}

TEST(Rescue, ANameTakenByAFifoOrAFolderIsPassedOverWithoutWaiting) {
  const testing::TempFolder data;
  HostDrives drives(data.path(), {});
  drives.prepare();
  // Opening a FIFO for reading blocks until a writer appears, so a search that opened each
  // candidate name would hang here. The drives must be prepared first, since mkfifo needs the
  // folder A to exist.
  ASSERT_EQ(::mkfifo((data / "A" / "RESCUE01.REC").c_str(), 0600), 0);
  std::filesystem::create_directories(data / "A" / "RESCUE02.REC");
  std::string failure;
  const RescueSite site{drives, [](char, const std::string& name) { return name; }, data.path(), "/nonexistent"};
  const std::optional<Rescue> rescue = rescueCards(storeOf({cardNamed("BROWN")}), site, failure);
  ASSERT_TRUE(rescue) << failure;
  EXPECT_EQ(rescue->place, "A:RESCUE03.REC (RESCUE03.REC)");
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

// Drives whose every read throws what a host out of memory, or a fault of the program's
// own making, would throw.
template <class Failure>
class ThrowingDrives final : public Drives {
 public:
  std::optional<StampedFile> read(const DriveFile&, DriveRead) override { throw Failure("no room"); }
  bool create(const DriveFile&, std::string_view) override { throw Failure("no room"); }
  void replace(const DriveFile&, std::string_view, std::optional<std::string_view>) override {
    throw Failure("no room");
  }
  void remove(const DriveFile&) override { throw Failure("no room"); }
  // Locking succeeds, so the exception comes from using the drive and not from taking the lock.
  std::unique_ptr<DriveLock> lock(char) override { return unsharedLock(); }
  std::string passThroughPrivateFile(std::string_view) override { throw Failure("no room"); }
};

// ThrowingDrives builds its exception from a text, which std::bad_alloc has no standard
// constructor for. This type accepts the text and drops it, and is still caught as a bad_alloc.
struct NoMemory : std::bad_alloc {
  explicit NoMemory(const char*) {}
};

template <class Failure>
void expectEndThroughTheOneEndPath(const std::string& message) {
  testing::Harness h("y{Enter}B{Enter}");  // yes to dropping the changed card, then drive B
  ThrowingDrives<Failure> failing;
  // The program shares the harness's console but has the failing drives, so the exception starts
  // inside the Load screen and runProgram must turn it into a ProgramEnd.
  Program program{h.console(), failing, storeOf({cardNamed("KEPT")}), {}, {}};
  program.cardsChanged = true;
  const std::optional<ProgramEnd> end = runProgram(program, Step::LoadCardFile);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, EndKind::Fatal);
  EXPECT_EQ(end->message, message);
  // The cards and the flag move to the harness's own program, whose drives work; on the failing
  // drives the rescue itself would throw.
  h.program.store = program.store;
  h.program.cardsChanged = program.cardsChanged;
  EXPECT_EQ(h.finish(*end), 1);
  EXPECT_TRUE(h.drives.contents('A', "RESCUE01.REC")) << "the cards are kept: " << h.errText;
  EXPECT_NE(h.errText.find(message + " at address "), std::string::npos) << h.errText;
}

// The message depends on the exception's type: bad_alloc gives "Out of memory", while a
// runtime_error gives "Internal error" and its own text, "no room", is not used as the message.
TEST(Rescue, AnExceptionThatEscapesAScreenEndsThroughTheOneEndPath) {
  expectEndThroughTheOneEndPath<NoMemory>("Out of memory");
  expectEndThroughTheOneEndPath<std::runtime_error>("Internal error");
}

}  // namespace
}  // namespace cardminder
