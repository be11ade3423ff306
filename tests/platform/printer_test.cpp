// The host printers: a file that print runs are appended to, a command each run is piped
// to, and the printer faults that end the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/printer.h"
#include "core/program_end.h"
#include "support/fatal_message.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  static std::string contents(const fs::path& path) { return testing::TempFolder::contents(path); }

  testing::TempFolder folder_;
};

TEST_F(PrinterTest, FileTargetAppendsEveryRun) {
  const fs::path path = folder_ / "printer.prn";
  {
    std::ofstream(path) << "old\r\n";
  }
  const auto printer = makePrinter(path.string());
  printer->write("one\r\n");
  printer->endRun();
  printer->write("\x0ctwo\r\n");
  printer->endRun();
  EXPECT_EQ(contents(path), "old\r\none\r\n\x0ctwo\r\n");
}

TEST_F(PrinterTest, PipeTargetSendsEachRunToTheCommand) {
  const fs::path out = folder_ / "piped";
  const auto printer = makePrinter("|cat >> '" + out.string() + "'");
  printer->write("first ");
  printer->write("run\r\n");
  printer->endRun();
  EXPECT_EQ(contents(out), "first run\r\n");
  printer->write("second\r\n");
  printer->endRun();
  EXPECT_EQ(contents(out), "first run\r\nsecond\r\n");
}

TEST_F(PrinterTest, RunThatSendsNothingStartsNoCommand) {
  const fs::path started = folder_ / "started";
  const auto printer = makePrinter("|touch '" + started.string() + "'; cat > /dev/null");
  printer->endRun();
  EXPECT_FALSE(fs::exists(started));
  printer->write("x");
  printer->endRun();
  EXPECT_TRUE(fs::exists(started));
}

TEST_F(PrinterTest, FileTargetHoldsTheRunOnceItEnds) {
  const fs::path path = folder_ / "printer.prn";
  const auto printer = makePrinter(path.string());
  printer->write("sheet\r\n");
  printer->endRun();
  EXPECT_EQ(contents(path), "sheet\r\n") << "flushed at the run's end, while the printer lives on";
}

TEST_F(PrinterTest, FaultsEndTheProgramWithThePrinterMessages) {
  EXPECT_EQ(fatalMessage([&] { makePrinter((folder_.path() / "no" / "such" / "folder").string())->write("x"); }), "Device Timeout");
  EXPECT_EQ(fatalMessage([&] {
              const auto printer = makePrinter("|exit 3");
              printer->write("x");
              printer->endRun();
            }),
            "Device Fault");
  // The shell cannot find or cannot run the command: the printer never answered.
  for (const std::string& command : {std::string("|no-such-printer-command-here"), "|" + (folder_ / "not-runnable").string()}) {
    std::ofstream(folder_ / "not-runnable") << "data, not a program\n";
    EXPECT_EQ(fatalMessage([&] {
                const auto printer = makePrinter(command);
                printer->write("x");
                printer->endRun();
              }),
              "Device Timeout")
        << command;
  }
  // A command that stops reading before the run's end did not print it, whatever it exits with.
  EXPECT_EQ(fatalMessage([&] {
              const auto printer = makePrinter("|exec 0<&-; sleep 0.1");
              printer->write(std::string(1 << 20, 'x'));
              printer->endRun();
            }),
            "Device Fault");
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(fatalMessage([&] {
                const auto printer = makePrinter("/dev/full");
                printer->write("x");
                printer->endRun();
              }),
              "Out of Paper");
  }
}

}  // namespace
}  // namespace cardminder
