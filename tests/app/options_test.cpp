// The command line: defaults from the environment, every option, and the usage errors
// that stop the program before it touches the screen.
#include <gtest/gtest.h>

#include <map>

#include "app/options.h"

namespace cardminder {
namespace {

OptionsResult parse(std::vector<std::string> args, std::map<std::string, std::string> env = {{"HOME", "/home/agent"}}) {
  return parseOptions(args, [env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

TEST(Options, DataFolderComesFromTheEnvironmentInOrder) {
  EXPECT_EQ(parse({}).options->dataFolder, "/home/agent/.local/share/cardminder");
  EXPECT_EQ(parse({}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}).options->dataFolder, "/x/cardminder");
  EXPECT_EQ(parse({}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}, {"CARDMINDER_DATA", "/c"}}).options->dataFolder, "/c");
  EXPECT_EQ(parse({"--data", "/d"}, {{"CARDMINDER_DATA", "/c"}}).options->dataFolder, "/d");
}

TEST(Options, EveryOptionIsTaken) {
  const OptionsResult r = parse({"--data", "/d", "--drive", "b=/floppy", "--drive", "D=/other", "--printer", "|lp",
                                 "--keys", "-", "--clock", "03-07-1988 10:20:30"});
  ASSERT_TRUE(r.options.has_value()) << r.err;
  EXPECT_EQ(r.options->driveFolders.at('B'), "/floppy");
  EXPECT_EQ(r.options->driveFolders.at('D'), "/other");
  EXPECT_EQ(r.options->driveFolders.count('A'), 0u);
  EXPECT_EQ(r.options->printerTarget, "|lp");
  EXPECT_EQ(r.options->keysFile, "-");
  EXPECT_EQ(r.options->clockStart, parseClockText("03-07-1988 10:20:30"));
  EXPECT_EQ(parse({"--data", "/d"}).options->printerTarget, "/d/printer.prn");
}

TEST(Options, BadCommandLinesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--data"},
      {"--data", ""},
      {"--drive", "E=/x"},
      {"--drive", "A"},
      {"--drive", "AB=/x"},
      {"--drive", "A="},
      {"--clock", "13-01-2000 00:00:00"},
      {"--clock", "02-30-2000 00:00:00"},
      {"--clock", "01-01-2000 24:00:00"},
      {"--clock", "01-01-2000"},
      {"--keys"},
      {"--printer", "|"},
      {"--frobnicate"},
      {"stray"},
  };
  for (const auto& args : cases) {
    const OptionsResult r = parse(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(r.options.has_value()) << joined;
    EXPECT_EQ(r.exitStatus, 2) << joined;
    EXPECT_NE(r.err.find("cardminder: "), std::string::npos) << joined;
  }
}

TEST(Options, HelpAndVersionAnswerWithoutRunning) {
  const OptionsResult help = parse({"--help"});
  EXPECT_FALSE(help.options.has_value());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--drive"), std::string::npos);
  EXPECT_NE(help.out.find("Alt-1 to Alt-9 are F1 to F9, Alt-0 is F10"), std::string::npos) << help.out;
  const OptionsResult version = parse({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out.rfind("cardminder ", 0), 0u);
}

}  // namespace
}  // namespace cardminder
