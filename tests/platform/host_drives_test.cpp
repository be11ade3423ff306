// Drives as host folders: the first-start data folder, names matched without regard to
// case, missing drives, the all-or-nothing replace, and the host error messages.
#include "platform/host_drives.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>

#include "core/card_file.h"
#include "platform/host_files.h"
#include "support/fatal_message.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;

// Drives a real HostDrives against folders on the host and checks both what its calls return and
// what is left on the disk. Each test starts with its own temporary folder and a data path that
// does not exist yet. Tests of a first start call prepare() to make the drive folders and
// catalogs, while others lay out the folders by hand first or leave prepare() out to meet missing
// drives. Failures are caught as fatal messages, and the test then looks at the folder again to
// see that the old files stand and no temporary file stays. Helpers change what the whole process
// sees (groups, file size limit, user, TMPDIR), so they undo it or work in a child process.
class HostDrivesTest : public ::testing::Test {
 protected:
  // Looks one level deep and gives bare names, so a test can compare a folder's whole content at
  // once and a stray temporary file shows up as an extra entry. A set is used because a directory
  // is listed in no promised order.
  static std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  static std::string fileText(const fs::path& file) { return testing::TempFolder::contents(file); }
  static void writeText(const fs::path& file, const std::string& text) { testing::TempFolder::write(file, text); }

  testing::TempFolder folder;
  // The order of these members matters: root is taken from folder and data from root, so each must
  // be declared after the one it uses.
  fs::path root = folder.path();
  // Only a path at this point: nothing makes the folder until a test or prepare() does.
  fs::path data = root / "data";
};

TEST_F(HostDrivesTest, FirstStartMakesDrivesAToDWithEmptyCatalogs) {
  HostDrives drives(data, {{'B', root / "elsewhere"}});
  drives.prepare();
  EXPECT_EQ(entries(data), (std::set<std::string>{"A", "C", "D"})) << "B is given elsewhere";
  for (const char* drive : {"A", "C", "D"}) {
    EXPECT_EQ(entries(data / drive), std::set<std::string>{"index.key"});
    EXPECT_EQ(fs::file_size(data / drive / "index.key"), 0u);
  }
  EXPECT_EQ(readFile(drives, {'A', "INDEX.KEY"}), std::string());
  // prepare() makes no folder for a drive that is given elsewhere. root / "elsewhere" does not
  // exist, so B stays without a disk even though the start succeeded.
  EXPECT_EQ(fatalMessage([&] { readFile(drives, {'B', "index.key"}); }), "Disk not Ready");
}

TEST_F(HostDrivesTest, AnEmptyDataFolderGetsItsDrives) {
  // The data folder exists but holds no drives, which must lead to the same result as no data
  // folder at all.
  fs::create_directories(data);
  HostDrives drives(data, {});
  drives.prepare();
  EXPECT_EQ(entries(data), (std::set<std::string>{"A", "B", "C", "D"}));
  for (const char* drive : {"A", "B", "C", "D"}) {
    EXPECT_EQ(entries(data / drive), std::set<std::string>{"index.key"}) << drive;
    EXPECT_EQ(fs::file_size(data / drive / "index.key"), 0u) << drive;
  }
}

