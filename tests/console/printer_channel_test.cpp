// The printer channel on its own, in front of a printer in memory: its column, its line
// ends and the line end it writes by itself after 80 characters, across calls.
#include "console/printer_channel.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/console_fixture.h"

namespace cardminder {
namespace {

using testing::MemoryPrinter;

// The arguments of one call to line(). A case lists several so that they run in order on one
// channel, which carries the column from call to call.
struct Line {
  std::vector<PrintItem> items;
  Ending ending;
};

TEST(PrinterChannelAlone, ColumnAndLineEndsFollowTheBytesSent) {
  const std::string row(80, 'r');
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::string bytes;
    // The column after the last call. In the fit case 75 characters and the 6 of "-1234 " would
    // make 81, so the number moves whole to a new line. In the first zone case "abc" ends at 3, 11
    // blanks fill up to 14, and "d" with 13 blanks ends at 28.
    int column;
  } cases[] = {
      {"80 characters end the line by themselves, then the list's own line end",
       {{{row}, Ending::LineEnd}},
       row + "\r\n\r\n",
       0},
      {"80 characters without an ending leave the column at 0", {{{row}, Ending::Stay}}, row + "\r\n", 0},
      {"control characters take no column", {{{"\x0c\x1b" + row}, Ending::Stay}}, "\x0c\x1b" + row + "\r\n", 0},
      {"the column runs on over calls", {{{"abc"}, Ending::Stay}, {{"de"}, Ending::Stay}}, "abcde", 5},
      {"the 80-character rule counts across calls",
       {{{std::string(79, 'a')}, Ending::Stay}, {{"b"}, Ending::Stay}, {{"c"}, Ending::Stay}},
       std::string(79, 'a') + "b\r\nc",
       1},
      {"the fit test uses the printer column",
       {{{std::string(75, 'a')}, Ending::Stay}, {{PrintItem::num(-1234)}, Ending::LineEnd}},
       std::string(75, 'a') + "\r\n-1234 \r\n",
       0},
      {"zones from the printer column",
       {{{"ab"}, Ending::Stay}, {{PrintItem("c").zone(), PrintItem("d").zone()}, Ending::LineEnd}},
       "abc" + std::string(11, ' ') + "d" + std::string(13, ' '),
       28},
      {"a zone separator from column 57 ends the line",
       {{{std::string(56, 'z'), PrintItem("").zone(), "next"}, Ending::Stay}},
       std::string(56, 'z') + "\r\nnext",
       4},
  };
  for (const Case& c : cases) {
    MemoryPrinter printer;
    PrinterChannel channel(printer);
    for (const Line& line : c.lines) channel.line(line.items, line.ending);
    EXPECT_EQ(printer.bytes, c.bytes) << c.what;
    EXPECT_EQ(channel.column(), c.column) << c.what;
  }
}

TEST(PrinterChannelAlone, EachCallIsOneWriteAndAnEmptyOneTouchesNoPrinter) {
  MemoryPrinter printer;
  PrinterChannel channel(printer);
  // No items and no line end make no bytes, so the printer must not be written to at all.
  channel.line({}, Ending::Stay);
  EXPECT_EQ(printer.writes, 0) << "a printer that cannot be opened must not fail on nothing to print";
  // The 100 characters pass the automatic line end at 80, and a zone and a number follow, so the
  // one write has to gather all items and both kinds of line end.
  const std::vector<PrintItem> items = {std::string(100, 'x'), PrintItem("y").zone(), PrintItem::num(3)};
  channel.line(items, Ending::LineEnd);
  EXPECT_EQ(printer.writes, 1);
}

TEST(PrinterChannelAlone, HeldLinesGoOutInOneWriteByTheSameRules) {
  MemoryPrinter printer;
  PrinterChannel channel(printer);
  channel.hold();
  channel.line({{std::string(79, 'a')}}, Ending::Stay);
  // 79 and 2 characters would make 81, so "bc" goes whole to a new line. The fit test has to count
  // the held text, though none of it has reached the printer.
  channel.line({{"bc"}}, Ending::LineEnd);
  channel.line({{"\x0c"}}, Ending::LineEnd);
  EXPECT_EQ(printer.writes, 0) << "nothing goes out while the lines are held";
  EXPECT_EQ(channel.column(), 0);
  channel.sendHeld();
  EXPECT_EQ(printer.written, std::vector<std::string>{std::string(79, 'a') + "\r\nbc\r\n\x0c\r\n"});
  channel.line({{"next"}}, Ending::Stay);
  EXPECT_EQ(printer.writes, 2) << "lines go out as they come again";

  channel.hold();
  channel.line({{"dropped"}}, Ending::LineEnd);
  // "dropped" must be missing from the job below, while "next", sent before this hold, stays in
  // it.
  channel.dropHeld();
  channel.hold();
  channel.line({{"kept"}}, Ending::Stay);
  channel.endRun();
  // A job joins all writes of the run. "kept" follows "next" without a line end because "next" was
  // sent with Ending::Stay.
  EXPECT_EQ(printer.jobs, std::vector<std::string>{std::string(79, 'a') + "\r\nbc\r\n\x0c\r\nnextkept"})
      << "the end of the run sends what is held";
}

TEST(PrinterChannelAlone, ToACommandTheLineEndAfterTheRunsLastFormFeedIsNotSent) {
  const std::string ff = "\x0c";
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::string toCommand;  // the job a printer command gets; a port or a file gets every byte
    std::string toPort;
  } cases[] = {
      {"the run's last line is a form feed",
       {{{"card"}, Ending::LineEnd}, {{ff}, Ending::LineEnd}},
       "card\r\n\x0c",
       "card\r\n\x0c\r\n"},
      {"a form feed inside the run keeps its line end",
       {{{ff}, Ending::LineEnd}, {{"next page"}, Ending::LineEnd}, {{ff}, Ending::LineEnd}},
       "\x0c\r\nnext page\r\n\x0c",
       "\x0c\r\nnext page\r\n\x0c\r\n"},
      {"an empty line after the form feed still goes out",
       {{{ff}, Ending::LineEnd}, {{}, Ending::LineEnd}},
       "\x0c\r\n\r\n",
       "\x0c\r\n\r\n"},
      {"a run that ends without a form feed keeps its last line end",
       {{{"label"}, Ending::LineEnd}},
       "label\r\n",
       "label\r\n"},
  };
  for (const Case& c : cases) {
    for (const bool command : {true, false}) {
      MemoryPrinter printer;
      printer.command = command;
      PrinterChannel channel(printer);
      for (const Line& line : c.lines) channel.line(line.items, line.ending);
      // Only here is it certain that a form feed was the run's last line: any later line, even an
      // empty one, would need the line end after it. So the choice between sending and leaving out
      // that line end falls at the end of the run.
      channel.endRun();
      // The next run starts afresh: nothing held back from the last one reaches it.
      channel.line({{"second run"}}, Ending::LineEnd);
      channel.endRun();
      // The second job must hold its own line alone; a line end left over from the first run would
      // show up at its front.
      const std::vector<std::string> jobs = {command ? c.toCommand : c.toPort, "second run\r\n"};
      EXPECT_EQ(printer.jobs, jobs) << c.what << (command ? " (a command)" : " (a port)");
      EXPECT_EQ(channel.column(), 0) << c.what;
    }
  }
}

TEST(PrinterChannelAlone, TheRunEndsAtThePrinterAndTheColumnStays) {
  MemoryPrinter printer;
  PrinterChannel channel(printer);
  channel.line({{"abc"}}, Ending::Stay);
  channel.endRun();
  EXPECT_EQ(printer.runsEnded, 1);
  EXPECT_EQ(channel.column(), 3);
  // The printer's bytes run on over both runs, so "d" lands right behind "abc" with no line end
  // put in by endRun.
  channel.line({{"d"}}, Ending::LineEnd);
  EXPECT_EQ(printer.bytes, "abcd\r\n");
}

}  // namespace
}  // namespace cardminder
