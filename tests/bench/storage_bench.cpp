// How long a full store (60 cards, every field 255 characters) takes to write as a card
// file and read back: in memory, and through the host drives with the flush to disk; and
// how long an append to a full catalog takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "platform/host_drives.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

CardStore fullStore() {
  CardStore store;
  initialiseStore(store);
  for (int i = 0; i < MaxCardsLimit; ++i) {
    for (std::string& field : store.card(i).fields) field = std::string(MaxTextLength, static_cast<char>('A' + i % 26));
  }
  store.endAt(MaxCardsLimit);
  return store;
}

void writeInMemory(benchmark::State& state) {
  const CardStore store = fullStore();
  for (auto _ : state) benchmark::DoNotOptimize(cardFileBytes(store));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cardFileBytes(store).size()));
}
BENCHMARK(writeInMemory);

void readInMemory(benchmark::State& state) {
  const std::string file = cardFileBytes(fullStore());
  CardStore store;
  for (auto _ : state) {
    readCardFileBytes(store, file);
    benchmark::DoNotOptimize(store.recordCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(readInMemory);

// Appending a name to a catalog that lists 60 names already: the append reads the catalog
// back to make sure the new name stands on its own.
void appendToAFullCatalog(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < MaxCardsLimit; ++i) names.push_back("NAME" + std::to_string(i));
  const std::string catalog = catalogBytes(names);
  for (auto _ : state) benchmark::DoNotOptimize(appendedCatalogBytes(catalog, "NEWNAME"));
}
BENCHMARK(appendToAFullCatalog);

// Save then load on a drive folder: temporary file, write, fsync, rename, folder fsync,
// then the whole file read back into the store.
void saveAndLoadOnHostDrive(benchmark::State& state) {
  const testing::TempFolder folder;
  const std::filesystem::path data = folder / "data";
  HostDrives drives(data, {});
  drives.prepare();
  const CardStore store = fullStore();
  CardStore loaded;
  for (auto _ : state) {
    writeCardFile(drives, store, "A:FULL.REC");
    readCardFile(drives, loaded, "A:FULL.REC");
    benchmark::DoNotOptimize(loaded.recordCount());
  }
}
BENCHMARK(saveAndLoadOnHostDrive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
