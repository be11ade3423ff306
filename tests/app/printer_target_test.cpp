// Printer targets through the built program: each print run is one job of a piped
// command, whose own output stays off the screen; printer faults end the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/pty_session.h"

#include "support/menu_keys.h"
#include "support/print_runs.h"
#include "support/processes.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A pseudo-terminal standing for a printer port whose printer is off line: its master side
// is never read, so once its buffer is full the port takes no more bytes.
class StuckPort {
 public:
  StuckPort() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = ::ptsname(master_);
  }
  ~StuckPort() {
    if (master_ >= 0) ::close(master_);
  }
  StuckPort(const StuckPort&) = delete;
  StuckPort& operator=(const StuckPort&) = delete;
  const std::string& path() const { return path_; }
  // Bytes the port holds for its printer (never taken).
  int held() const {
    int bytes = 0;
    return ::ioctl(master_, FIONREAD, &bytes) == 0 ? bytes : 0;
  }

 private:
  int master_ = -1;
  std::string path_;
};

// A data folder of a card file two cards short of full, and keys that load it, add the card
// NEWCARD and start printing card sheets: far more bytes than a port or a pipe holds, with a
// card the rescue must keep.
void nearlyFullStoreToPrint(const TempFolder& temp) {
  std::vector<ProspectCard> cards = fullCards();
  cards.resize(cards.size() - 2);  // room for the card added and the next NAME
  writeCardsFolder(temp / "data", cards);
  TempFolder::write(temp / "keys", StartKeys + LoadCards + addCardKeys("NEWCARD") + PrintSheets);
}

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

  // The same runs one at a time to a file give what each job must hold, every byte, but
  // for the line end after a run's last form feed, which would start a blank sheet.
  std::vector<std::string> filedRuns;
  std::vector<std::string> expected;
  for (const char* run : {PrintSheets, PrintLabels, ScanToPrinter}) {
    const fs::path file = temp / ("file" + std::to_string(expected.size()));
    printRun(temp / "data", std::string(LoadCards) + run, file.string());
    filedRuns.push_back(TempFolder::contents(file));
    ASSERT_FALSE(filedRuns.back().empty());
    std::string job = filedRuns.back();
    if (job.ends_with("\x0c\r\n")) job.resize(job.size() - 2);
    expected.push_back(job);
  }
  ASSERT_TRUE(filedRuns[2].ends_with("\r\n\x0c\r\n")) << "the scan's run ends in its form-feed line";
  std::vector<std::string> jobs;
  for (int n = 0; fs::exists(temp / "jobs" / ("job" + std::to_string(n))); ++n) {
    jobs.push_back(TempFolder::contents(temp / "jobs" / ("job" + std::to_string(n))));
  }
  EXPECT_EQ(jobs, expected);

  const fs::path all = temp / "all.prn";
  const ProgramRun filed = printRun(temp / "data", keys, all.string());
  EXPECT_EQ(piped.out, filed.out) << "the screens are the same whatever the printer target";
  EXPECT_EQ(piped.err, filed.err);
  EXPECT_EQ(TempFolder::contents(all), filedRuns[0] + filedRuns[1] + filedRuns[2]);
}

TEST(PrinterTarget, TheDefaultPrinterFileIsNamedAtTheEndOfARunThatPrintedToIt) {
  const TempFolder temp;
  writeCardsFolder(temp / "data", someCards());
  const std::string file = (temp / "data" / "printer.prn").string();
  const std::string named = "cardminder: the print-outs were added to the end of " + file +
                            " (no --printer given): print that file with lp " + file +
                            ", or print straight to a printer with --printer '|lp'\n";
  const struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> printer;  // the printer options
    bool saysWhere;
  } cases[] = {
      {"two print runs to the default file", std::string(LoadCards) + PrintSheets + ScanToPrinter, {}, true},
      {"no print run", LoadCards, {}, false},
      {"a printer file chosen",
       std::string(LoadCards) + PrintSheets,
       {"--printer", (temp / "chosen.prn").string()},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--keys", "-", "--data", (temp / "data").string()};
    args.insert(args.end(), c.printer.begin(), c.printer.end());
    const ProgramRun run = runCardminder(args, "{Enter}n" + c.keys, [] { ::unsetenv("CARDMINDER_PRINTER"); });
    EXPECT_EQ(run.status, 3) << run.err;
    const std::size_t at = run.err.find(named);
    EXPECT_EQ(at != std::string::npos, c.saysWhere) << run.err;
    if (at != std::string::npos) {
      EXPECT_EQ(run.err.find(named, at + 1), std::string::npos) << "said once";
    }
  }
}

