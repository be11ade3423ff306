// Printer targets through the built program: each print run is one job of a piped
// command, whose own output stays off the screen; printer faults end the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/print_runs.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(PrinterTarget, EachPrintRunIsOneJobOfThePipedCommand) {
  const TempFolder temp;
  writeCardsFolder(temp / "data", someCards());
  fs::create_directories(temp / "jobs");
  const std::string keys = std::string(LoadCards) + PrintSheets + PrintLabels + ScanToPrinter;
  // Each job goes to its own numbered file; the command's chatter must not reach the screen.
  const std::string command = "|n=$(ls '" + (temp / "jobs").string() + "' | wc -l); cat > '" +
                              (temp / "jobs").string() + "'/job$n; echo request id is 1; echo warning >&2";
  const ProgramRun piped = printRun(temp / "data", keys, command);
  ASSERT_EQ(piped.status, 3) << piped.err;

  // The same runs one at a time to a file give what each job must hold.
  std::vector<std::string> expected;
  for (const char* run : {PrintSheets, PrintLabels, ScanToPrinter}) {
    const fs::path file = temp / ("file" + std::to_string(expected.size()));
    printRun(temp / "data", std::string(LoadCards) + run, file.string());
    expected.push_back(TempFolder::contents(file));
    ASSERT_FALSE(expected.back().empty());
  }
  std::vector<std::string> jobs;
  for (int n = 0; fs::exists(temp / "jobs" / ("job" + std::to_string(n))); ++n) {
    jobs.push_back(TempFolder::contents(temp / "jobs" / ("job" + std::to_string(n))));
  }
  EXPECT_EQ(jobs, expected);

  const fs::path all = temp / "all.prn";
  const ProgramRun filed = printRun(temp / "data", keys, all.string());
  EXPECT_EQ(piped.out, filed.out) << "the screens are the same whatever the printer target";
  EXPECT_EQ(piped.err, filed.err);
  EXPECT_EQ(TempFolder::contents(all), expected[0] + expected[1] + expected[2]);
}

TEST(PrinterTarget, PrintOutsOfAnEmptyStoreStartNoJob) {
  const TempFolder temp;
  const fs::path started = temp / "started";
  const ProgramRun run = printRun(temp / "data", std::string(PrintSheets) + PrintLabels, "|touch '" + started.string() + "'");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_FALSE(fs::exists(started));
}

TEST(PrinterTarget, FaultsEndTheProgramWithTheirMessage) {
  const TempFolder temp;
  std::ofstream(temp / "not-a-program") << "text\n";
  const struct Case {
    std::string target;
    const char* message;
  } cases[] = {
      {(temp / "no-such-folder" / "printer.prn").string(), "Device Timeout"},
      {"|no-such-printer-command-here", "Device Timeout"},
      {"|" + (temp / "not-a-program").string(), "Device Timeout"},
      {"|cat > /dev/null; exit 3", "Device Fault"},
      {"/dev/full", "Out of Paper"},
  };
  for (const Case& c : cases) {
    if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
    // The quick scan's printer run always sends its form-feed line, even for an empty store.
    const ProgramRun run = printRun(temp / "data", ScanToPrinter, c.target);
    EXPECT_EQ(run.status, 1) << c.target;
    EXPECT_TRUE(run.err.starts_with(std::string(c.message) + " at address ")) << c.target << ": " << run.err;
    EXPECT_NE(run.out.find(std::string(c.message) + " at address "), std::string::npos) << "on the screen too";
  }
}

}  // namespace
}  // namespace cardminder
