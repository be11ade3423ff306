// What a real terminal shows while the program waits on the host: the printing and the
// scanning screens while the printer command has not read a byte yet, the delete's working
// screen while another program holds the drive. Keys typed meanwhile are read afterwards
// in the grouping they were typed in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/processes.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

namespace fs = std::filesystem;

// A printer command that reads nothing until the test has seen the screen it waits for
// (the file `seen` appears), or gives up after half a minute; it then writes down whether
// the screen had been seen before it read the first byte.
class SlowPrinter {
 public:
  std::string target() const {
    const std::string dir = folder_.path().string();
    return "|sh -c 'i=0; while [ ! -e " + dir +
           "/seen ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; "
           "if [ -e " +
           dir + "/seen ]; then echo seen; else echo unseen; fi > " + dir +
           "/verdict.tmp; "
           "mv " +
           dir + "/verdict.tmp " + dir + "/verdict; cat > " + dir + "/out.prn'";
  }
  void screenSeen() const { testing::TempFolder::write(folder_ / "seen", ""); }
  // Whether the screen was up before the command read its first byte, once it has read.
  bool seenBeforeReading(VtermSession& session) const {
    session.waitUntil([&] { return fs::exists(folder_ / "verdict"); });
    return testing::TempFolder::contents(folder_ / "verdict") == "seen\n";
  }
  std::string printed() const { return testing::TempFolder::contents(folder_ / "out.prn"); }

 private:
  testing::TempFolder folder_;
};

void press(VtermSession& session, int functionKey) {
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(functionKey)));
}

// Puts the four cards of the print-out case on drive A and loads them.
void loadFourCards(VtermSession& session) {
  const fs::path drive = fs::path(session.dataFolder()) / "data" / "A";
  const fs::path fixture = fs::path(CARDMINDER_CASES) / "print_out_sheets_four_cards" / "before" / "A";
  for (const char* name : {"FOUR.REC", "index.key"}) {
    fs::copy_file(fixture / name, drive / name, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(loadCardFile(session, 'A', "FOUR")) << session.allRows();
}

TEST(HostWaitsTerminal, PrintingScreenIsUpBeforeThePrinterReads) {
  SlowPrinter printer;
  VtermSession session({"--printer", printer.target()});
  ASSERT_TRUE(reachMainMenu(session));
  loadFourCards(session);
  press(session, 4);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("PRINT-OUT  MENU"); }));
  press(session, 1);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Adjust your paper to the top of form"); }));
  session.send("\r");
  const bool shown = session.waitForText(12, 30, "P R I N T I N G . . .");
  if (shown) printer.screenSeen();
  EXPECT_TRUE(shown) << session.allRows();
  EXPECT_TRUE(printer.seenBeforeReading(session));
  EXPECT_TRUE(session.waitUntil([&] { return session.screenContains("MAIN MENU"); })) << session.allRows();
  EXPECT_NE(printer.printed().find("ADAMS, RUTH"), std::string::npos);
}

// Keys typed while the quick scan feeds a printer that is not reading yet, and what the
// entry after the scan makes of them.
struct TypeAheadCase {
  const char* name;
  std::vector<std::string> writes;  // each one write of the terminal, a moment apart
  bool backAtMainMenu;              // F1's soft text ends the entry and leaves the scan
  const char* entry;                // else what the entry holds
};

const TypeAheadCase TypeAheadCases[] = {
    {"Esc typed apart from 1 is Esc, then 1", {"ab", "\033", "1"}, false, "1"},
    {"Esc and 1 in one write are Alt-1, F1", {"\0331"}, true, ""},
};

TEST(HostWaitsTerminal, ScanningFrameIsUpAndKeysTypedMeanwhileKeepTheirGrouping) {
  for (const TypeAheadCase& c : TypeAheadCases) {
    SCOPED_TRACE(c.name);
    SlowPrinter printer;
    VtermSession session({"--printer", printer.target()});
    ASSERT_TRUE(reachMainMenu(session));
    press(session, 3);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("F2 - SCAN RECORDS ONTO PRINTER"); }))
        << session.allRows();
    press(session, 2);
    const bool shown = session.waitForText(11, 30, "S C A N N I N G . . .");
    for (const std::string& write : c.writes) {
      session.send(write);
      session.pump(300ms);
    }
    if (shown) printer.screenSeen();
    EXPECT_TRUE(shown) << session.allRows();
    EXPECT_TRUE(printer.seenBeforeReading(session));
    if (c.backAtMainMenu) {
      EXPECT_TRUE(reachMainMenu(session)) << session.allRows();
      continue;
    }
    const std::string prompt = "PRESS <--' TO RETURN TO MAIN MENU? ";
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains(prompt + c.entry); })) << session.allRows();
    session.pump(100ms);
    EXPECT_TRUE(session.screenContains(prompt + c.entry + " ")) << session.allRows();
  }
}