TEST_F(HostDrivesTest, StartMakesWhatIsMissingAndChangesNothingThatIsThere) {
  // A: a catalog in another spelling, kept as it is. B: card files put there by hand and no
  // catalog. C: missing. D: given elsewhere, with a card file and no catalog.
  fs::create_directories(data / "A");
  writeText(data / "A" / "INDEX.KEY", "KEEP\r\n");
  writeText(data / "A" / "OTHER.REC", "a card file the catalog does not list");
  fs::create_directories(data / "B");
  // Only the first two belong in the catalog made for B. The others are a wrong extension, a
  // temporary name, a base name of 11 characters, one with a space and an empty one, and the
  // expected catalog below lists none of them.
  for (const char* name : {"smith.REC", "Jones.rec", "notes.txt", "cmtemp.$$$", "TOOLONGNAME.REC", "A B.REC", ".REC"}) {
    writeText(data / "B" / name, "x");
  }
  fs::create_directories(root / "floppy");
  writeText(root / "floppy" / "X1.REC", "x");
  // D's folder lies outside the data folder and already exists, so it must get its missing catalog
  // there and no data/D may appear.
  HostDrives drives(data, {{'D', root / "floppy"}});
  drives.prepare();

  struct Case {
    fs::path folder;
    // The spelling the catalog must have on the disk afterwards: the one found for A, the
    // program's own for the rest.
    std::string catalogName;
    std::string catalog;
  };
  const Case cases[] = {
      {data / "A", "INDEX.KEY", "KEEP\r\n"},
      {data / "B", "index.key", padded("Jones\r\nsmith\r\n")},  // base names, in byte order
      {data / "C", "index.key", ""},
      {root / "floppy", "index.key", padded("X1\r\n")},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fs::is_directory(c.folder)) << c.folder;
    std::size_t catalogs = 0;
    // Counts without regard to case, so that an index.key made next to A's INDEX.KEY would give 2
    // and fail, though the old file itself was untouched.
    for (const std::string& name : entries(c.folder)) catalogs += sameFileName(name, "index.key") ? 1 : 0;
    EXPECT_EQ(catalogs, 1u) << c.folder;
    EXPECT_EQ(fileText(c.folder / c.catalogName), c.catalog) << c.folder;
  }
  EXPECT_EQ(entries(data), (std::set<std::string>{"A", "B", "C"})) << "D is given elsewhere";
  // Listing a card file in a new catalog must not rewrite the card file.
  EXPECT_EQ(fileText(data / "B" / "smith.REC"), "x");
}

TEST_F(HostDrivesTest, ADriveThatIsAFileStaysNotReady) {
  fs::create_directories(data);
  // The name C is taken by a plain file, so no folder can be made there. The start must go on
  // without it and must not delete it to make room.
  writeText(data / "C", "a file, not a folder");
  HostDrives drives(data, {});
  drives.prepare();
  EXPECT_EQ(fileText(data / "C"), "a file, not a folder");
  EXPECT_EQ(fatalMessage([&] { readFile(drives, {'C', "index.key"}); }), "Disk not Ready");
}

TEST_F(HostDrivesTest, ADriveThatCannotBeReachedStopsNeitherTheStartNorTheOtherDrives) {
  fs::create_directories(data);
  // Following this link fails with an error instead of "no such file", which is a different case
  // from a missing drive.
  fs::create_symlink("B", data / "B");  // a link to itself: a loop
  // Two links that name each other: the same failure, reached through a second name.
  fs::create_symlink("loop-c", data / "C");
  fs::create_symlink("C", data / "loop-c");
  // D's given path runs through the looping link B, so the fault lies in a parent folder and not
  // in the last name.
  HostDrives drives(data, {{'D', data / "B" / "inside"}});
  drives.prepare();
  EXPECT_TRUE(fs::exists(data / "A" / "index.key")) << "drive A is made as always";
  for (const char drive : {'B', 'C', 'D'}) {
    SCOPED_TRACE(drive);
    // Caught by hand because fatalMessage gives only the message, and this test also checks the
    // kind of fault and its detail.
    try {
      readFile(drives, {drive, "index.key"});
      ADD_FAILURE() << "read a drive behind a loop of links";
    } catch (const ProgramEnd& end) {
      EXPECT_TRUE(end.isHostFault());
      EXPECT_EQ(end.message, "Disk not Ready");
      // The detail names the drive, as in "drive B (", so that the same "Disk not Ready" can be
      // told apart for three drives. What follows the bracket is left open.
      EXPECT_TRUE(end.detail().starts_with(std::string("drive ") + drive + " (")) << end.detail();
    }
  }
  EXPECT_TRUE(readFile(drives, {'A', "index.key"}).has_value());
}

