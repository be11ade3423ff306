// What card entry and maintenance cost: a scripted run of the whole program that enters 60
// full cards (every field 255 characters) on drive A, searches for the last one and then
// deletes every card, each delete compacting through cmtemp.$$$ with its flushes; and the
// one compaction of a full store alone, on a drive and through a private host file.
// Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "core/card_file.h"
#include "core/clock.h"
#include "platform/host_drives.h"
#include "platform/scripted_terminal.h"
#include "screens/found_card.h"

#include "support/null_printer.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cardminder-bench-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Field f of card c: 255 characters that start with the card's own name.
std::string fieldText(int c, int f) {
  std::string text = "CARD" + std::to_string(100 + c) + "-" + std::to_string(f) + "-";
  text.resize(MaxTextLength, static_cast<char>('a' + (c + f) % 26));
  return text;
}

CardStore fullStore() {
  CardStore store;
  initialiseStore(store);
  for (int c = 0; c < MaxCardsLimit; ++c) {
    for (int f = 0; f < FieldCount; ++f) store.card(c).fields[static_cast<std::size_t>(f)] = fieldText(c, f + 1);
  }
  store.endAt(MaxCardsLimit);
  return store;
}

// The whole job as the agent would do it, from the command line of a scripted run.
void enterSearchAndDeleteSixtyCards(benchmark::State& state) {
  const std::filesystem::path folder = freshFolder("cards");
  const std::filesystem::path data = folder / "data";
  const std::filesystem::path keys = folder / "keys.txt";
  {
    // Starts by passing the title screen and the colour question where the program has
    // them (at the menu these keys are one more round trip); then loads an empty card
    // file from A, so every delete compacts through A:cmtemp.$$$.
    std::ostringstream k;
    k << "{Enter}n{F9}{F6}A{Enter}EMPTY{Enter}{F1}";
    for (int c = 0; c < MaxCardsLimit; ++c) {
      for (int f = 1; f <= FieldCount; ++f) k << fieldText(c, f) << "{Enter}";
    }
    k << "{Enter}{F2}1{Enter}" << fieldText(MaxCardsLimit - 1, 1) << "{Enter}{F4}y{Enter}{Enter}";
    // An empty search text finds the first card left.
    for (int c = 1; c < MaxCardsLimit; ++c) k << "1{Enter}{Enter}{F4}y{Enter}{Enter}";
    k << "0{Enter}";
    testing::TempFolder::write(keys, k.str());
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
    for (const char* drive : {"A", "B", "C", "D"}) std::filesystem::create_directories(data / drive);
    CardStore empty;
    initialiseStore(empty);
    testing::TempFolder::write(data / "A" / "EMPTY.REC", cardFileBytes(empty));
    testing::TempFolder::write(data / "A" / "index.key", appendedCatalogBytes("", "EMPTY"));
    for (const char* drive : {"B", "C", "D"}) testing::TempFolder::write(data / drive / "index.key", "");
    state.ResumeTiming();

    std::vector<std::string> args = {"cardminder",          "--keys", keys.string(), "--clock",
                                     "01-01-2000 00:00:00", "--data", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The closing screen and the note that the keys ran out are not wanted here.
    std::ostringstream discarded;
    std::streambuf* const out = std::cout.rdbuf(discarded.rdbuf());
    std::streambuf* const err = std::cerr.rdbuf(discarded.rdbuf());
    const auto start = Clock::now();
    const int status = runApplication(static_cast<int>(argv.size()), argv.data());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    // 3: the key file ran out at the main menu, as planned; every card must be gone.
    CardStore left;
    std::ifstream in(data / "A" / "cmtemp.$$$", std::ios::binary);
    readCardFileBytes(left, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (status != 3 || left.recordCount() != 0) {
      state.SkipWithError("the scripted run did not delete every card and end at the menu");
      break;
    }
  }
  state.counters["deletes"] = MaxCardsLimit;
  std::filesystem::remove_all(folder);
}
BENCHMARK(enterSearchAndDeleteSixtyCards)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One delete's compaction of a full store: the store written, flushed, renamed and read
// back. On drive A (cmtemp.$$$) when `state.range(0)` is 1, else through a private file.
void compactFullStore(benchmark::State& state) {
  const bool onDrive = state.range(0) == 1;
  const std::filesystem::path folder = freshFolder("compact");
  std::filesystem::create_directories(folder / "data" / "A");
  HostDrives drives(folder / "data", {});
  FixedClock host(0);
  ProgramClock clock(host);
  std::ostringstream out;
  ScriptedTerminal terminal({}, out, nullptr);
  testing::NullPrinter printer;
  Console console(terminal, clock, printer);
  Program program{console, drives, {}, {}, {}};
  program.app.dataDrive = onDrive ? std::optional<char>('A') : std::nullopt;
  const CardStore full = fullStore();
  for (auto _ : state) {
    state.PauseTiming();
    program.store = full;
    program.store.card(0) = ProspectCard{};  // the deleted card
    state.ResumeTiming();
    compactStore(program);
    benchmark::DoNotOptimize(program.store.recordCount());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(compactFullStore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
