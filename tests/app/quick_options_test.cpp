// The light reading of a screen run's command line against the full parser: over a table of
// command lines, each it answers gets the very result the full parser gives, and each other
// (every error among them) is left to the full parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/options.h"
#include "app/quick_options.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

// Builds a lookup over a fixed set of variables, so a row's outcome never depends on the
// environment the tests run in. The map is captured by value and lives inside the returned
// function, which may therefore outlast the argument. A name not in the map gives nullopt, which
// differs from a variable set to empty text.
Environment environmentOf(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

// Brackets each argument so that its bounds show in a failure message: {"--data", ""} reads
// "[--data] [] ", while {"--data"} alone reads "[--data] ".
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += "[" + arg + "] ";
  return text;
}

// Compares field by field with EXPECT, so one failing row reports each field that differs, under
// the row's label. The request members are tested on the quick result alone: an answer from the
// light reading must not carry a command.
void expectSameOptions(const Options& quick, const Options& full, const std::string& label) {
  EXPECT_EQ(quick.dataFolder, full.dataFolder) << label;
  EXPECT_EQ(quick.driveFolders, full.driveFolders) << label;
  EXPECT_EQ(quick.printerTarget, full.printerTarget) << label;
  EXPECT_EQ(quick.printer.encoding, full.printer.encoding) << label;
  EXPECT_EQ(quick.printer.timeoutSeconds, full.printer.timeoutSeconds) << label;
  EXPECT_EQ(quick.keysFile, full.keysFile) << label;
  EXPECT_EQ(quick.clockStart, full.clockStart) << label;
  EXPECT_FALSE(quick.exportRequest || quick.importRequest || quick.findRequest || quick.syncRequest ||
               quick.matchRequest)
      << label;
}

TEST(QuickOptions, AnswersAsTheFullParserOrLeavesTheLineToIt) {
  const testing::TempFolder place;
  // Of these four paths, floppy and other become folders, file becomes a plain file, and missing
  // is never made. The rows depend on that: a missing folder is accepted for --data and --drive,
  // but a plain file in the same position is an error.
  const std::string floppy = (place / "floppy").string();
  const std::string other = (place / "other").string();
  const std::string file = (place / "cards.txt").string();
  const std::string missing = (place / "missing").string();
  std::filesystem::create_directories(floppy);
  std::filesystem::create_directories(other);
  // The unnamed stream is closed at the end of this statement, so the file is on disk before
  // either parser looks at it.
  std::ofstream(file) << "not a folder";
  const std::map<std::string, std::string> home{{"HOME", "/home/agent"}};
  // One row of the table. Its variables are the whole environment that both parsers see, not
  // additions to the process's own.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> variables;
    bool answered;  // the light reading must answer this one itself
  };
  // Several rows sit on either side of a limit. A timeout of 0 or 86400 is answered, while -1 and
  // 86401 are left to the full parser. Drive letters count in either case, so "B=" followed by
  // "b=" is a repeated drive, although each alone would do.
  const Case cases[] = {
      // What a screen run is started with: read without the full parser.
      {{}, home, true},
      {{}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}, true},
      {{}, {{"CARDMINDER_DATA", "/c"}, {"CARDMINDER_PRINTER", "|lp -d desk"}}, true},
      {{}, {}, true},
      {{}, {{"HOME", "/h"}, {"CARDMINDER_PRINTER_ENCODING", "CP-437"}}, true},
      {{"--data", "/d"}, home, true},
      {{"--data=/d"}, {{"CARDMINDER_DATA", "/c"}}, true},
      {{"--data", missing}, home, true},
      {{"--drive", "b=" + floppy, "--drive=D=" + other, "--drive", "C=" + missing}, home, true},
      {{"--printer", "|lp", "--printer-encoding", "utf-8", "--printer-timeout", "0"}, home, true},
      {{"--printer=/dev/null", "--printer-encoding=cp437", "--printer-timeout=86400"}, home, true},
      {{"--keys", "script.keys", "--clock", "03-07-1988 10:20:30", "--data", "/d"}, home, true},
      {{"--clock=12-31-1999 23:59:59"}, home, true},
      // Errors, each left to the full parser and its words.
      {{"--data"}, home, false},
      {{"--data", ""}, home, false},
      {{"--data="}, home, false},
      {{"--data", file}, home, false},
      {{"--drive", "E=/x"}, home, false},
      {{"--drive", "A"}, home, false},
      {{"--drive", "AB=/x"}, home, false},
      {{"--drive", "A="}, home, false},
      {{"--drive", "B=" + file}, home, false},
      {{"--drive", "B=" + floppy, "--drive", "b=" + floppy}, home, false},
      {{"--clock", "13-01-2000 00:00:00"}, home, false},
      {{"--clock", "01-01-2000", "00:00:00"}, home, false},
      {{"--keys"}, home, false},
      {{"--printer", "|"}, home, false},
      {{}, {{"HOME", "/h"}, {"CARDMINDER_PRINTER", "|"}}, false},
      {{}, {{"HOME", "/h"}, {"CARDMINDER_PRINTER_ENCODING", "latin1"}}, false},
      {{"--printer-encoding", "ebcdic"}, home, false},
      {{"--printer-timeout", "86401"}, home, false},
      {{"--printer-timeout", "-1"}, home, false},
      {{"--data", "--keys", "k"}, home, false},
      {{"--data", "/d", "--data", "/e"}, home, false},
      {{"--frobnicate"}, home, false},
      {{"--printr", "|lp"}, home, false},
      {{"stray"}, home, false},
      {{"--data", "export"}, home, false},
      // Whatever else the full parser reads: help, version, commands.
      {{"--help"}, home, false},
      {{"--data", "/d", "--help"}, home, false},
      {{"--version"}, home, false},
      {{"--keys", "-"}, home, false},
      {{"--data", "/d", "export", "A:LEADS"}, home, false},
      {{"find", "Smith"}, home, false},
      {{"--", "--data"}, home, false},
  };
  // Both parsers get the same arguments and the same environment function, so any difference in
  // their results comes from the parsing itself.
  for (const Case& c : cases) {
    const std::string label = joined(c.args);
    const Environment environment = environmentOf(c.variables);
    const std::optional<OptionsResult> quick = parseScreenRunOptions(c.args, environment);
    const OptionsResult full = parseOptions(c.args, environment);
    // An EXPECT, so a row answered or declined wrongly is reported and the rows after it still
    // run.
    EXPECT_EQ(quick.has_value(), c.answered) << label;
    // A declined line holds no result to compare, and reading through the empty optional would be
    // undefined.
    if (!quick) continue;
    // Both optionals must hold options before they are dereferenced below. This also catches a
    // light reading that accepts a line the full parser refuses; the full parser's error text is
    // then printed with the label.
    ASSERT_TRUE(full.options.has_value()) << label << full.err;
    ASSERT_TRUE(quick->options.has_value()) << label;
    expectSameOptions(*quick->options, *full.options, label);
    EXPECT_EQ(quick->exitStatus, full.exitStatus) << label;
    EXPECT_EQ(quick->out, full.out) << label;
    EXPECT_EQ(quick->err, full.err) << label;
  }
}

}  // namespace
}  // namespace cardminder
