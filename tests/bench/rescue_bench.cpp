// The rescue of a full store on a real terminal: 59 cards loaded with F6 and a 60th typed
// in, every field 255 characters, then SIGTERM; the time from the signal until the
// terminal is given back (the alternate screen left) and until the program has exited.
// Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/card_file.h"
#include "support/pty_session.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::string_view F1 = "\x1bOP";
constexpr std::string_view F6 = "\x1b[17~";
constexpr std::string_view LeaveAlternateScreen = "\x1b[?1049l";

// Drive A as each run starts: a catalog naming FULL and FULL.REC with 59 full cards.
void prepareDriveA(const fs::path& drive) {
  fs::remove_all(drive);
  fs::create_directories(drive);
  std::vector<ProspectCard> cards = fullCards();
  cards.pop_back();
  testing::TempFolder::write(drive / "index.key", padded("FULL\r\n"));
  testing::TempFolder::write(drive / "FULL.REC", cardFileBytes(storeOf(cards)));
}

// Up to the main menu, the store loaded and the 60th card typed in; the screen that did
// not come, or nothing.
std::string fillTheStore(PtySession& session) {
  if (!session.walkToMainMenu()) return "the main menu";
  std::size_t from = session.output().size();
  session.send(F6);
  session.readFor(200ms);
  session.send("A\r");
  if (!session.readUntil("FULL", from)) return "the catalog of drive A";
  session.readFor(100ms);
  from = session.output().size();
  session.send("FULL\r");
  if (!session.readUntil("Use keys F1 through F8", from)) return "the main menu after the load";
  from = session.output().size();
  session.send(F1);
  if (!session.readUntil("NAME", from)) return "the add screen";
  // One field at a time, reading what the program echoes, so neither side waits on a full
  // terminal buffer.
  for (int field = 0; field < FieldCount; ++field) {
    std::string text(255, static_cast<char>('a' + field));
    text.replace(0, 2, "99");
    session.send(text + "\r");
    session.readFor(30ms);
  }
  session.readFor(500ms);  // the screen redraws only what changed: no text to wait for
  return "";
}

void rescueOfAFullStore(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("cardminder-bench-rescue-" + std::to_string(getpid()));
  fs::remove_all(data);
  std::size_t rescueBytes = 0;
  double exitSeconds = 0;
  for (auto _ : state) {
    prepareDriveA(data / "A");
    PtySession session = PtySession::program({"--data", data.string()});
    if (const std::string missing = fillTheStore(session); !missing.empty()) {
      state.SkipWithError(("the store could not be filled: no " + missing).c_str());
      break;
    }
    const std::size_t from = session.output().size();
    const auto start = Clock::now();
    kill(session.pid(), SIGTERM);
    const bool restored = session.readUntil(LeaveAlternateScreen, from, 10s);
    const auto terminalBack = Clock::now();
    const std::optional<int> status = session.waitForExit(10s);
    const auto exited = Clock::now();
    CardStore rescued;
    initialiseStore(rescued);
    std::ifstream file(data / "A" / "RESCUE01.REC", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rescueBytes = bytes.size();
    if (!bytes.empty()) readCardFileBytes(rescued, bytes);
    if (!restored || status != 128 + SIGTERM || rescued.recordCount() != MaxCardsLimit) {
      state.SkipWithError("no rescue of 60 cards, or no terminal given back");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(terminalBack - start).count());
    exitSeconds += std::chrono::duration<double>(exited - start).count();
  }
  state.counters["ms_signal_to_exit"] =
      benchmark::Counter(exitSeconds * 1000.0 / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
  state.counters["rescue_file_bytes"] = static_cast<double>(rescueBytes);
  fs::remove_all(data);
}
BENCHMARK(rescueOfAFullStore)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
