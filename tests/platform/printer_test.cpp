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

TEST_F(PrinterTest, FaultsEndTheProgramWithThePrinterMessages) {
  EXPECT_EQ(fatalMessage([&] { makePrinter((folder_.path() / "no" / "such" / "folder").string())->write("x"); }), "Device Timeout");
  EXPECT_EQ(fatalMessage([&] {
              const auto printer = makePrinter("|exit 3");
              printer->write("x");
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