TEST_F(HostDrivesTest, NamesMatchWithoutRegardToCase) {
  HostDrives drives(data, {});
  drives.prepare();
  writeText(data / "B" / "smith.REC", "old");
  EXPECT_EQ(readFile(drives, {'B', "SMITH.REC"}), "old");
  // A missing file on a drive that is ready is no value, not a fatal message; only a missing drive
  // ends the program.
  EXPECT_EQ(readFile(drives, {'B', "JONES.REC"}), std::nullopt);

  // The stored spelling is smith.REC. Were the name used as given, a case-sensitive host would
  // hold both spellings and later reads could find either.
  replaceFile(drives, {'B', "SMITH.REC"}, "new");
  replaceFile(drives, {'B', "NewName.REC"}, "fresh");
  EXPECT_EQ(entries(data / "B"), (std::set<std::string>{"index.key", "smith.REC", "NewName.REC"}))
      << "the existing spelling is kept, a new file takes the one given, no temporary file stays";
  EXPECT_EQ(fileText(data / "B" / "smith.REC"), "new");
  EXPECT_EQ(fileText(data / "B" / "NewName.REC"), "fresh");
}

TEST_F(HostDrivesTest, OneCatalogServesListingLookupAndAppendWhateverItsSpellings) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // the drive folder's catalogs
    // Must equal one of the names in files exactly, as the loops below find the used catalog by
    // comparing the spelling.
    const char* used;                                        // the one every operation uses
  };
  const Case cases[] = {
      {"both spellings: the one this program writes",
       {{"index.key", "SMITH\r\n"}, {"INDEX.KEY", "OTHER\r\n"}},
       "index.key"},
      {"neither spelling exact: the first in byte order",
       {{"Index.Key", "THIRD\r\n"}, {"INDEX.KEY", "OTHER\r\n"}},
       "INDEX.KEY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempFolder place;
    const fs::path b = place / "B";
    fs::create_directories(b);
    std::string usedText;
    for (const auto& [name, text] : c.files) {
      writeText(b / name, text);
      // Remembers the text of the one catalog that the listing, the lookup and the append must all
      // work on.
      if (name == c.used) usedText = text;
    }
    // Drops the closing CR LF to get the bare name: "SMITH\r\n" has 7 characters, so the first 5
    // are kept.
    const std::string listed = usedText.substr(0, usedText.size() - 2);
    HostDrives drives(place.path(), {});
    std::vector<std::string> names;
    readCatalog(drives, "B:index.key", [&names](const std::string& name) {
      names.push_back(name);
      return true;
    });
    EXPECT_EQ(names, std::vector<std::string>{listed});
    // The lookup asks with another spelling than the listing did, and must still settle on the
    // same file of the two.
    EXPECT_TRUE(catalogLists(drives, "B:INDEX.KEY", listed)) << "the lookup finds what the listing shows";
    appendCatalog(drives, "B:index.key", "NEW");
    for (const auto& [name, text] : c.files) {
      // Checks both files: the used one has gained the new line, and the other still has its old
      // text byte for byte. An append to the wrong spelling would fail on both.
      EXPECT_EQ(fileText(b / name), name == c.used ? padded(usedText + "NEW\r\n") : text) << name;
    }
  }
}