TEST(PrinterTarget, PrintOutsOfAnEmptyStoreStartNoJob) {
  const TempFolder temp;
  const fs::path started = temp / "started";
  const ProgramRun run =
      printRun(temp / "data", std::string(PrintSheets) + PrintLabels, "|touch '" + started.string() + "'");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_FALSE(fs::exists(started));
}

TEST(PrinterTarget, FaultsAreShownWithTheirMessageAndEndNothing) {
  const TempFolder temp;
  TempFolder::write(temp / "not-a-program", "text\n");
  const struct Case {
    std::string target;
    const char* message;
  } cases[] = {
      {(temp / "no-such-folder" / "printer.prn").string(), "Disk not Ready"},
      {temp.path().string(), "Device Fault"},  // a folder, not a file
      {"|no-such-printer-command-here", "Device Fault"},
      {"|" + (temp / "not-a-program").string(), "Device Fault"},
      {"|cat > /dev/null; exit 3", "Device Fault"},
      {"/dev/full", "Out of Paper"},
  };
  for (const Case& c : cases) {
    if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
    // The quick scan's printer run always sends its form-feed line, even for an empty store.
    // The fault comes at the first printer line; the screen is written while it waits.
    const ProgramRun run = printRun(temp / "data", "{F3}{F2}{Screen}", c.target);
    EXPECT_EQ(run.status, 3) << c.target << ": the program goes on until the keys run out";
    // Said once on standard error, after the terminal is given back.
    const std::string said = std::string("cardminder: ") + c.message + " at address ";
    EXPECT_NE(run.err.find(said), std::string::npos) << c.target << ": " << run.err;
    EXPECT_EQ(run.err.find(said, run.err.find(said) + 1), std::string::npos) << c.target << ": " << run.err;
    EXPECT_NE(run.out.find(std::string(c.message) + " at address "), std::string::npos) << "on the screen";
  }
}

TEST(PrinterTarget, AFaultSaysWhyAndHowManyThePrinterTook) {
  const TempFolder temp;
  writeCardsFolder(temp / "data", someCards());
  const std::string missing = (temp / "no-such-folder" / "p.prn").string();
  const struct Case {
    std::string keys;
    std::string target;
    std::vector<std::string> more;
    const char* message;
    std::string reason;  // the row below the message: why first, then the run and the device
    std::string below;   // the row below that, where the reason runs on
  } cases[] = {
      {PrintSheets,
       "/dev/full",
       {},
       "Out of Paper",
       "No space left on device - 0 of 4 card sheets were written to the port before it",
       "stopped taking them; printer /dev/full"},
      {PrintLabels,
       "|cat >/dev/null; echo 'sort: Error - out of room.' >&2; exit 1",
       {},
       "Device Fault",
       "sort: Error - out of room. - 4 of 4 labels were handed to the printer command",
       "before it failed"},
      // A file never opened took nothing: no count.
      {PrintSheets, missing, {}, "Disk not Ready", "No such file or directory - printer", missing},
      // The fault comes as the run ends, before the scan's return prompt: the command took
      // the run, and it is its end that did not come (the device is shortened in its middle).
      {"{F3}{F2}",
       "|cat >/dev/null; exec sleep 60",
       {"--printer-timeout", "1"},
       "Device Timeout",
       "the command did not end within 1 second after its print run was sent - 4 of 4",
       "cards were handed to the printer co...d; printer |cat >/dev/null; exec sleep 60"},
      // Nor is it a command that never read: its pipe holds the whole run.
      {"{F3}{F2}",
       "|exec sleep 60",
       {"--printer-timeout", "1"},
       "Device Timeout",
       "the command did not end within 1 second after its print run was sent - 4 of 4",
       "cards were handed to the printer co... before it failed; printer |exec sleep 60"},
  };
  for (const Case& c : cases) {
    if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
    const ProgramRun run = printRun(temp / "data", LoadCards + c.keys + "{Screen}", c.target, c.more);
    EXPECT_EQ(run.status, 3) << c.target << ": the program goes on until the keys run out";
    const ShownFaultRows shown = faultOn(run.out);
    EXPECT_EQ(shown.message, c.message) << run.out;
    EXPECT_EQ(shown.reason, c.reason);
    EXPECT_EQ(shown.below, c.below);
  }
}

