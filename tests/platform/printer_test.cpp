// The host printers: a file that print runs are appended to, a command each run is piped
// to, the printer faults with their reasons, and the printer's encoding.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "core/program_end.h"
#include "platform/host_printers.h"
#include "support/fatal_message.h"
#include "support/processes.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;

// Drives printers made by makePrinter through one sequence: any number of writes, then endRun to
// close the run. What a target received is read back from files in folder_ or from the master side
// of a PortStandIn. Faults arrive as ProgramEnd exceptions, which faultOf turns into values, so
// that a test can go on and call endRun again to see that nothing was left open. Tests of a stall
// set the timeout to 1 second and send a megabyte, more than the target's buffer holds.
class PrinterTest : public ::testing::Test {
 protected:
  static std::string contents(const fs::path& path) { return testing::TempFolder::contents(path); }

  testing::TempFolder folder_;
};

TEST_F(PrinterTest, FileTargetAppendsEveryRun) {
  const fs::path path = folder_ / "printer.prn";
  // The file starts with a line of its own, so a printer that truncated it would fail the
  // comparison below.
  testing::TempFolder::write(path, "old\r\n");
  const auto printer = makePrinter(path.string());
  printer->write("one\r\n");
  printer->endRun();
  // The hex escape ends at the t, which is no hex digit: this is a form feed, then "two". A word
  // starting with a to f would be drawn into the escape.
  printer->write("\x0ctwo\r\n");
  printer->endRun();
  EXPECT_EQ(contents(path), "old\r\none\r\n\x0ctwo\r\n");
}

TEST_F(PrinterTest, PipeTargetSendsEachRunToTheCommand) {
  const fs::path out = folder_ / "piped";
  // The command appends, so the second run's cat adds to what the first one left. The quotes keep
  // the shell from splitting the path.
  const auto printer = makePrinter("|cat >> '" + out.string() + "'");
  printer->write("first ");
  printer->write("run\r\n");
  printer->endRun();
  // Reading the file at once works only because endRun waits for the command to finish.
  EXPECT_EQ(contents(out), "first run\r\n");
  printer->write("second\r\n");
  printer->endRun();
  EXPECT_EQ(contents(out), "first run\r\nsecond\r\n");
}