TEST_F(HostDrivesTest, ADriveWithoutItsFolderIsNotReady) {
  fs::create_directories(data / "A");
  writeText(data / "C", "a file, not a folder");
  // prepare() is left out on purpose, since it would make the folder for B.
  HostDrives drives(data, {{'D', root / "missing"}});
  struct Case {
    char drive;
    const char* why;
  };
  for (const Case& c : {Case{'B', "no folder"}, Case{'C', "not a folder"}, Case{'D', "given folder missing"},
                        Case{'E', "no such drive"}, Case{'Z', "no such drive"}}) {
    // Reading and writing are both tried, because a write could otherwise make the missing folder
    // or file itself.
    EXPECT_EQ(fatalMessage([&] { readFile(drives, {c.drive, "index.key"}); }), "Disk not Ready") << c.why;
    EXPECT_EQ(fatalMessage([&] { replaceFile(drives, {c.drive, "index.key"}, ""); }), "Disk not Ready") << c.why;
  }
  // The refused replace must not have made the given folder on its way.
  EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(HostDrivesTest, AGivenFolderServesItsDrive) {
  fs::create_directories(root / "floppy");
  // Works without prepare(): a given folder that exists is ready at once, and the data folder is
  // not needed.
  HostDrives drives(data, {{'B', root / "floppy"}});
  replaceFile(drives, {'B', "index.key"}, "X\r\n");
  EXPECT_EQ(fileText(root / "floppy" / "index.key"), "X\r\n");
}

TEST_F(HostDrivesTest, NamesThatCouldLeaveTheFolderNeverReachIt) {
  HostDrives drives(data, {});
  drives.prepare();
  // Names that mean the folder itself, its parent, nothing at all, or a path through another
  // folder. "../A/index.key" even leads back to a file that exists, and is refused all the same.
  for (const char* name : {"..", ".", "", "../A/index.key", "x/y"}) {
    EXPECT_EQ(fatalMessage([&] { replaceFile(drives, {'A', name}, "x"); }), "Bad file name") << name;
  }
  // Shows that the refusal came before any file was made, a temporary one included.
  EXPECT_EQ(entries(data / "A"), std::set<std::string>{"index.key"});
}

// A group this test may give a file other than the one it gets by default: any as root,
// else one of the user's other groups; none when the user has no other.
std::optional<gid_t> anotherGroup() {
  // Root can give a file to any group number, so one that differs from its own is enough: 4242, or
  // 4243 when 4242 is already the group in use.
  if (::geteuid() == 0) return ::getegid() == 4242 ? 4243 : 4242;
  gid_t groups[256];
  // A failed call gives -1, so the loop does not run and the answer is none, the same as for a
  // user with a single group.
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] != ::getegid()) return groups[i];
  }
  return std::nullopt;
}

// The part of a file's status that a replace must carry over. The user is not in it: only the mode
// bits and the group are compared.
struct Owner {
  mode_t mode;
  gid_t group;
  bool operator==(const Owner&) const = default;
};

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// helper, and the calling test goes on.
void giveOwner(const fs::path& file, const Owner& owner) {
  ASSERT_EQ(::chmod(file.c_str(), owner.mode), 0);
  // Without a second group there is nothing to hand over, and the mode alone is set.
  if (owner.group != ::getegid()) {
    // A user ID of -1 leaves the owner as it is, so an ordinary user may make this call for a
    // group of their own.
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), owner.group), 0);
  }
}

Owner ownerOf(const fs::path& file) {
  // lstat looks at the name itself, so a link left where a file should be would show its own mode
  // and not that of its target.
  struct stat status {};
  EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
  // The mask takes off the file type bits and keeps the permissions with the set-ID and sticky
  // bits.
  return {status.st_mode & 07777, status.st_gid};
}

// Every file the program replaces on a drive keeps the old file's mode and group, so
// colleagues sharing the drive keep their access: the card file, its .BAK and the catalog.
TEST_F(HostDrivesTest, ReplacingKeepsTheFilesModeAndGroup) {
  HostDrives drives(data, {});
  drives.prepare();
  const std::optional<gid_t> group = anotherGroup();
  // 0660 differs from the 0644 a new file gets under the common umask 022, so a replace that
  // forgot the mode would show. Without another group the user's own is used, and the mode is
  // still checked.
  const Owner shared{0660, group.value_or(::getegid())};
  writeText(data / "A" / "KEEP.REC", "old");
  giveOwner(data / "A" / "KEEP.REC", shared);
  giveOwner(data / "A" / "index.key", shared);
  // The name is given in small letters, so the old file must be found by its other spelling before
  // its mode and group can be taken over.
  replaceFile(drives, {'A', "keep.rec"}, "new");
  EXPECT_EQ(ownerOf(data / "A" / "KEEP.REC"), shared) << "the card file";
  // The last argument names the backup: the text "new" moves to KEEP.BAK while "newer" takes its
  // place. Both files must end up with the shared mode and group.
  drives.replace({'A', "KEEP.REC"}, "newer", "KEEP.BAK");
  EXPECT_EQ(fileText(data / "A" / "KEEP.REC"), "newer");
  EXPECT_EQ(ownerOf(data / "A" / "KEEP.REC"), shared) << "the card file saved again";
  EXPECT_EQ(ownerOf(data / "A" / "KEEP.BAK"), shared) << "its backup";
  // A backup that must be a copy (the card file is a link) keeps the old backup's.
  writeText(root / "linked.rec", "linked");
  fs::remove(data / "A" / "KEEP.REC");
  fs::create_symlink(root / "linked.rec", data / "A" / "KEEP.REC");
  // KEEP.BAK is still there from the save before, with the shared mode. linked.rec was never given
  // that mode or group, so a copy that took them from the link's target would fail here.
  drives.replace({'A', "KEEP.REC"}, "own", "KEEP.BAK");
  // The backup holds the text behind the link, not a link that would go on sharing the outside
  // file.
  EXPECT_EQ(fileText(data / "A" / "KEEP.BAK"), "linked");
  EXPECT_EQ(ownerOf(data / "A" / "KEEP.BAK"), shared) << "a backup copied";
  appendCatalog(drives, "A:index.key", "NEW");
  EXPECT_EQ(ownerOf(data / "A" / "index.key"), shared) << "the catalog";
  // Comes last so that every mode check has already run. The skip only reports that a run without
  // a second group proved less.
  if (!group) GTEST_SKIP() << "the group case was not checked: this user has no second group to give a file";
}

