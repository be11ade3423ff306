// How a file is put in place on the host, seen through the host calls themselves: the new
// file is on the disk before it takes its name, a new name never replaces a file even where
// the file system cannot refuse a rename, the sweep removes what a write left behind, and a
// step under a drive's lock flushes the drive's folder once, a failed flush its fault.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "platform/host_drives.h"
#include "platform/host_files.h"
#include "support/fatal_message.h"
#include "support/host_call_watch.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::HostCall;
using testing::HostCallWatch;
using testing::TempFolder;

ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Where among the calls `what` first touched `file`; calls.size() when never.
std::size_t firstCall(const std::vector<HostCall>& calls, const std::vector<std::string>& what, ino_t file) {
  const auto found = std::find_if(calls.begin(), calls.end(), [&](const HostCall& call) {
    return call.file == file && std::find(what.begin(), what.end(), call.what) != what.end();
  });
  return static_cast<std::size_t>(found - calls.begin());
}

TEST(HostFileWrites, TheNewFileIsOnTheDiskBeforeItTakesItsName) {
  const TempFolder folder;
  TempFolder::write(folder / "OLD.REC", "old\r\n");
  const struct Case {
    const char* what;
    std::function<void()> write;
    fs::path file;
  } cases[] = {
      {"a file replaced", [&] { replaceHostFile(folder / "OLD.REC", "new\r\n"); }, folder / "OLD.REC"},
      {"a new name", [&] { ASSERT_TRUE(createHostFile(folder / "NEW.REC", "new\r\n")); }, folder / "NEW.REC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostCallWatch watch;
    c.write();
    const ino_t file = inodeOf(c.file);
    ASSERT_NE(file, 0u);
    const std::size_t named = firstCall(watch.calls, {"rename", "rename-noreplace", "link"}, file);
    ASSERT_LT(named, watch.calls.size()) << "the file took its name through a rename or a link";
    EXPECT_LT(firstCall(watch.calls, {"flush"}, file), named) << "flushed before it took its name";
    EXPECT_EQ(TempFolder::contents(c.file), "new\r\n");
  }
}

TEST(HostFileWrites, WithoutARenameThatRefusesToReplaceANewNameStillNeverReplacesAFile) {
  const TempFolder folder;
  TempFolder::write(folder / "TAKEN.REC", "someone else's\r\n");
  HostCallWatch watch;
  watch.noRenameNoReplace = true;
  EXPECT_FALSE(createHostFile(folder / "TAKEN.REC", "mine\r\n"));
  EXPECT_EQ(TempFolder::contents(folder / "TAKEN.REC"), "someone else's\r\n");
  EXPECT_TRUE(createHostFile(folder / "FREE.REC", "mine\r\n"));
  EXPECT_EQ(TempFolder::contents(folder / "FREE.REC"), "mine\r\n");
  EXPECT_LT(firstCall(watch.calls, {"link"}, inodeOf(folder / "FREE.REC")), watch.calls.size())
      << "the name was taken by a second link";
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    EXPECT_TRUE(entry.path().filename() == "TAKEN.REC" || entry.path().filename() == "FREE.REC")
        << "left behind: " << entry.path();
  }
}

TEST(HostFileWrites, TheSweepRemovesOnlyTheFilesAWriteLeftBehind) {
  const TempFolder folder;
  const std::vector<std::string> kept = {".cardminder-abcde", ".cardminder-abcdefg", "cardminder-abcdef", "LEADS.REC",
                                         ".cardminder-abcdef.REC"};
  for (const std::string& name : kept) TempFolder::write(folder / name, "x");
  TempFolder::write(folder / ".cardminder-abcdef", "a write that never finished");
  fs::create_directories(folder / ".cardminder-ghijkl");  // a folder is never a write's file
  removeLeftoverTemporaryFiles(folder.path());
  EXPECT_FALSE(fs::exists(folder / ".cardminder-abcdef"));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder / ".cardminder-ghijkl"));
}

// A save of a new card file on drive A of a fresh data folder: the card file made and its
// name appended to the catalog, in one step under the drive's lock.
class HostDriveStep : public ::testing::Test {
 protected:
  HostDriveStep() { drives.prepare(); }
  CardFileWrite saveNew() {
    return writeCardFileAs(drives, storeOf({cardNamed("ANN")}), 'A', "NEW", lookAtCardFile(drives, 'A', "NEW"), true);
  }
  TempFolder folder;
  fs::path data = folder / "data";
  HostDrives drives{data, {}};
};

TEST_F(HostDriveStep, FlushesTheDriveFolderOnceAfterItsLastRename) {
  const ino_t driveFolder = inodeOf(data / "A");
  HostCallWatch watch;
  ASSERT_TRUE(saveNew().written);
  const auto folderFlush = [&](const HostCall& call) { return call.what == "flush" && call.file == driveFolder; };
  EXPECT_EQ(std::count_if(watch.calls.begin(), watch.calls.end(), folderFlush), 1) << "one flush for the step";
  const auto named = [](const HostCall& call) {
    return call.what == "rename" || call.what == "rename-noreplace" || call.what == "link";
  };
  const auto lastName = std::find_if(watch.calls.rbegin(), watch.calls.rend(), named);
  ASSERT_NE(lastName, watch.calls.rend()) << "the card file and the catalog took their names";
  EXPECT_NE(std::find_if(watch.calls.rbegin(), lastName, folderFlush), lastName) << "flushed after the last rename";
}

TEST_F(HostDriveStep, AFolderFlushThatFailsIsItsFault) {
  HostCallWatch watch;
  watch.folderFlushError = EIO;
  EXPECT_EQ(fatalMessage([&] { saveNew(); }), "Device I/O Error");
}

// A private folder is the user's alone however it is named: a path, a name in the working
// folder, and under folders still to be made (those take the umask's mode).
TEST(PrivateFolder, IsMadeUsersAloneWhereverItIsNamedAndOneThereKeepsItsMode) {
  TempFolder top;
  const mode_t oldMask = ::umask(022);
  const fs::path oldFolder = fs::current_path();
  fs::current_path(top.path());
  const auto modeOf = [](const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  };
  const struct {
    fs::path folder;
    fs::path above;  // a folder made above it, or none
  } cases[] = {
      {top / "absolute", {}},
      {"relative", {}},
      {fs::path("made") / "above" / "it", fs::path("made") / "above"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(makePrivateFolder(c.folder)) << c.folder;
    EXPECT_EQ(modeOf(c.folder), 0700u) << c.folder;
    if (!c.above.empty()) {
      EXPECT_EQ(modeOf(c.above), 0755u) << c.above;
    }
  }
  fs::create_directory(top / "there");
  fs::permissions(top / "there", fs::perms(0750));
  EXPECT_FALSE(makePrivateFolder("there"));
  EXPECT_EQ(modeOf(top / "there"), 0750u);
  fs::current_path(oldFolder);
  ::umask(oldMask);
}

}  // namespace
}  // namespace cardminder
