// The built program in a scripted run: key files, screen dumps on standard output, the
// exit statuses, usage errors before anything starts, and the first-start data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::runCardminder;
using testing::splitLines;

class ScriptedRun : public ::testing::Test {
 protected:
  // `keys` start at the main menu: Enter at the title screen and n (no colour monitor) at
  // the colour question come first.
  testing::ProgramRun run(const std::string& keys, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--keys", "-", "--clock", "03-07-1988 10:20:30", "--data", dataFolder().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runCardminder(args, "{Enter}n" + keys);
  }

  // Inside the temporary folder, so that the program finds no data folder on its first start.
  std::filesystem::path dataFolder() const { return data_ / "data"; }

  testing::TempFolder data_;
};

TEST_F(ScriptedRun, ScreenDumpsAreTheScreenAndNothingElse) {
  const testing::ProgramRun r = run("{Screen}x9{Enter}");
  EXPECT_EQ(r.status, 3) << r.err;  // the key file ran out while the menu waited
  const std::vector<std::string> out = splitLines(r.out);
  ASSERT_EQ(out.size(), 50u) << r.out;  // the {Screen} dump, then the closing one
  EXPECT_EQ(out[8], "                      ║           MAIN MENU              ║                      ");
  EXPECT_NE(out[17].find("║ 10:20:30 ║    "), std::string::npos) << out[17];
  for (const std::string& line : out)
    EXPECT_EQ(line.size() - std::count_if(line.begin(), line.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }),
              80u);
}

TEST_F(ScriptedRun, AttributesAreDumpedAsHex) {
  const testing::ProgramRun r = run("{Attrs}");
  const std::vector<std::string> out = splitLines(r.out);
  ASSERT_EQ(out.size(), 50u);
  std::string grey;
  for (int i = 0; i < 80; ++i) grey += "07";
  EXPECT_EQ(out[0], grey);
}

TEST_F(ScriptedRun, BreakInAnEntryEndsWithBreakAndStatus130) {
  const testing::ProgramRun r = run("x12{Ctrl-Break}");
  EXPECT_EQ(r.status, 130);
  const std::vector<std::string> out = splitLines(r.out);
  ASSERT_EQ(out.size(), 25u);
  // The line end after "*Break*" on row 24 scrolled it up to row 23.
  EXPECT_EQ(out[22].substr(0, 7), "*Break*");
  EXPECT_NE(r.err.find("*Break*"), std::string::npos);
}

TEST_F(ScriptedRun, BadKeyFilesAndCommandLinesStopBeforeTheProgramStarts) {
  struct Case {
    std::string keys;
    std::vector<std::string> extra;
    std::string error;
  };
  const std::string file = (data_ / "a file").string();
  testing::TempFolder::write(file, "not a folder");
  const Case cases[] = {
      {"ab{Bogus}", {}, "{Bogus}"},
      {"ab{Enter}\nc\xe9", {}, "bytes that are not UTF-8 on line 2 in the key file"},
      {"", {"--drive", "B=" + file}, file + " is not a folder"},
      {"", {"--drive", "E=/tmp"}, "--drive"},
      {"", {"--clock", "99-99-1988 10:20:30"}, "--clock"},
      {"", {"--no-such-option"}, "no-such-option"},
  };
  for (const Case& c : cases) {
    const testing::ProgramRun r = run(c.keys, c.extra);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.out, "") << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  EXPECT_EQ(runCardminder({"--keys", (data_ / "missing.keys").string()}).status, 2);
}

