// For tests of the printer targets through the built program: a data folder whose drive A
// holds one card file, and the keys that load it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder::testing {

inline constexpr const char* LoadCards = "{F6}A{Enter}CARDS{Enter}";
inline constexpr const char* PrintSheets = "{F4}{F1}{Enter}";
inline constexpr const char* PrintLabels = "{F4}{F2}{Enter}";
inline constexpr const char* ScanToPrinter = "{F3}{F2}{Enter}";

// DATA/A with a catalog naming CARDS and CARDS.REC holding `cards`.
inline void writeCardsFolder(const std::filesystem::path& data, const std::vector<ProspectCard>& cards) {
  std::filesystem::create_directories(data / "A");
  TempFolder::write(data / "A" / "index.key", padded("CARDS\r\n"));
  TempFolder::write(data / "A" / "CARDS.REC", cardFileBytes(storeOf(cards)));
}

inline std::vector<ProspectCard> someCards() {
  std::vector<ProspectCard> cards = {cardNamed("ADAMS"), cardNamed("BAKER"), cardNamed("CRUZ"), cardNamed("DIAZ")};
  cards[1][CardField::City] = "";
  cards[1][CardField::Comments] = std::string(100, 'c');
  return cards;
}

// A scripted run on `data` with `keys` typed at the main menu (the title screen and the
// colour question answered first) and the printer `target`, with any `more` options.
inline ProgramRun printRun(const std::filesystem::path& data, const std::string& keys, const std::string& target,
                           const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--keys", "-",           "--clock",   "03-07-1988 10:20:30",
                                   "--data", data.string(), "--printer", target};
  args.insert(args.end(), more.begin(), more.end());
  return runCardminder(args, "{Enter}n" + keys);
}

}  // namespace cardminder::testing