TEST(HostWaitsTerminal, CtrlCEndsTheWaitForAPrinterCommandAsABreakAndEndsTheCommand) {
  // The command takes the run and then never ends; the timeout is far away, so only the
  // Break can end the wait.
  const testing::TempFolder folder;
  const fs::path pid = folder / "pid";
  VtermSession session({"--printer-timeout", "3600", "--printer",
                        "|cat >/dev/null; echo $$ > '" + pid.string() + ".tmp'; mv '" + pid.string() + ".tmp' '" +
                            pid.string() + "'; exec sleep 3600"});
  ASSERT_TRUE(reachMainMenu(session));
  press(session, 3);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("F2 - SCAN RECORDS ONTO PRINTER"); }))
      << session.allRows();
  press(session, 2);
  ASSERT_TRUE(session.waitUntil([&] { return fs::exists(pid); })) << session.allRows();
  session.send("\x03");
  EXPECT_EQ(session.waitForExit(), 130) << session.allRows();
  EXPECT_TRUE(testing::processGoneSoon(std::stoi(testing::TempFolder::contents(pid))))
      << "the printer command is ended with the program";
}

// A FIFO as the printer port, opened for reading by the test before the program prints:
// it holds one page, far less than a print run, and its reader takes `bytes` every tenth
// of a second (none: the printer is stalled) on a thread of its own.
class FifoPrinter {
 public:
  explicit FifoPrinter(std::size_t bytes) {
    ::mkfifo(path().c_str(), 0600);
    read_ = ::open(path().c_str(), O_RDONLY | O_NONBLOCK);
    ::fcntl(read_, F_SETPIPE_SZ, 4096);
    if (bytes == 0) return;
    thread_ = std::thread([this, bytes] {
      std::string buffer(bytes, '\0');
      while (!stop_) {
        if (const ssize_t got = ::read(read_, buffer.data(), bytes); got > 0) taken_ += static_cast<std::size_t>(got);
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  ~FifoPrinter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(read_);
  }
  FifoPrinter(const FifoPrinter&) = delete;
  FifoPrinter& operator=(const FifoPrinter&) = delete;
  fs::path path() const { return folder_ / "port"; }
  bool opened() const { return read_ >= 0; }
  // The bytes the printer holds, not yet taken by its reader.
  int held() const {
    int bytes = 0;
    return ::ioctl(read_, FIONREAD, &bytes) == 0 ? bytes : 0;
  }
  std::size_t taken() const { return taken_; }

 private:
  testing::TempFolder folder_;
  int read_ = -1;
  std::atomic<bool> stop_ = false;
  std::atomic<std::size_t> taken_ = 0;
  std::thread thread_;
};

// Drive A holds BIG, 58 cards of sixteen 255-character fields: card sheets of about 250 kB.
void putBigCardFile(VtermSession& session) {
  const fs::path drive = fs::path(session.dataFolder()) / "data" / "A";
  const auto padded = [](std::string bytes) {
    bytes += '\x1a';
    return bytes + std::string((128 - bytes.size() % 128) % 128, '\0');
  };
  std::string cards;
  for (int card = 0; card < 58; ++card) {
    for (int field = 0; field < 16; ++field)
      cards += std::string(255, static_cast<char>('A' + (card + field) % 26)) + "\r\n";
  }
  cards += "ZZZ\r\n";
  for (int field = 2; field <= 16; ++field) cards += "\r\n";
  testing::TempFolder::write(drive / "BIG.REC", padded(cards));
  testing::TempFolder::write(drive / "index.key", padded("BIG\r\n"));
}

TEST(HostWaitsTerminal, CtrlCEndsAPrintRunThatAFifoStallsOrTricklesAsABreakWithTheCardsKept) {
  const struct Case {
    const char* what;
    std::size_t bytesATenth;
  } cases[] = {{"a reader that takes nothing", 0}, {"a reader that trickles", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FifoPrinter printer(c.bytesATenth);
    ASSERT_TRUE(printer.opened());
    // The timeout is far away: only the Break can end the wait.
    VtermSession session({"--printer-timeout", "3600", "--printer", printer.path().string()});
    ASSERT_TRUE(reachMainMenu(session));
    putBigCardFile(session);
    press(session, 6);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which Drive has your Data Disk"); }));
    session.send("A\r");
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which file to Load"); }));
    session.send("BIG\r");
    ASSERT_TRUE(
        session.waitUntil([&] { return session.screenContains("BIG") && session.screenContains("MAIN MENU"); }));
    // A card added since the load: the one the rescue must keep.
    press(session, 1);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("NAME"); }));
    session.send("NEWCARD\r");
    for (int field = 2; field <= 16; ++field) session.send("\r");
    session.send("\r");
    ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
    press(session, 4);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("PRINT-OUT  MENU"); }));
    press(session, 1);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Adjust your paper to the top of form"); }));
    session.send("\r");
    ASSERT_TRUE(session.waitForText(12, 30, "P R I N T I N G . . .")) << session.allRows();
    // The port is full, and its reader, if any, has taken more than it holds: the program
    // is waiting on it.
    ASSERT_TRUE(session.waitUntil([&] { return printer.held() > 0 && printer.taken() >= c.bytesATenth * 10; }));
    session.send("\x03");
    EXPECT_EQ(session.waitForExit(), 130) << session.allRows();
    const fs::path rescue = fs::path(session.dataFolder()) / "data" / "A" / "RESCUE01.REC";
    EXPECT_NE(testing::TempFolder::contents(rescue).find("NEWCARD\r\n"), std::string::npos) << "the cards are kept";
    EXPECT_NE(session.output().find("*Break*"), std::string::npos);
  }
}

