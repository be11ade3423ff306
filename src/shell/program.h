// One running program: the console, the drives, the card store, the settings and the
// search state, passed to every screen as one context so a test can make a fresh one.
#pragma once

#include <string>

#include "shell/card_store.h"
#include "shell/console.h"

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
// to run next instead of calling it, and runProgram runs steps until the program ends.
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
};

using StepProcedure = Step (*)(Program&);

// Runs steps from `first` until a ProgramEnd is thrown (it is not caught here).
[[noreturn]] void runProgram(Program& program, Step first);
// The procedure behind a step; operations not built yet lead back to the menu.
StepProcedure stepProcedure(Step step);

}  // namespace cardminder
