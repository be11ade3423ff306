// The fault screen and the one-line notices that wait for Enter.
#include "screens/host_fault.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/fault_rows.h"
#include "core/screen.h"

namespace cardminder {
namespace {

// A row never reaches the screen's last column, so that none runs on into the next row.
constexpr std::size_t RowWidth = ScreenColumns - 1;
// The reason takes its row and the one below; the wait for Enter comes after them.
constexpr std::size_t ReasonRows = 2;
// The faults kept for standard error; a run that meets more counts the rest.
constexpr std::size_t FaultsKept = 20;

// Each row cut to its width, then the wait for Enter.
template <typename Rows>
void rowsThenWait(Console& console, const Rows& rows) {
  for (const std::string_view row : rows) {
    console.printItems({row.substr(0, RowWidth)}, Ending::LineEnd);
  }
  waitForEnter(console, "Hit ENTER to Continue");
}

void keepForTheEnd(Program::FaultsShown& shown, std::string words) {
  if (std::find(shown.words.begin(), shown.words.end(), words) != shown.words.end()) return;
  if (shown.words.size() < FaultsKept) {
    shown.words.push_back(std::move(words));
  } else {
    ++shown.more;
  }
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
  const std::string words = faultHeadline(fault);
  keepForTheEnd(program.faultsShown, faultInFull(fault));
  std::vector<std::string> rows = faultReasonRows(fault, RowWidth, ReasonRows);
  rows.insert(rows.begin(), words);
  rowsThenWait(console, rows);
  return Step::MainMenu;
}

void showNotice(Console& console, std::string_view notice) {
  rowsThenWait(console, std::initializer_list<std::string_view>{notice});
}

}  // namespace cardminder