TEST(PrinterTarget, ACommandThatNeverRanOrAPrintSystemThatQueuedNothingSaysSoWithItsOwnWords) {
  const TempFolder temp;
  writeCardsFolder(temp / "data", someCards());
  // A print system stands in as "lp" on the PATH: it refuses every job, as lp does with no
  // default printer set up.
  fs::create_directories(temp / "bin");
  TempFolder::write(temp / "bin" / "lp",
                    "#!/bin/sh\ncat >/dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1\n");
  fs::permissions(temp / "bin" / "lp", fs::perms::owner_all);
  const std::string path =
      (temp / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  const struct Case {
    std::string target;
    std::string words;  // all the reason rows say, from their start
  } cases[] = {
      {"|lp -o cpi=12",
       "lp: Error - No default destination. - nothing was queued; print to a file with --printer FILE, "
       "or set a default printer: lpoptions -d NAME"},
      {"|no-such-printer-command-here", "sh: 1: no-such-printer-command-here: not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const ProgramRun run = runCardminder({"--keys", "-", "--data", (temp / "data").string(), "--printer", c.target},
                                         std::string("{Enter}n") + LoadCards + PrintSheets + "{Screen}",
                                         [&path] { ::setenv("PATH", path.c_str(), 1); });
    const ShownFaultRows shown = faultOn(run.out);
    EXPECT_EQ(shown.message, "Device Fault") << run.out;
    const std::string both = shown.reason + " " + shown.below;
    EXPECT_TRUE(both.starts_with(c.words.substr(0, 60))) << both;
    EXPECT_EQ(both.find(" of 4 "), std::string::npos) << "no count of what went out: " << both;
    // Said in full on standard error at the end.
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
  }
}

TEST(PrinterTarget, AnEndSignalEndsTheWaitForAPrinterCommandAtOnce) {
  // The run is sent and its input closed; the command will not end by itself and the
  // program waits for ever: SIGTERM must end the program now, as that signal.
  const TempFolder temp;
  writeCardsFolder(temp / "data", someCards());
  TempFolder::write(temp / "keys", StartKeys + LoadCards + PrintSheets);
  const fs::path sent = temp / "sent";
  PtySession session =
      PtySession::program({"--keys", (temp / "keys").string(), "--data", (temp / "data").string(), "--printer-timeout",
                           "0", "--printer", "|cat >/dev/null; touch '" + sent.string() + "'; exec sleep 60"});
  for (int tries = 0; tries < 500 && !fs::exists(sent); ++tries) session.readFor(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(sent)) << session.output();
  session.readFor(std::chrono::milliseconds(100));
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(5)), 128 + SIGTERM) << session.output();
  EXPECT_EQ(session.output().find("Device"), std::string::npos) << session.output();
}