TEST_F(ScriptedRun, FirstStartMakesTheDrivesWithEmptyCatalogs) {
  ASSERT_FALSE(fs::exists(dataFolder()));
  const testing::ProgramRun first = run("");
  for (const char* drive : {"A", "B", "C", "D"}) {
    const fs::path catalog = dataFolder() / drive / "index.key";
    ASSERT_TRUE(fs::exists(catalog)) << catalog;
    EXPECT_EQ(fs::file_size(catalog), 0u) << catalog;
  }
  // Said once, where it was made: a mistyped --data shows at once.
  const std::string made = "cardminder: made the data folder " + dataFolder().string() + "\n";
  EXPECT_TRUE(first.err.starts_with(made)) << first.err;
  EXPECT_EQ(run("").err.find("made the data folder"), std::string::npos);
  testing::TempFolder::write(data_ / "leads.csv", "NAME\nSMITH\n");
  const testing::ProgramRun import =
      runCardminder({"--data", (data_ / "other").string(), "import", (data_ / "leads.csv").string(), "A:X"});
  EXPECT_EQ(import.status, 0) << import.err;
  EXPECT_NE(import.err.find("cardminder: made the data folder " + (data_ / "other").string() + "\n"), std::string::npos)
      << import.err;
}

// A data folder named from the current folder is made as one named from the root is: the
// folder itself the user's alone, what is missing above it made too, and said once.
TEST_F(ScriptedRun, ARelativeDataFolderIsMadeLikeAnAbsoluteOne) {
  const fs::path here = data_ / "here";
  fs::create_directory(here);
  for (const std::string folder : {"relnew", "rel/nested", "trailing/", "./dotted"}) {
    SCOPED_TRACE(folder);
    const auto inHere = [&here] {
      if (::chdir(here.c_str()) != 0) std::_Exit(99);
    };
    const testing::ProgramRun first = runCardminder({"--keys", "-", "--data", folder}, "{Enter}n", inHere);
    EXPECT_EQ(first.status, 3) << first.err;  // the key file ran out at the main menu
    EXPECT_TRUE(first.err.starts_with("cardminder: made the data folder " + folder + "\n")) << first.err;
    const fs::path made = here / fs::path(folder).lexically_normal();
    EXPECT_EQ(static_cast<unsigned>(fs::status(made).permissions() & fs::perms::all), 0700u)
        << "the folder is the user's alone";
    for (const char* drive : {"A", "B", "C", "D"}) EXPECT_TRUE(fs::exists(made / drive / "index.key")) << drive;
    const testing::ProgramRun again = runCardminder({"--keys", "-", "--data", folder}, "{Enter}n", inHere);
    EXPECT_EQ(again.status, 3) << again.err;
    EXPECT_EQ(again.err.find("made the data folder"), std::string::npos) << again.err;
  }
}

TEST_F(ScriptedRun, ADriveFolderThatIsMissingStartsTheProgramAndIsNotReadyWhenUsed) {
  const fs::path stick = data_ / "usbstick";
  const testing::ProgramRun r = run("{F6}B{Enter}{Screen}", {"--drive", "B=" + stick.string()});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.out.find("Disk not Ready at address "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("No such file or directory - drive B (" + stick.string() + ")"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(stick)) << "a drive's own folder is never made";
}

TEST_F(ScriptedRun, AnEmptyDataFolderThatExistsCanBeSavedToAtOnce) {
  fs::create_directories(dataFolder());
  const testing::ProgramRun r = run("{F7}A{Enter}{Screen}");
  EXPECT_EQ(r.status, 3) << r.err;
  const std::vector<std::string> out = splitLines(r.out);
  ASSERT_GE(out.size(), 25u) << r.out;
  EXPECT_EQ(out[5].substr(0, 28), "The Following Already Exist:");
  EXPECT_EQ(out[20].substr(23, 21), "Name of File to Save?") << "the drive was ready and its catalog there";
  EXPECT_TRUE(fs::exists(dataFolder() / "A" / "index.key"));
}

TEST_F(ScriptedRun, HelpAndVersion) {
  EXPECT_EQ(runCardminder({"--help"}).status, 0);
  const testing::ProgramRun version = runCardminder({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("cardminder ", 0), 0u);
}

}  // namespace
}  // namespace cardminder
