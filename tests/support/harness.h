// A whole program on the scripted terminal with drives and printer in memory: scenario
// tests run screens from a step with a key script and read back screen, store and files.
#pragma once

#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/end_of_run.h"
#include "app/step_table.h"
#include "core/program_end.h"
#include "screens/main_menu.h"
#include "support/console_fixture.h"
#include "support/memory_drives.h"

namespace cardminder::testing {

// `HostClockType` stands behind the program's clock, as in BasicConsoleFixture.
template <class HostClockType = FixedClock>
class BasicHarness {
 public:
  // `keys` in the key-file notation; the clock stands still at `start` except for {Wait N}.
  explicit BasicHarness(std::string_view keys = "", const std::string& start = "03-07-1988 10:20:30")
      : console_(keys, start), program{console_.console, drives, {}, {}, {}} {
    initialiseStore(program.store);
  }

  // Runs steps from `first` until `until` is the next step to run (it is not run), or until
  // the program ends. Gives how the program ended, or nothing when `until` was reached.
  std::optional<ProgramEnd> run(Step first, std::optional<Step> until = std::nullopt) {
    return runProgram(program, first, until, &stepsRun);
  }

  // The end path the program takes after its step loop, with drive A of the in-memory
  // drives as the rescue place and `fallback` and `temporary` as the host folders behind it. Gives the exit
  // status; what went to standard error is in `errText`.
  int finish(const ProgramEnd& end, const std::filesystem::path& fallback = "/nonexistent-rescue-folder",
             const std::filesystem::path& temporary = "/nonexistent-temporary-folder") {
    const RescueSite site{drives,
                          [](char drive, const std::string& name) { return std::string(1, drive) + "/" + name; },
                          fallback, temporary};
    std::ostringstream err;
    const int status = endOfRun(
        program, end, site, [] {}, err);
    errText = err.str();
    return status;
  }

  // The function keys as the main menu leaves them when it hands control on.
  void setStandardSoftKeys() {
    for (int n = 1; n <= 10; ++n) console().setSoftKey(n, StandardSoftKeys[static_cast<std::size_t>(n - 1)]);
  }

  // The fault screen on the screen as it stands: the message in front of " at address "
  // and the reason on the row below (trailing blanks cut), joined by a blank with the row
  // below that where the reason runs on to it; nothing when no row shows one.
  struct ShownFault {
    std::string message;
    std::string reason;
  };
  std::optional<ShownFault> shownFault() const {
    for (int r = 1; r < 25; ++r) {
      const std::string line = trimmed(r);
      if (const std::size_t at = line.find(" at address "); at != std::string::npos) {
        std::string reason = trimmed(r + 1);
        if (r + 2 <= 25 && !trimmed(r + 2).empty() && !trimmed(r + 2).starts_with("Hit ENTER"))
          reason += " " + trimmed(r + 2);
        return ShownFault{line.substr(0, at), reason};
      }
    }
    return std::nullopt;
  }

  void type(std::string_view keys) { console_.type(keys); }
  std::string row(int r) const { return console_.row(r); }
  std::string text(int r, int c, std::size_t length) const { return console_.text(r, c, length); }
  std::string trimmed(int r) const { return console_.trimmed(r); }
  std::uint8_t attrAt(int r, int c) const { return console_.console.screen().at(r, c).attr; }
  // What {Screen} and {Attrs} wrote.
  std::string output() const { return console_.out.str(); }
  int beeps() const { return console_.terminal.beeps(); }
  Console& console() { return console_.console; }
  MemoryPrinter& printer() { return console_.printer; }
  HostClockType& host() { return console_.host; }

 private:
  BasicConsoleFixture<HostClockType> console_;

 public:
  MemoryDrives drives;
  Program program;
  int stepsRun = 0;
  std::string errText;
};

using Harness = BasicHarness<>;

}  // namespace cardminder::testing
