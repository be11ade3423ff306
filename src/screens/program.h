// One running program: the console, the drives, the card store, the settings and the
// search state, passed to every screen as one context so a test can make a fresh one.
#pragma once

#include <string>

#include "console/console.h"
#include "core/card_store.h"

namespace cardminder {

class Drives;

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
};

// The screens hand control to each other for good: each screen procedure returns the step
// to run next instead of calling it, and the step loop runs steps until the program ends.
enum class Step {
  MainMenuKeys1,  // enterMainMenuKeys1
  MainMenuKeys9,  // enterMainMenuKeys9
  MainMenu,       // enterMainMenu
  AddCards,
  SearchScreen,
  QuickScanMenu,
  PrintOutMenu,
  QuitConfirmation,
  LoadCardFile,
  SaveCardFile,
  UtilitiesMenu,
  PrintOneCard,   // printOneCard, the found-card screen's F6
  FoundCardMenu,  // foundCardMenu, the found-card screen's function menu
};

using StepProcedure = Step (*)(Program&);

}  // namespace cardminder
