// The fault screen and the one-line notices that wait for Enter.
#include "screens/host_fault.h"

#include <initializer_list>
#include <string>

#include "core/screen.h"

namespace cardminder {
namespace {

// Each row cut to the screen's width less one column, so that none runs on into the next
// row, then the wait for Enter.
void rowsThenWait(Console& console, std::initializer_list<std::string_view> rows) {
  for (const std::string_view row : rows) {
    console.printItems({row.substr(0, ScreenColumns - 1)}, Ending::LineEnd);
  }
  console.readNumber("Hit ENTER to Continue");
}

}  // namespace

Step showHostFault(Program& program, const ProgramEnd& fault) {
  Console& console = program.console;
  try {
    console.endPrintRun();
  } catch (const ProgramEnd& closing) {
    // The fault shown is the one that cut the run; closing it may fail as well.
    if (!closing.isHostFault()) throw;
  }
  console.printItems({""}, Ending::LineEnd);
  const std::string words = fault.message + " at address " + fault.location;
  rowsThenWait(console, {words, fault.detail});
  return Step::MainMenu;
}

void showNotice(Console& console, std::string_view notice) { rowsThenWait(console, {notice}); }

}  // namespace cardminder