TEST(HostWaitsTerminal, WhatAPrinterCommandLeftRunningEndsWithTheProgramHoweverItEnds) {
  const struct Case {
    const char* what;
    std::function<void(VtermSession&)> end;
    int status;
  } cases[] = {
      {"the end through F5",
       [](VtermSession& session) {
         press(session, 5);
         ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("QUIT (Y/N)"); }));
         session.send("y\r");
         ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Thankyou for using CARDMINDER"); }));
         session.send("x");
       },
       0},
      {"a request to stop", [](VtermSession& session) { ::kill(session.pid(), SIGTERM); }, 128 + SIGTERM},
      {"a hang-up", [](VtermSession& session) { session.hangUp(); }, 128 + SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempFolder folder;
    const fs::path pid = folder / "pid";
    // The command's shell ends with its run; what it started in the background runs on.
    VtermSession session({"--printer", "|(sleep 600 & echo $! > '" + pid.string() + ".tmp'; mv '" + pid.string() +
                                           ".tmp' '" + pid.string() + "'); cat >/dev/null"});
    ASSERT_TRUE(reachMainMenu(session));
    press(session, 3);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("F2 - SCAN RECORDS ONTO PRINTER"); }));
    press(session, 2);
    ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("PRESS <--' TO RETURN TO MAIN MENU"); }))
        << session.allRows();
    ASSERT_TRUE(session.waitUntil([&] { return fs::exists(pid); }));
    const pid_t leftOver = std::stoi(testing::TempFolder::contents(pid));
    session.send("\r");
    ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
    EXPECT_TRUE(testing::processRunning(leftOver)) << "the run's end leaves it be";
    c.end(session);
    EXPECT_EQ(session.waitForExit(), c.status) << session.allRows();
    EXPECT_TRUE(testing::processGoneSoon(leftOver)) << "the program's end ends what is left of the command's group";
  }
}

TEST(HostWaitsTerminal, DeletesWorkingScreenIsUpWhileTheDriveIsHeld) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  loadFourCards(session);
  press(session, 2);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which item number to search on ?"); }))
      << session.allRows();
  session.send("1\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Type in the text you wish to search for:"); }));
  session.send("ADAMS\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("ADAMS, RUTH"); })) << session.allRows();
  press(session, 4);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Do you really want to DELETE"); }));
  // Another program holds drive A, as a Save of its own would.
  const fs::path drive = fs::path(session.dataFolder()) / "data" / "A";
  const int held = ::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  session.send("Y\r");
  EXPECT_TRUE(session.waitUntil([&] {
    return session.shows(11, 30, "S O R T I N G   F I L E") && session.shows(15, 28, "This may take a few moments");
  })) << session.allRows();
  EXPECT_FALSE(session.screenContains("Hit ENTER to Continue")) << "the delete waits for the drive";
  ::close(held);
  EXPECT_TRUE(session.waitUntil([&] { return session.screenContains("Hit ENTER to Continue"); })) << session.allRows();
}

}  // namespace
}  // namespace cardminder::e2e
