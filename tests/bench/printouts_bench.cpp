// How long the print-outs of a full store (60 cards, every field 255 characters) take:
// card sheets from the menu answer until the run is in the printer file, and the quick
// scan's fifteen pages through the scripted terminal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/step_table.h"
#include "console/console.h"
#include "core/clock.h"
#include "platform/host_drives.h"
#include "platform/host_printers.h"
#include "platform/scripted_terminal.h"
#include "screens/main_menu.h"
#include "screens/print_outs.h"
#include "screens/quick_scan.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;

// Throws away what the scripted terminal writes.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

fs::path benchFolder() {
  std::string pattern = (fs::temp_directory_path() / "cardminder-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void fillStore(CardStore& store) {
  initialiseStore(store);
  for (int i = 0; i < MaxCardsLimit; ++i) {
    for (std::string& field : store.card(i).fields) field = std::string(MaxTextLength, static_cast<char>('A' + i % 26));
  }
  store.endAt(MaxCardsLimit);
}

// Runs `procedure` with `keys` for every iteration on a fresh scripted terminal.
void runScreen(benchmark::State& state, Step (*procedure)(Program&), const std::string& keys, Printer& printer,
               const fs::path& data, const std::function<void()>& between = {}) {
  NullBuffer discard;
  std::ostream out(&discard);
  FixedClock host(0);
  ProgramClock clock(host);
  HostDrives drives(data, {});
  const std::vector<ScriptEvent> events = parseKeyScript(keys).events;
  for (auto _ : state) {
    ScriptedTerminal terminal(events, out, [](int) {});
    Console console(terminal, clock, printer);
    for (int n = 1; n <= 10; ++n) console.setSoftKey(n, StandardSoftKeys[static_cast<std::size_t>(n - 1)]);
    Program program{console, drives, {}, {}, {}};
    fillStore(program.store);
    benchmark::DoNotOptimize(procedure(program));
    if (between) {
      state.PauseTiming();
      between();
      state.ResumeTiming();
    }
  }
}

void cardSheetsToPrinterFile(benchmark::State& state) {
  const fs::path folder = benchFolder();
  const fs::path file = folder / "printer.prn";
  FilePrinter printer(file.string(), PrinterSettings{});
  std::uintmax_t bytes = 0;
  runScreen(state, printOutMenu, "{F1}{Enter}", printer, folder / "data", [&] {
    bytes = fs::file_size(file);
    fs::resize_file(file, 0);
  });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  fs::remove_all(folder);
}
BENCHMARK(cardSheetsToPrinterFile)->Unit(benchmark::kMillisecond);

void screenScanOfFifteenPages(benchmark::State& state) {
  const fs::path folder = benchFolder();
  FilePrinter printer((folder / "unused.prn").string(), PrinterSettings{});
  std::string keys = "{F1}";
  for (int page = 0; page < MaxCardsLimit / 4 + 1; ++page) keys += "{Enter}";
  runScreen(state, quickScanMenu, keys, printer, folder / "data");
  fs::remove_all(folder);
}
BENCHMARK(screenScanOfFifteenPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
