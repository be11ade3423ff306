// The confirmation box, the QUIT demand and the closing screen.
#include "screens/end.h"

#include <array>
#include <string>
#include <string_view>

#include "screens/screen_parts.h"

namespace cardminder {
namespace {

[[noreturn]] void closingScreen(Console& console) {
  console.clearScreen();
  console.drawFrame(8, 23, 21, 58);
  drawDivider(console, 10, 23, 58);
  drawDivider(console, 17, 23, 58);
  drawDivider(console, 13, 23, 58, DividerLine::Single);
  console.printAt(9, 26, {"Thankyou for using CARDMINDER"}, Ending::LineEnd);
  idleUntilKey(console);  // any key, a function key included
  console.endProgram();
}

// The demand made while slot 0 holds a card: only these spellings of QUIT end the program.
bool quitTyped(Console& console) {
  console.printAt(15, 11, {"If you haven't SAVED your file, all your work will be lost"}, Ending::LineEnd);
  console.printAt(16, 19, {"You must type in  <QUIT>  to end Processing "}, Ending::LineEnd);
  console.printAt(18, 14, {"Just hitting <ENTER> will return you to the Main Menu"}, Ending::Stay);
  const std::string answer = console.readText("");
  static constexpr std::array<std::string_view, 4> Accepted = {"Quit", "QUIT", "qUIT", "quit"};
  for (std::string_view word : Accepted) {
    if (answer == word) return true;
  }
  return false;
}

}  // namespace

Step quitConfirmation(Program& program) {
  Console& console = program.console;
  drawConfirmationBox(console, "QUIT (Y/N)");
  const std::string answer = console.readText("");
  if (!isYes(answer)) return Step::MainMenu;
  // The store counts as empty while slot 0 holds the end marker, whatever was saved.
  if (!program.store.card(0).isEndMarker() && !quitTyped(console)) return Step::MainMenu;
  closingScreen(console);
}

}  // namespace cardminder
