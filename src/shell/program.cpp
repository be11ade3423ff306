// The step loop and the table of step procedures.
#include "shell/program.h"

#include "shell/main_menu.h"
#include "storage/load.h"
#include "storage/save.h"

namespace cardminder {
namespace {

// An operation that is not part of the program yet leads straight back to the menu.
Step notBuiltYet(Program&) { return Step::MainMenu; }

}  // namespace

StepProcedure stepProcedure(Step step) {
  switch (step) {
    case Step::MainMenuKeys1: return enterMainMenuKeys1;
    case Step::MainMenuKeys9: return enterMainMenuKeys9;
    case Step::MainMenu: return enterMainMenu;
    case Step::AddCards:
    case Step::SearchScreen:
    case Step::QuickScanMenu:
    case Step::PrintOutMenu:
    case Step::QuitConfirmation:
    case Step::UtilitiesMenu: return notBuiltYet;
    case Step::LoadCardFile: return loadCardFile;
    case Step::SaveCardFile: return saveCardFile;
  }
  return notBuiltYet;
}

void runProgram(Program& program, Step first) {
  Step step = first;
  for (;;) step = stepProcedure(step)(program);
}

}  // namespace cardminder
