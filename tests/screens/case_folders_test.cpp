// Runs every screen case folder under tests/screens through the built program and compares
// what it shows, prints and leaves on the drives with what the folder expects.
//
// A case folder holds:
//   keys         the key file, in the scripted-run notation (line ends in it are ignored)
//   screen       the whole standard output: every {Screen} / {Attrs} dump and the closing one
//   status       the exit status (optional; 3, the key file ran out, when absent)
//   args         more command-line options, one a line (optional); {DATA} is the data folder
//   before/      the data folder before the run (optional; without it the data folder is
//                empty and the program makes drives A to D with empty catalogs)
//   after/       files the data folder must hold afterwards, byte for byte (optional)
//   printer.prn  the printer bytes the run must send (optional; checked when present)
//   stderr       the standard error (optional; checked when present)
// The clock stands at 03-07-1988 10:20:30 unless args gives --clock.
// CARDMINDER_UPDATE_CASES=1 writes what the program did into screen, status, printer.prn
// and stderr instead of comparing: read them against what the screen must show before keeping them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::splitLines;
using testing::TempFolder;

const fs::path CasesFolder = CARDMINDER_CASES;

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(CasesFolder)) {
    if (entry.is_directory() && fs::exists(entry.path() / "keys")) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The lines that differ, each named by its dump and row, expected above actual.
std::string screenDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = splitLines(expected);
  const std::vector<std::string> got = splitLines(actual);
  std::ostringstream diff;
  const std::size_t count = std::max(want.size(), got.size());
  int shown = 0;
  for (std::size_t i = 0; i < count && shown < 40; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w != nullptr && g != nullptr && *w == *g) continue;
    ++shown;
    diff << "dump " << i / 25 + 1 << ", row " << i % 25 + 1 << ":\n";
    diff << "  expected |" << (w != nullptr ? *w : std::string("(no line)")) << "|\n";
    diff << "  actual   |" << (g != nullptr ? *g : std::string("(no line)")) << "|\n";
  }
  if (want.size() != got.size()) diff << want.size() << " lines expected, " << got.size() << " written\n";
  return diff.str();
}

std::string printable(const std::string& bytes) {
  std::ostringstream out;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out << "\\n\n";
    } else if (c < 32 || c >= 127) {
      out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    } else {
      out << c;
    }
  }
  return out.str();
}

class ScreenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenCase, ShowsPrintsAndKeepsWhatTheFolderSays) {
  const fs::path folder = CasesFolder / GetParam();
  const TempFolder temp;
  const fs::path data = temp / "data";
  const fs::path printer = temp / "printer.prn";
  // Without before/, an empty data folder, which the program fills with drives A to D (a
  // folder it had to make itself would be said on standard error).
  if (fs::exists(folder / "before")) {
    fs::copy(folder / "before", data, fs::copy_options::recursive);
  } else {
    fs::create_directories(data);
  }

  std::vector<std::string> args = {"--keys",        (folder / "keys").string(), "--data", data.string(), "--printer",
                                   printer.string()};
  bool clockGiven = false;
  if (fs::exists(folder / "args")) {
    for (std::string line : splitLines(TempFolder::contents(folder / "args"))) {
      if (line.empty()) continue;
      replaceAll(line, "{DATA}", data.string());
      clockGiven = clockGiven || line == "--clock";
      args.push_back(line);
    }
  }
  if (!clockGiven) args.insert(args.end(), {"--clock", "03-07-1988 10:20:30"});

  const testing::ProgramRun run = testing::runCardminder(args);
  const std::string printed = fs::exists(printer) ? TempFolder::contents(printer) : std::string();

  if (std::getenv("CARDMINDER_UPDATE_CASES") != nullptr) {
    TempFolder::write(folder / "screen", run.out);
    if (run.status != 3) TempFolder::write(folder / "status", std::to_string(run.status) + "\n");
    if (!printed.empty()) TempFolder::write(folder / "printer.prn", printed);
    if (!run.err.empty() || fs::exists(folder / "stderr")) TempFolder::write(folder / "stderr", run.err);
    GTEST_SKIP() << "written, not compared";
  }

  const int status = fs::exists(folder / "status") ? std::stoi(TempFolder::contents(folder / "status")) : 3;
  EXPECT_EQ(run.status, status) << run.err;
  if (fs::exists(folder / "screen")) {
    const std::string expected = TempFolder::contents(folder / "screen");
    EXPECT_TRUE(run.out == expected) << screenDiff(expected, run.out);
  }
  if (fs::exists(folder / "stderr")) {
    EXPECT_EQ(run.err, TempFolder::contents(folder / "stderr"));
  }
  if (fs::exists(folder / "printer.prn")) {
    const std::string expected = TempFolder::contents(folder / "printer.prn");
    EXPECT_TRUE(printed == expected) << "printer bytes, expected:\n"
                                     << printable(expected) << "\nactual:\n"
                                     << printable(printed);
  }
  if (fs::exists(folder / "after")) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "after")) {
      if (!entry.is_regular_file()) continue;
      const fs::path relative = fs::relative(entry.path(), folder / "after");
      ASSERT_TRUE(fs::exists(data / relative)) << relative << " is missing from the data folder";
      const std::string expected = TempFolder::contents(entry.path());
      const std::string actual = TempFolder::contents(data / relative);
      EXPECT_TRUE(actual == expected) << relative << ", expected:\n"
                                      << printable(expected) << "\nactual:\n"
                                      << printable(actual);
    }
  }
}

std::string caseTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Folders, ScreenCase, ::testing::ValuesIn(caseNames()), caseTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenCase);

}  // namespace
}  // namespace cardminder