// A vdir file rewritten keeps its mode and group as the drive's files do.
TEST_F(HostDrivesTest, AFileReplacedAnywhereKeepsItsModeAndGroup) {
  const std::optional<gid_t> group = anotherGroup();
  const fs::path file = root / "card.vcf";
  // 0640 gives others nothing, so a new file made with the usual 0644 would differ even when the
  // group cannot be changed.
  const Owner shared{0640, group.value_or(::getegid())};
  writeText(file, "old");
  giveOwner(file, shared);
  replaceHostFile(file, "new");
  EXPECT_EQ(fileText(file), "new");
  EXPECT_EQ(ownerOf(file), shared);
  if (!group) GTEST_SKIP() << "the group case was not checked: this user has no second group to give a file";
}

// A new file in a set-group-ID folder takes the folder's group; a data folder the program
// makes is the user's alone, while the drives in it follow the umask.
TEST_F(HostDrivesTest, NewFilesTakeTheFoldersGroupAndAMadeDataFolderIsPrivate) {
  HostDrives drives(data, {});
  drives.prepare();
  EXPECT_EQ(ownerOf(data).mode, 0700u);
  // The umask can be read only by setting it, so it is set to 0 and put back at once, before
  // anything is made under it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Under a umask of 022 this is 0755 for the folder, and 0644 for the catalog in the next line.
  EXPECT_EQ(ownerOf(data / "A").mode, 0777u & ~mask);
  EXPECT_EQ(ownerOf(data / "A" / "index.key").mode, 0666u & ~mask);
  // A data folder that is there keeps its mode.
  ASSERT_EQ(::chmod(data.c_str(), 0750), 0);
  // A second start on the same folder. It must not tighten a mode the user has chosen since.
  HostDrives(data, {}).prepare();
  EXPECT_EQ(ownerOf(data).mode, 0750u);

  const std::optional<gid_t> group = anotherGroup();
  if (!group) GTEST_SKIP() << "the set-group-ID case was not checked: this user has no second group to give a folder";
  ASSERT_EQ(::chown((data / "B").c_str(), static_cast<uid_t>(-1), *group), 0);
  // The leading 2 is the set-group-ID bit, which makes new files in the folder take the folder's
  // group instead of the group of the process.
  ASSERT_EQ(::chmod((data / "B").c_str(), 02770), 0);
  // The write is given what was seen at the name beforehand, here no file, so this order is needed
  // to save a new card file.
  const CardFileSight sight = lookAtCardFile(drives, 'B', "NEW");
  ASSERT_TRUE(writeCardFileAs(drives, storeOf({cardNamed("ANN")}), 'B', "NEW", sight, true).written);
  EXPECT_EQ(ownerOf(data / "B" / "NEW.REC").group, *group);
  // The same check through the plain replace, which makes its file by another call than the card
  // file save.
  replaceFile(drives, {'B', "OTHER.REC"}, "x");
  EXPECT_EQ(ownerOf(data / "B" / "OTHER.REC").group, *group);
}

