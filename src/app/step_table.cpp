// The step loop and the table of step procedures.
#include "app/step_table.h"

#include <exception>
#include <new>

#include "app/disk_merge.h"
#include "platform/end_signals.h"
#include "screens/add_cards.h"
#include "screens/end.h"
#include "screens/found_card.h"
#include "screens/host_fault.h"
#include "screens/load.h"
#include "screens/main_menu.h"
#include "screens/print_one_card.h"
#include "screens/print_outs.h"
#include "screens/quick_scan.h"
#include "screens/save.h"
#include "screens/search.h"
#include "screens/title.h"
#include "screens/utilities.h"

namespace cardminder {
StepProcedure stepProcedure(Step step) {
  switch (step) {
    case Step::TitleScreen: return titleScreen;
    case Step::MainMenuKeys1: return enterMainMenuKeys1;
    case Step::MainMenuKeys9: return enterMainMenuKeys9;
    case Step::MainMenu: return enterMainMenu;
    case Step::AddCards: return addCards;
    case Step::SearchScreen: return searchScreen;
    case Step::NoMatchScreen: return noMatchScreen;
    case Step::FoundCardScreen: return showFoundCard;
    case Step::FoundCardMenu: return foundCardMenu;
    case Step::PrintOneCard: return printOneCard;
    case Step::QuickScanMenu: return quickScanMenu;
    case Step::PrintOutMenu: return printOutMenu;
    case Step::QuitConfirmation: return quitConfirmation;
    case Step::UtilitiesMenu: return utilitiesMenu;
    case Step::LoadCardFile: return loadCardFile;
    case Step::SaveCardFile: return [](Program& program) { return saveCardFile(program, mergeWithDisk); };
  }
  return enterMainMenu;  // not reached: every step has its procedure
}

std::optional<ProgramEnd> runProgram(Program& program, Step first, std::optional<Step> until, int* stepsRun) {
  Step step = first;
  for (;;) {
    try {
      endOnPendingSignal();
      try {
        step = stepProcedure(step)(program);
      } catch (const ProgramEnd& end) {
        // A disk or printer fault ends only the operation that met it: the operation has
        // left the cards as they were, the fault is shown, and the main menu comes back.
        if (!end.isHostFault()) throw;
        step = showHostFault(program, end);
      }
    } catch (const ProgramEnd& end) {
      return end;
    } catch (const std::bad_alloc&) {
      // Whatever escapes a screen ends through the one end path, which keeps the cards.
      return fatalEnd("Out of memory", "the host had no more memory for the program");
    } catch (const std::exception& failure) {
      return fatalEnd("Internal error", failure.what());
    }
    if (stepsRun != nullptr) ++*stepsRun;
    if (until && step == *until) return std::nullopt;
  }
}

}  // namespace cardminder
