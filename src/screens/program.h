// One running program: the console, the drives, the card store, the settings and the
// search state, passed to every screen as one context so a test can make a fresh one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/card_store.h"
#include "core/host/drives.h"

namespace cardminder {

struct SearchState {
  std::string searchText;
  int nextScanSlot = 0;
  int foundSlot = 0;
};

struct Program {
  Console& console;
  Drives& drives;
  CardStore store;
  AppState app;
  SearchState search;
  // Cards were added, edited or deleted since the last load or save: an abnormal end then
  // rescues them.
  bool cardsChanged = false;
  // The card Add is typing, while it types it: its slot and how many of its fields (from
  // the NAME on) are in the store so far. A rescue keeps that card with those fields.
  struct CardInEntry {
    int slot = 0;
    int fieldsEntered = 0;
  };
  std::optional<CardInEntry> cardInEntry{};
  // The card file last loaded or saved, as it then stood on the disk: saving over it once
  // another program has changed it merges with what that program wrote, its cards as they
  // then stood being the base; saving over one that Load read fewer cards from than it
  // holds asks first (the cards left out would go).
  struct KnownCardFile {
    char drive = 'A';
    std::string name;
    FileStamp stamp;
    bool readWhole = true;
    std::vector<ProspectCard> cards{};
  };
  std::optional<KnownCardFile> knownCardFile{};
  // The whole words of the faults the fault screen showed, each once: its rows may have
  // shortened a path, so the end of the run says them again on standard error.
  struct FaultsShown {
    std::vector<std::string> words;
    int more = 0;  // faults past the ones kept
  };
  FaultsShown faultsShown{};
};

// The cards an abnormal end must keep: the store, with a card Add is typing counted in
// (its fields not typed yet empty) and the end marker after it.
CardStore cardsToKeep(const Program& program);

// The screens hand control to each other for good: each screen procedure returns the step
// to run next instead of calling it, and the step loop runs steps until the program ends.
enum class Step {
  TitleScreen,  // the start of the program
  MainMenuKeys1,
  MainMenuKeys9,
  MainMenu,
  AddCards,
  SearchScreen,
  NoMatchScreen,
  FoundCardScreen,
  FoundCardMenu,
  PrintOneCard,  // the found-card screen's F6
  QuickScanMenu,
  PrintOutMenu,
  QuitConfirmation,
  LoadCardFile,
  SaveCardFile,
  UtilitiesMenu,
};

using StepProcedure = Step (*)(Program&);

}  // namespace cardminder