TEST(PrinterTarget, APortThatStopsTakingBytesIsADeviceTimeoutAndTheMenuComesBack) {
  StuckPort port;
  ASSERT_FALSE(port.path().empty());
  const TempFolder temp;
  writeCardsFolder(temp / "data", fullCards());  // far more card sheets than the port holds
  const ProgramRun run = printRun(temp / "data", std::string(LoadCards) + PrintSheets + "{Screen}{Enter}{Screen}",
                                  port.path(), {"--printer-timeout", "1"});
  EXPECT_EQ(run.status, 3) << run.err;
  const ShownFaultRows shown = faultOn(run.out);
  EXPECT_EQ(shown.message, "Device Timeout") << run.out;
  // The host's words first, then how many sheets the port took, on the row below where it
  // runs on.
  const std::string reason = shown.reason + " " + shown.below;
  const std::string words = "the port took no bytes for 1 second - ";
  ASSERT_TRUE(reason.starts_with(words)) << reason;
  const std::size_t of = reason.find(" of 60 card sheets were written to the port before it stopped taking them");
  ASSERT_NE(of, std::string::npos) << reason;
  EXPECT_LT(std::stoi(reason.substr(words.size(), of - words.size())), 60);
  EXPECT_GT(port.held(), 0);
  EXPECT_NE(run.out.rfind("MAIN MENU"), std::string::npos) << run.out;
  EXPECT_GT(run.out.rfind("MAIN MENU"), run.out.rfind(" at address ")) << "the menu is back after the fault";
}

TEST(PrinterTarget, AnEndSignalEndsTheWaitForAStuckPortAtOnceWithTheCardsKept) {
  StuckPort port;
  ASSERT_FALSE(port.path().empty());
  const TempFolder temp;
  nearlyFullStoreToPrint(temp);
  const fs::path rescue = temp / "data" / "A" / "RESCUE01.REC";
  // The timeout is far away: only the signal can end the wait.
  PtySession session = PtySession::program({"--keys", (temp / "keys").string(), "--data", (temp / "data").string(),
                                            "--printer-timeout", "3600", "--printer", port.path()});
  // The port fills, then holds still: the program waits for it to take more.
  int held = 0;
  for (int tries = 0; tries < 1000 && (held == 0 || held != port.held()); ++tries) {
    held = port.held();
    session.readFor(std::chrono::milliseconds(50));
  }
  ASSERT_GT(held, 0) << session.output();
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(5)), 128 + SIGTERM) << session.output();
  ASSERT_TRUE(fs::exists(rescue));
  EXPECT_NE(TempFolder::contents(rescue).find("NEWCARD\r\n"), std::string::npos);
}

TEST(PrinterTarget, ARequestToStopDuringAPrintRunEndsAsThatSignalWithTheCardsKeptFirst) {
  // Card sheets of a nearly full store fill the pipe long before a slow command reads
  // them, so the program waits in a write when the signal comes: it must end as asked,
  // not as a printer fault, and keep the card added since the load before it waits for
  // the command to finish.
  const TempFolder temp;
  nearlyFullStoreToPrint(temp);
  const fs::path started = temp / "started";
  const fs::path rescue = temp / "data" / "A" / "RESCUE01.REC";
  // A slow command that started a process of its own, and writes down its number.
  PtySession session =
      PtySession::program({"--keys", (temp / "keys").string(), "--data", (temp / "data").string(), "--clock",
                           "03-07-1988 10:20:30", "--printer",
                           "|sleep 60 & echo $! > '" + started.string() + ".tmp'; mv '" + started.string() + ".tmp' '" +
                               started.string() + "'; wait; cat >/dev/null"});
  for (int tries = 0; tries < 500 && !fs::exists(started); ++tries) session.readFor(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(started)) << session.output();
  session.readFor(std::chrono::milliseconds(100));  // the pipe is full by now
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  for (int tries = 0; tries < 200 && !fs::exists(rescue); ++tries) session.readFor(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(rescue)) << "the cards are kept while the printer command still runs";
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(10)), 128 + SIGTERM) << session.output();
  EXPECT_EQ(session.output().find("Device Fault"), std::string::npos) << session.output();
  EXPECT_NE(TempFolder::contents(rescue).find("NEWCARD\r\n"), std::string::npos);
  EXPECT_TRUE(processGoneSoon(std::stoi(TempFolder::contents(started)))) << "the printer command's group is ended";
}

}  // namespace
}  // namespace cardminder
