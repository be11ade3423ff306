// Building blocks for the storage tests: stores of named cards, catalog bytes as the
// system writes them, and the screens a scripted run wrote with {Screen}.
#pragma once

#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/card_store.h"
#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "support/text.h"

namespace cardminder {

// A card whose every field names the card and the field ("SMITH-field2").
inline ProspectCard cardNamed(const std::string& name) {
  ProspectCard card;
  for (int f = 0; f < FieldCount; ++f)
    card.fields[static_cast<std::size_t>(f)] = name + "-field" + std::to_string(f + 1);
  card.name() = name;
  return card;
}

// A full store's cards: 60, every field 255 characters, each card's NAME its own.
inline std::vector<ProspectCard> fullCards() {
  std::vector<ProspectCard> cards(MaxCardsLimit);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    for (int f = 0; f < FieldCount; ++f) {
      cards[i].fields[static_cast<std::size_t>(f)] = std::string(255, static_cast<char>('A' + (i + f) % 26));
    }
    cards[i].name().replace(0, 2, std::to_string(10 + i));
  }
  return cards;
}

// A store with the given cards in slots 0 upward and the end marker after them.
inline CardStore storeOf(const std::vector<ProspectCard>& cards) { return storeHolding(cards); }

// The cards of a card file on a drive, as Load reads them.
inline std::vector<ProspectCard> cardsOnDrive(Drives& drives, const std::string& path) {
  CardStore store;
  initialiseStore(store);
  readCardFile(drives, store, path);
  return storedCards(store);
}

// The NAMEs of the cards a card file's bytes hold, as Load reads them.
inline std::vector<std::string> cardNamesIn(const std::string& cardFile) {
  CardStore store;
  initialiseStore(store);
  readCardFileBytes(store, cardFile);
  std::vector<std::string> names;
  for (int i = 0; i < store.recordCount(); ++i) names.push_back(store.card(i).name());
  return names;
}

// Data as the system closes a file: the end mark, then padding to whole 128-byte blocks.
inline std::string padded(std::string data) {
  data.push_back('\x1a');
  data.append((128 - data.size() % 128) % 128, '\x1a');
  return data;
}

// The screens in a scripted run's output, each as 25 rows with their trailing blanks cut.
inline std::vector<std::vector<std::string>> screensIn(const std::string& output) {
  std::vector<std::vector<std::string>> screens;
  for (const std::string& line : testing::splitLines(output)) {
    if (screens.empty() || screens.back().size() == 25) screens.emplace_back();
    screens.back().push_back(testing::trimmedRight(line));
  }
  return screens;
}

// The fault screen in a scripted run's output: the message in front of " at address " on
// the first screen that shows one, and the reason on the row below; empty when none does.
struct ShownFaultRows {
  std::string message;
  std::string reason;  // the row below the message, trailing blanks cut
  std::string below;   // the row below that when the reason runs on to it, else empty
};
inline ShownFaultRows faultOn(const std::string& output) {
  const auto trimmed = [](std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  };
  for (const std::vector<std::string>& screen : screensIn(output)) {
    for (std::size_t r = 0; r + 1 < screen.size(); ++r) {
      if (const std::size_t at = screen[r].find(" at address "); at != std::string::npos) {
        std::string below = r + 2 < screen.size() ? trimmed(screen[r + 2]) : std::string();
        if (below.starts_with("Hit ENTER")) below.clear();
        return ShownFaultRows{screen[r].substr(0, at), trimmed(screen[r + 1]), below};
      }
    }
  }
  return {};
}

// A row of text pieces at the given columns, trailing blanks cut.
inline std::string rowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

// The same row as a {Screen} dump shows it: code page 437 glyphs as UTF-8.
inline std::string shown(std::initializer_list<std::pair<int, std::string>> pieces) {
  return cp437ToUtf8(rowOf(pieces));
}

}  // namespace cardminder
