// A console on the scripted terminal, a standing clock and a printer in memory: the
// smallest whole console layer a test can drive with keys and read back.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "core/clock.h"
#include "core/clock_text.h"
#include "core/cp437.h"
#include "core/host/printer.h"
#include "core/program_end.h"
#include "platform/scripted_terminal.h"
#include "support/text.h"

namespace cardminder::testing {

class MemoryPrinter final : public Printer {
 public:
  void write(std::string_view data) override {
    ++writes;
    if (writes == failingWrite) fault();
    bytes += data;
    unfinished += data;
    written.emplace_back(data);
  }
  bool feedsACommand() const override { return command; }
  void abandonRun() override {}  // what the run sent stays to be looked at
  void endRun() override {
    ++runsEnded;
    if (failAtEnd && !unfinished.empty()) fault();
    closeJob();
  }
  std::string bytes;
  int writes = 0;
  int runsEnded = 0;
  std::vector<std::string> jobs;     // the bytes of each finished print run that sent any
  std::string unfinished;            // sent since the last end of a run
  std::vector<std::string> written;  // each write's bytes
  // A printer fault, as the host printers raise one: on this write (counting from 1, the
  // write's bytes not taken) or at the end of a run that sent something. Like theirs, it
  // leaves no job open.
  int failingWrite = 0;
  bool failAtEnd = false;
  bool command = false;                       // stands for a printer command rather than a port
  FaultCause faultCause = FaultCause::Other;  // NothingPrinted: the fault of a run the printer took nothing of
  static constexpr const char* FaultReason = "the printer in memory failed";

 private:
  void closeJob() {
    // A run that sent nothing gives no job, as a piped printer command is never started.
    if (!unfinished.empty()) jobs.push_back(std::move(unfinished));
    unfinished.clear();
  }
  [[noreturn]] void fault() {
    failAtEnd = false;
    failingWrite = 0;
    closeJob();
    hostFaultWith(FaultWords("Device Fault", faultCause), FaultReason);
  }
};

inline std::vector<ScriptEvent> scriptEvents(std::string_view keys) {
  KeyScript script = parseKeyScript(keys);
  EXPECT_EQ(script.error, "") << "in the key script " << keys;
  return script.events;
}

// `HostClockType` stands behind the program's clock: by default a clock that stands still;
// a test may give one of its own, made from the start time in hundredths of a second.
template <class HostClockType = FixedClock>
struct BasicConsoleFixture {
  explicit BasicConsoleFixture(std::string_view keys = "", const std::string& start = "03-07-1988 10:20:30")
      : host(*parseClockText(start)),
        clock(host),
        terminal(scriptEvents(keys), out, [this](int seconds) { clock.advanceSeconds(seconds); }),
        console(terminal, clock, printer) {}

  void type(std::string_view keys) { terminal.append(scriptEvents(keys)); }
  // Row r as UTF-8 glyphs, all 80 columns.
  std::string row(int r) const { return cp437ToUtf8(console.screen().rowBytes(r)); }
  // Row r from column c, `length` raw character codes.
  std::string text(int r, int c, std::size_t length) const {
    return console.screen().rowBytes(r).substr(static_cast<std::size_t>(c - 1), length);
  }
  // Row r with the blanks at its end cut off.
  std::string trimmed(int r) const { return trimmedRight(console.screen().rowBytes(r)); }

  HostClockType host;
  ProgramClock clock;
  std::ostringstream out;
  ScriptedTerminal terminal;
  MemoryPrinter printer;
  Console console;
};

using ConsoleFixture = BasicConsoleFixture<>;

}  // namespace cardminder::testing