// Makes writes beyond a few bytes fail the way a full disk does, for the test's length.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Without this, a write past the limit would send a signal that ends the whole test program.
    // Ignored, the signal lets the write fail with EFBIG, so it must be in place before the limit
    // is lowered.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // The old handler returns only after the limit is lifted, so no write in between can meet the
    // limit with the signal active.
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(HostDrivesTest, AFailedWriteLeavesTheLastGoodFile) {
  HostDrives drives(data, {});
  drives.prepare();
  // 100 bytes fit under the limit of 512 set below and the 4096 of the second save do not, so that
  // save breaks off partway with some bytes written.
  const std::string good(100, 'g');
  replaceFile(drives, {'A', "CARDS.REC"}, good);
  std::string message;
  {
    // The limit holds for the whole process, so it lasts for this block alone and is gone before
    // the checks report anything.
    FileSizeLimit limit(512);
    message = fatalMessage([&] { replaceFile(drives, {'A', "CARDS.REC"}, std::string(4096, 'n')); });
  }
  // The host error here is EFBIG, which is given the same message as a disk without space.
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(fileText(data / "A" / "CARDS.REC"), good);
  EXPECT_EQ(entries(data / "A"), (std::set<std::string>{"index.key", "CARDS.REC"})) << "no temporary file is left";
}

TEST_F(HostDrivesTest, ALinkAtTheNameIsReplacedAndWhatItNamesIsLeftAsItWas) {
  HostDrives drives(data, {});
  drives.prepare();
  fs::create_directories(root / "shared");
  writeText(root / "shared" / "CARDS.REC", "OLD\r\n\x1a");
  fs::create_symlink(root / "shared" / "CARDS.REC", data / "B" / "CARDS.REC");
  EXPECT_EQ(readFile(drives, {'B', "cards.rec"}), "OLD\r\n\x1a") << "reading follows the link";
  // Writing through the link would change the shared file, so the new file must take the link's
  // name instead. The next checks look at both ends.
  replaceFile(drives, {'B', "CARDS.REC"}, "NEW");
  EXPECT_FALSE(fs::is_symlink(data / "B" / "CARDS.REC"));
  EXPECT_EQ(fileText(data / "B" / "CARDS.REC"), "NEW");
  EXPECT_EQ(fileText(root / "shared" / "CARDS.REC"), "OLD\r\n\x1a");
  // The temporary file must not have been made beside the link's target either.
  EXPECT_EQ(entries(root / "shared"), std::set<std::string>{"CARDS.REC"}) << "no temporary file is left";
}

// Runs `action` as an ordinary user (the tests may run as root, whom permissions do not stop)
// in a child process; gives the fatal message it ended with, or NoFailure.
std::string asOrdinaryUser(const std::function<void()>& action) {
  // The child has its own copy of memory, so the message can come back only through a pipe.
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // The group is given up first: once the user ID is no longer root's, the process could not
    // change its group any more.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    // What the action does to files stays visible to the parent, but changes to objects in memory
    // end with the child.
    const std::string message = fatalMessage(action);
    if (::write(channel[1], message.data(), message.size()) < 0) _exit(3);
    // _exit leaves out the exit handlers and buffered output that the child inherited, which would
    // otherwise run or be printed twice.
    _exit(0);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[256];
  // Reads to the end before waiting for the child, so the child can never hang on a full pipe. The
  // end comes only because the parent has closed its own writing end above.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal or a nonzero exit gives a text that is none of the expected messages, so a broken
  // child cannot pass for a refused write.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "the child failed";
}

