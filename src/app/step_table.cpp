// The step loop and the table of step procedures.
#include "app/step_table.h"

#include "screens/main_menu.h"
#include "screens/load.h"
#include "screens/print_one_card.h"
#include "screens/print_outs.h"
#include "screens/quick_scan.h"
#include "screens/save.h"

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
    case Step::QuitConfirmation:
    case Step::UtilitiesMenu:
    case Step::FoundCardMenu: return notBuiltYet;
    case Step::QuickScanMenu: return quickScanMenu;
    case Step::PrintOutMenu: return printOutMenu;
    case Step::PrintOneCard: return printOneCard;
    case Step::LoadCardFile: return loadCardFile;
    case Step::SaveCardFile: return saveCardFile;
  }
  return notBuiltYet;
}

std::optional<ProgramEnd> runProgram(Program& program, Step first, std::optional<Step> until, int* stepsRun) {
  Step step = first;
  try {
    for (;;) {
      step = stepProcedure(step)(program);
      if (stepsRun != nullptr) ++*stepsRun;
      if (until && step == *until) return std::nullopt;
    }
  } catch (const ProgramEnd& end) {
    return end;
  }
}

}  // namespace cardminder
