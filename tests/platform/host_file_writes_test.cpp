// How a file is put in place on the host, seen through the host calls themselves: the new
// file is on the disk before it takes its name, a new name never replaces a file even where
// the file system cannot refuse a rename, and the sweep removes what a write left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/host_files.h"
#include "support/host_call_watch.h"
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

}  // namespace
}  // namespace cardminder