TEST_F(HostDrivesTest, PermissionsOfTheFileAndTheFolderDecideWriteProtection) {
  HostDrives drives(data, {});
  drives.prepare();
  const fs::path b = data / "B";
  writeText(b / "LOCKED.REC", "old");
  writeText(b / "OPEN.REC", "old");
  // The other user must be able to pass through each folder on the way to the drive, or the test
  // would meet the wrong refusal.
  fs::permissions(root, fs::perms::all);
  fs::permissions(data, fs::perms::all);
  fs::permissions(b, fs::perms::all);
  // The folder is open to everyone, so the host itself would allow a rename over this file. Write
  // protection has to come from looking at the old file's own permission.
  fs::permissions(b / "LOCKED.REC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(b / "OPEN.REC", fs::perms::all);
  EXPECT_EQ(asOrdinaryUser([&] { replaceFile(drives, {'B', "LOCKED.REC"}, "new"); }), "Disk Write Protect");
  EXPECT_EQ(fileText(b / "LOCKED.REC"), "old");

  // A folder that takes no new file takes no save: nothing is written over in place, where
  // a full disk would leave half a card file.
  fs::permissions(b, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                         fs::perms::others_exec);
  // The reverse case: the file may be written by anyone, and only the folder refuses the new file
  // that a save needs.
  EXPECT_EQ(asOrdinaryUser([&] { replaceFile(drives, {'B', "OPEN.REC"}, "new"); }), "Disk Write Protect");
  EXPECT_EQ(fileText(b / "OPEN.REC"), "old");
  EXPECT_EQ(asOrdinaryUser([&] { replaceFile(drives, {'B', "FRESH.REC"}, "new"); }), "Disk Write Protect");
  fs::permissions(b, fs::perms::all);
}

// The temporary card file of a delete made before any drive was chosen goes through a
// private file in the host's temporary folder, which is gone afterwards.
class PrivateFileTest : public HostDrivesTest {
 protected:
  // The old value is copied before the variable is set, since the pointer getenv gives may not
  // outlive that. The new folder is only named here; a test that needs it makes it.
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) oldTmpdir = old;
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (oldTmpdir) {
      ::setenv("TMPDIR", oldTmpdir->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  // No value means the variable was not set, which is kept apart from one that was set but empty.
  std::optional<std::string> oldTmpdir;
};

TEST_F(PrivateFileTest, GivesBackEveryByteAndLeavesNothingBehind) {
  fs::create_directory(root / "tmp");
  std::string bytes;
  // 7 shares no factor with 256, so each run of 256 bytes holds every value once, among them zero,
  // CR, LF and 26, which text handling could change or stop at.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  HostDrives drives(data, {});
  // Compared inside EXPECT_TRUE so that a failure does not print both strings of 200,000 bytes.
  EXPECT_TRUE(drives.passThroughPrivateFile(bytes) == bytes);
  EXPECT_EQ(drives.passThroughPrivateFile(""), "");
  EXPECT_TRUE(entries(root / "tmp").empty());
  EXPECT_FALSE(fs::exists(data)) << "no drive folder is touched";
}

TEST_F(PrivateFileTest, AMissingTemporaryFolderEndsTheProgram) {
  HostDrives drives(data, {});
  // TMPDIR names root / "tmp", which this test does not make. Any fatal message will do; the text
  // is not fixed here.
  EXPECT_NE(fatalMessage([&] { drives.passThroughPrivateFile("ZZZ\r\n"); }), NoFailure);
}

TEST(HostFileMessages, HostErrorsMapToTheFileMessages) {
  struct Case {
    int error;
    FileAccess access;
    const char* message;
  };
  // The same error can mean different things by access: EACCES is write protection for a write but
  // a media error for a read, while EIO gives one message for both.
  const Case cases[] = {
      {ENOENT, FileAccess::Read, "File not found"},     {ENOSPC, FileAccess::Write, "Disk full"},
      {EDQUOT, FileAccess::Write, "Disk full"},         {EFBIG, FileAccess::Write, "Disk full"},
      {EROFS, FileAccess::Write, "Disk Write Protect"}, {EACCES, FileAccess::Write, "Disk Write Protect"},
      {EACCES, FileAccess::Read, "Disk Media Error"},   {EIO, FileAccess::Read, "Device I/O Error"},
      {EIO, FileAccess::Write, "Device I/O Error"},     {ENAMETOOLONG, FileAccess::Write, "Bad file name"},
      {EMFILE, FileAccess::Read, "Too many files"},     {ENFILE, FileAccess::Write, "Too many files"},
      {EISDIR, FileAccess::Read, "Disk Media Error"},   {EXDEV, FileAccess::Write, "Disk Media Error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileMessage(c.error, c.access), c.message) << c.error;
    // The function that ends the program must use the same mapping as the one that only gives the
    // text.
    EXPECT_EQ(fatalMessage([&] { hostFileFailure(c.error, c.access); }), c.message) << c.error;
  }
}

}  // namespace
}  // namespace cardminder