TEST_F(PrinterTest, RunThatSendsNothingStartsNoCommand) {
  const fs::path started = folder_ / "started";
  // The shell runs touch before anything reads input, so the file's existence records that the
  // command started. The cat then takes the input, so the command does not quit with bytes unread.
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
  EXPECT_EQ(fatalMessage([&] { makePrinter((folder_.path() / "no" / "such" / "folder").string())->write("x"); }),
            "Disk not Ready");
  EXPECT_EQ(fatalMessage([&] {
              const auto printer = makePrinter("|exit 3");
              printer->write("x");
              printer->endRun();
            }),
            "Device Fault");
  // The shell cannot find or cannot run the command: a command that failed.
  for (const std::string& command :
       {std::string("|no-such-printer-command-here"), "|" + (folder_ / "not-runnable").string()}) {
    testing::TempFolder::write(folder_ / "not-runnable", "data, not a program\n");
    EXPECT_EQ(fatalMessage([&] {
                const auto printer = makePrinter(command);
                printer->write("x");
                printer->endRun();
              }),
              "Device Fault")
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

// How a print run ended: the fault's message and reason, or nothing.
struct Fault {
  std::string message;
  std::string detail;
  bool nothingPrinted = false;  // the printer took nothing of the run
  bool operator==(const Fault&) const = default;
};

template <class Action>
std::optional<Fault> faultOf(Action&& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return Fault{end.kind == EndKind::Fatal ? end.message : "(not a fatal end)", end.detail(),
                 end.cause == FaultCause::NothingPrinted};
  }
  return std::nullopt;
}

TEST_F(PrinterTest, FaultsSayWhyAndLeaveNoJobOpen) {
  const std::string f = folder_.path().string();
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  const std::string aMegabyte(1 << 20, 'x');
  // A print system that refuses every job, as lp does with no default printer set up.
  testing::TempFolder::write(folder_ / "lp",
                             "#!/bin/sh\ncat >/dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1\n");
  fs::permissions(folder_ / "lp", fs::perms::owner_all);
  const std::string nothingQueued =
      " - nothing was queued; print to a file with --printer FILE, or set a default printer: lpoptions -d NAME";
  const struct Case {
    const char* what;
    std::string target;
    int timeout;
    std::string bytes;
    const char* message;
    std::string detail;  // "" when the case checks `detailHas` only
    std::string detailHas = {};
    bool nothingPrinted = false;
  } cases[] = {
      {"a file in a folder that is not there",
       f + "/no/such/p.prn",
       30,
       "x",
       "Disk not Ready",
       "printer " + f + "/no/such/p.prn: No such file or directory",
       {},
       true},
      {"a folder, not a file", f, 30, "x", "Device Fault", "printer " + f + ": Is a directory", {}, true},
      {"a FIFO that nothing reads: no wait",
       f + "/fifo",
       30,
       "x",
       "Device Timeout",
       "printer " + f + "/fifo: no program reads from this FIFO",
       {},
       true},
      {"a device that is full", "/dev/full", 30, "x", "Out of Paper", "printer /dev/full: No space left on device"},
      {"a command that fails and says why",
       "|cat >/dev/null; echo 'lp: looking for the printer' >&2; printf 'lp: The printer is not ready.\\r\\n\\n' >&2; "
       "exit 1",
       30, "x", "Device Fault", "lp: The printer is not ready."},
      {"its last line is cut to the screen row", "|cat >/dev/null; printf 'lp:%0100d\\n' 7 >&2; exit 2", 30, "x",
       "Device Fault", "lp:" + std::string(77, '0')},
      {"a command that fails without a word", "|cat >/dev/null; exit 1", 30, "x", "Device Fault",
       "printer |cat >/dev/null; exit 1: the command exited with status 1"},
      {"a command that is not there",
       "|no-such-printer-command-here",
       30,
       "x",
       "Device Fault",
       "sh: 1: no-such-printer-command-here: not found",
       {},
       true},
      {"a command that cannot be run", "|" + f + "/fifo", 30, "x", "Device Fault", "", "Permission denied", true},
      {"a print system that queues nothing",
       "|" + f + "/lp -o cpi=12",
       30,
       "x",
       "Device Fault",
       "printer |" + f + "/lp -o cpi=12: lp: Error - No default destination." + nothingQueued,
       {},
       true},
      {"a print system that fails without a word", "|" + f + "/lp -d x 2>/dev/null; exit 4", 30, "x", "Device Fault",
       "", "the print system refused the job (status 4)" + nothingQueued, true},
      {"a command that stops reading", "|exec 0<&-; sleep 0.1", 30, aMegabyte, "Device Fault",
       "printer |exec 0<&-; sleep 0.1: the command stopped reading before the end of the print run"},
      {"a command that never exits", "|cat >/dev/null; echo $$ >" + f + "/pid; exec sleep 60", 1, "x", "Device Timeout",
       "printer |cat >/dev/null; echo $$ >" + f +
           "/pid; exec sleep 60: the command did not end within 1 second after "
           "its print run was sent"},
      {"a command that never reads a run its pipe holds", "|echo $$ >" + f + "/pid; exec sleep 60", 1, "x",
       "Device Timeout",
       "printer |echo $$ >" + f +
           "/pid; exec sleep 60: the command did not end within 1 second after its print run was "
           "sent"},
      {"a command that never reads", "|echo $$ >" + f + "/pid; exec sleep 60", 1, aMegabyte, "Device Timeout",
       "printer |echo $$ >" + f + "/pid; exec sleep 60: took no input for 1 second"},
      {"a command that only talks on its standard error", "|exec yes chatter >&2", 1, aMegabyte, "Device Timeout",
       "printer |exec yes chatter >&2: took no input for 1 second"},
      // SIGTERM does not end it, nor the child it waits for: SIGKILL to the group does.
      {"a command that will not end", "|trap '' TERM; cat >/dev/null; sleep 60 & echo $! >" + f + "/pid; wait", 1, "x",
       "Device Timeout", "", "the command did not end within 1 second after its print run was sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
    fs::remove(folder_ / "pid");
    const auto printer = makePrinter(c.target, PrinterSettings{PrinterEncoding::ByTarget, c.timeout});
    const std::optional<Fault> fault = faultOf([&] {
      printer->write(c.bytes);
      printer->endRun();
    });
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->message, c.message);
    if (!c.detail.empty()) {
      EXPECT_EQ(fault->detail, c.detail);
    }
    EXPECT_NE(fault->detail.find(c.detailHas), std::string::npos) << fault->detail;
    EXPECT_EQ(fault->nothingPrinted, c.nothingPrinted) << "no count of what went out is said where nothing did";
    EXPECT_EQ(faultOf([&] { printer->endRun(); }), std::nullopt) << "the fault left no job open";
    // (A command ended before it could write its number is ended all the same.)
    if (const std::string written = fs::exists(folder_ / "pid") ? contents(folder_ / "pid") : ""; !written.empty()) {
      const pid_t pid = std::stoi(written);
      EXPECT_TRUE(testing::processGoneSoon(pid)) << "the command and what it started are ended";
    }
  }
}

TEST_F(PrinterTest, ACommandThatSaysMuchOnStandardErrorStillTakesTheWholeRun) {
  // It writes far more than a pipe holds on standard error before it reads its input.
  const fs::path out = folder_ / "out";
  // If the printer sent its input without draining standard error, both sides would block: the
  // command on a full error pipe, the printer on a full input pipe.
  const auto printer = makePrinter("|yes 'chatter chatter' | head -c 300000 >&2; cat > '" + out.string() + "'",
                                   PrinterSettings{PrinterEncoding::ByTarget, 5});
  const std::string run(1 << 20, 'p');
  EXPECT_EQ(faultOf([&] {
              printer->write(run);
              printer->endRun();
            }),
            std::nullopt);
  EXPECT_EQ(contents(out), run);
}

// A pseudo-terminal standing for a printer port: a character device, raw, so that the
// bytes read from its master side are the bytes the printer wrote.
class PortStandIn {
 public:
  // On a failed step it returns early and path_ stays empty, so tests assert on path() before
  // using the port. The destructor closes whatever was opened.
  PortStandIn() {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    // ptsname may return a static buffer that a later call overwrites, so the name is copied.
    path_ = ::ptsname(master_);
    // Held open for the object's life, so the printer's own close is not the last one on the port;
    // on Linux, reads from the master fail with EIO after the last close.
    side_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(side_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(side_, TCSANOW, &raw);
  }
  ~PortStandIn() {
    if (side_ >= 0) ::close(side_);
    if (master_ >= 0) ::close(master_);
  }
  // A copy would close the same two descriptors a second time.
  PortStandIn(const PortStandIn&) = delete;
  PortStandIn& operator=(const PortStandIn&) = delete;

  const std::string& path() const { return path_; }
  // Collects bytes until 200 ms pass without more. Reading removes them, so a second call returns
  // only what came later.
  std::string received() const {
    std::string bytes;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 200) == 1) {
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      // poll also returns 1 for a hangup, where read gives 0 or an error; without this the loop
      // would spin.
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int side_ = -1;
  std::string path_;
};

TEST_F(PrinterTest, TextIsUtf8ForCommandsAndFilesAndCodePage437ForADevice) {
  // é, ü and a line-drawing character, among control codes that pass as they are.
  const std::string cards = "Jos\x82 M\x81ller \xc4\x0c\x1b\x7f\r\n";
  // 0x82 is U+00E9 and becomes C3 A9, 0x81 is U+00FC and becomes C3 BC, and 0xC4 is U+2500 and
  // becomes E2 94 80. The form feed, ESC and DEL stay one byte each.
  const std::string utf8 = "Jos\xc3\xa9 M\xc3\xbcller \xe2\x94\x80\x0c\x1b\x7f\r\n";
  PortStandIn port;
  ASSERT_FALSE(port.path().empty());
  const fs::path file = folder_ / "printer.prn";
  const fs::path out = folder_ / "piped";
  const std::string command = "|cat >> '" + out.string() + "'";
  const struct Case {
    const char* what;
    std::string target;
    PrinterEncoding encoding;
    std::string expected;
  } cases[] = {
      {"a file", file.string(), PrinterEncoding::ByTarget, utf8},
      {"a file, code page 437 chosen", file.string(), PrinterEncoding::Cp437, cards},
      {"a command", command, PrinterEncoding::ByTarget, utf8},
      {"a command, code page 437 chosen", command, PrinterEncoding::Cp437, cards},
      {"a character device", port.path(), PrinterEncoding::ByTarget, cards},
      {"a character device, UTF-8 chosen", port.path(), PrinterEncoding::Utf8, utf8},
  };
  for (const Case& c : cases) {
    // Both targets append, so bytes from an earlier case would otherwise stand in front of this
    // one's.
    fs::remove(file);
    fs::remove(out);
    const auto printer = makePrinter(c.target, PrinterSettings{c.encoding, 30});
    // The first five bytes are J, o, s, 0x82 and a blank, so the run reaches the printer in two
    // pieces with converted characters in both.
    printer->write(cards.substr(0, 5));
    printer->write(cards.substr(5));
    printer->endRun();
    const std::string got = c.target == port.path() ? port.received() : contents(c.target == command ? out : file);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

TEST_F(PrinterTest, ATargetThatStopsTakingBytesIsADeviceTimeoutNamingTheWait) {
  PortStandIn port;  // its master side is never read: a printer off line with a full buffer
  ASSERT_FALSE(port.path().empty());
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets this open return though no writer is there yet. With a reading end held, the
  // printer can open the FIFO, and the fault comes from its filling up, not from a missing reader.
  const int stalledReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // opens, never reads
  ASSERT_GE(stalledReader, 0);
  const std::string run(1 << 20, 'x');
  for (const std::string& target : {port.path(), fifo.string()}) {
    SCOPED_TRACE(target);
    const auto printer = makePrinter(target, PrinterSettings{PrinterEncoding::ByTarget, 1});
    const std::optional<Fault> fault = faultOf([&] {
      printer->write(run);
      printer->endRun();
    });
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->message, "Device Timeout");
    EXPECT_EQ(fault->detail, "printer " + target + ": the port took no bytes for 1 second");
    // The printer outlives its fault, so a second endRun must find nothing to send and nothing to
    // wait for.
    EXPECT_EQ(faultOf([&] { printer->endRun(); }), std::nullopt) << "the fault left no run open";
  }
  ::close(stalledReader);
}

TEST_F(PrinterTest, APortInItsUsualTerminalModeGetsTheBytesAsWrittenAndKeepsItsModes) {
  PortStandIn port;
  ASSERT_FALSE(port.path().empty());
  // The modes a terminal device starts in: output processing adds a CR to every LF.
  const int side = ::open(port.path().c_str(), O_RDWR | O_NOCTTY);
  termios usual{};
  ASSERT_EQ(::tcgetattr(side, &usual), 0);
  usual.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(::tcsetattr(side, TCSANOW, &usual), 0);
  const auto printer = makePrinter(port.path());
  printer->write("NAME\r\n\x0c\r\n");
  printer->endRun();
  EXPECT_EQ(port.received(), "NAME\r\n\x0c\r\n");
  termios after{};
  // The printer object still exists here, so the modes must be restored by the end of the run and
  // not by its destructor. They belong to the terminal, so this separate descriptor sees them.
  ASSERT_EQ(::tcgetattr(side, &after), 0);
  EXPECT_EQ(after.c_oflag & (OPOST | ONLCR), tcflag_t{OPOST | ONLCR}) << "the port's own modes are back";
  ::close(side);
}

// The reading end of a FIFO that takes `chunk` bytes every `pause`, on a thread of its
// own, until every writer has closed it: a printer port that prints at a steady pace.
class SteadyFifoReader {
 public:
  SteadyFifoReader(const fs::path& fifo, std::size_t chunk, std::chrono::milliseconds pause) {
    read_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // Held open until the run is over, so that the reader sees the end only after it.
    holder_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    thread_ = std::thread([this, chunk, pause] {
      std::string buffer(chunk, '\0');
      for (;;) {
        std::size_t taken = 0;
        while (taken < chunk) {
          pollfd readable{read_, POLLIN, 0};
          ::poll(&readable, 1, 100);
          const ssize_t got = ::read(read_, buffer.data(), chunk - taken);
          if (got == 0) return;
          if (got < 0) continue;
          const std::lock_guard<std::mutex> lock(mutex_);
          received_.append(buffer.data(), static_cast<std::size_t>(got));
          taken += static_cast<std::size_t>(got);
        }
        std::this_thread::sleep_for(pause);
      }
    });
  }
  ~SteadyFifoReader() {
    finish();
    ::close(read_);
  }
  SteadyFifoReader(const SteadyFifoReader&) = delete;
  SteadyFifoReader& operator=(const SteadyFifoReader&) = delete;
  bool opened() const { return read_ >= 0 && holder_ >= 0; }
  // The run is over: what the FIFO received, once the reader has read to its end.
  std::string finish() {
    if (holder_ >= 0) ::close(holder_);
    holder_ = -1;
    if (thread_.joinable()) thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  int read_ = -1;
  int holder_ = -1;
  std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

TEST_F(PrinterTest, ATargetThatTakesARunSteadilyIsNotTimedOutUntilTheWholeRunsBound) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path out = folder_ / "out";
  const fs::path chunk = folder_ / "chunk";
  // A command that takes `bytes` at a time with a pause of `pause` after each.
  const auto steadyCommand = [&](int bytes, const char* pause) {
    return "|while :; do dd bs=" + std::to_string(bytes) + " count=1 status=none > '" + chunk.string() + "'; [ -s '" +
           chunk.string() + "' ] || exit 0; cat '" + chunk.string() + "' >> '" + out.string() + "'; sleep " + pause +
           "; done";
  };
  const struct Case {
    const char* what;
    std::string target;  // "" for the FIFO
    std::size_t chunk;
    std::chrono::milliseconds pause;
    int timeout;
    int runLimit;
    std::size_t bytes;
    std::string detail;  // "" when no fault may come
  } cases[] = {
      // 16 kB every quarter second: the run takes far longer than the 1 second timeout,
      // while no wait for the target to take more is as long.
      {"a FIFO drained steadily", "", 16384, std::chrono::milliseconds(250), 1, 60, 1 << 18, ""},
      {"a command that reads steadily", steadyCommand(16384, "0.25"), 16384, {}, 1, 60, 1 << 18, ""},
      // A trickle that renews the timeout for ever still meets the run's bound (set here
      // below the timeout, so that only the bound can end the run).
      {"a FIFO that trickles", "", 4096, std::chrono::milliseconds(100), 5, 2, 1 << 20,
       "printer " + fifo.string() + ": the print run was not done in 2 seconds"},
      {"a command that trickles",
       steadyCommand(4096, "0.1"),
       4096,
       {},
       5,
       2,
       1 << 20,
       "printer " + steadyCommand(4096, "0.1") + ": the print run was not done in 2 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out);
    std::optional<SteadyFifoReader> reader;
    if (c.target.empty()) {
      reader.emplace(fifo, c.chunk, c.pause);
      ASSERT_TRUE(reader->opened());
    }
    const auto printer = makePrinter(c.target.empty() ? fifo.string() : c.target,
                                     PrinterSettings{PrinterEncoding::ByTarget, c.timeout, c.runLimit});
    const std::string run(c.bytes, 's');
    const std::optional<Fault> fault = faultOf([&] {
      printer->write(run);
      printer->endRun();
    });
    const std::string printed = reader ? reader->finish() : contents(out);
    if (c.detail.empty()) {
      EXPECT_EQ(fault, std::nullopt);
      EXPECT_TRUE(printed == run) << printed.size() << " of " << run.size() << " bytes printed";
      continue;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->message, "Device Timeout");
    EXPECT_EQ(fault->detail, c.detail);
    EXPECT_FALSE(fault->nothingPrinted) << "the printer took part of the run";
  }
}

}  // namespace
}  // namespace cardminder
