// The main menu screen, its idle loop with the running date and time, and the dispatch.
#include "screens/main_menu.h"

#include <string>

#include "core/number_text.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

// The nine blanks at the end carry the line from column 17 to 68, so reprinting it also clears
// columns 60 to 68, where the cursor waits and the answer starts.
constexpr std::string_view PromptLine = "Use keys F1 through F8 to select a function         ";
constexpr Position PromptAt{23, 17};

void drawMenuScreen(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(2, 34, 4, 47);
  console.printAt(3, 36, {"CARDMINDER"}, Ending::LineEnd);
  console.printItems({}, Ending::LineEnd);
  console.printItems({}, Ending::LineEnd);
  console.printAt(6, 21, {"The Realtor's Prospect Card Filing System"}, Ending::LineEnd);
  console.drawFrame(8, 23, 21, 58);

  // Both side boxes share rows 15 to 19: the divider on row 17 leaves row 16 for the upper text
  // and row 18 for the lower.
  auto dividedBox = [&console](int left, int right) {
    console.drawFrame(15, left, 19, right);
    drawDivider(console, 17, left, right);
  };
  dividedBox(1, 12);
  console.printAt(16, 2, {"Work File:"}, Ending::LineEnd);
  console.printAt(18, 3, {program.app.workFileName}, Ending::LineEnd);
  dividedBox(65, 76);
  drawMenuClock(console);

  static constexpr std::array<std::string_view, 9> Texts = {
      "MAIN MENU",
      "F1 - ADD a new record",
      "F2 - SEARCH/EDIT/DELETE a record",
      "F3 - QUICK SCAN all records",
      "F4 - PRINT labels or records",
      "F5 - END program",
      "F6 - LOAD prospect files from disk",
      "F7 - SAVE prospect files to disk",
      "F8 - Utilities",
  };
  console.printAt(9, 35, {Texts[0]}, Ending::LineEnd);
  // Choice i stands on row 10 + i, so F1 is on row 11 and F8 on row 18, inside the frame that ends
  // on row 21.
  for (int i = 1; i < 9; ++i) console.printAt(10 + i, 24, {Texts[static_cast<std::size_t>(i)]}, Ending::LineEnd);
}

}  // namespace

// Prints only the two values, since the idle loop calls this again and again; the box around them
// must already be drawn.
void drawMenuClock(Console& console) {
  console.printAt(16, 66, {console.dateText()}, Ending::LineEnd);
  console.printAt(18, 67, {console.timeText()}, Ending::LineEnd);
}

// Falls through to enterMainMenuKeys9, so all ten keys are set before the menu is drawn; entering
// there instead leaves F1 to F8 as they were.
Step enterMainMenuKeys1(Program& program) {
  for (int n = 1; n <= 8; ++n) program.console.setSoftKey(n, StandardSoftKeys[static_cast<std::size_t>(n - 1)]);
  return enterMainMenuKeys9(program);
}

Step enterMainMenuKeys9(Program& program) {
  program.console.setSoftKey(9, StandardSoftKeys[8]);
  program.console.setSoftKey(10, StandardSoftKeys[9]);
  return enterMainMenu(program);
}

Step enterMainMenu(Program& program) {
  Console& console = program.console;
  drawMenuScreen(program);
  for (;;) {
    console.printAt(PromptAt, {PromptLine}, Ending::Stay);
    console.moveTo(23, 62);
    // The idle loop keeps the clock running; the key that ends it is not part of the answer.
    idleUntilKey(console, [&console] { drawMenuClock(console); });
    // A soft key's leading blank ends the idle loop, so F3's " 3\r" leaves "3" to be read here and
    // F7's " 7 \r" leaves "7 ".
    console.moveTo(23, 68);
    const std::string answer = console.readText("");
    // Two characters must pass, because F7 and F8 leave a digit and a blank.
    if (answer.size() > 2) return Step::MainMenu;
    // Unlike the other menus, an answer under 1 is refused here, not rounded up to F1.
    const std::optional<int> choice = menuChoice(leadingNumberValue(answer), 1, 8);
    if (!choice) {
      // Blanks columns 17 to 78, prompt and answer together; the next pass prints the prompt again
      // without redrawing the menu.
      console.blankAt(PromptAt, 62, Ending::LineEnd);
      continue;
    }
    return menuChoiceStep(*choice);
  }
}

// The order must match the menu texts: choice 5 takes index 4, QuitConfirmation. A choice outside
// 1 to 8 makes at() throw.
Step menuChoiceStep(int choice) {
  static constexpr std::array<Step, 8> Operations = {
      Step::AddCards,         Step::SearchScreen, Step::QuickScanMenu, Step::PrintOutMenu,
      Step::QuitConfirmation, Step::LoadCardFile, Step::SaveCardFile,  Step::UtilitiesMenu,
  };
  return Operations.at(static_cast<std::size_t>(choice - 1));
}

}  // namespace cardminder
