// The one-card print: the prompt under the card, the sheet, and the prompt rows blanked.
#include "screens/print_one_card.h"

#include <string>

#include "screens/print_run.h"

namespace cardminder {
namespace {

// The prompt under the found card's menu.
constexpr Position PromptAt{23, 10};

}  // namespace

Step printOneCard(Program& program) {
  Console& console = program.console;
  // The found card and its menu stay on the screen: the prompt goes under them.
  console.printAt(PromptAt, {"SET UP PRINTER.  HIT <---' TO BEGIN PRINTING "}, Ending::Stay);
  console.readNumber("");

  countedPrintRun(console, {"card sheet", "card sheets"}, 1, [&](int& sent) {
    console.printerBlock([&] {
      console.printerLine({}, Ending::LineEnd);
      sendCardFields(console, program.store.card(program.search.foundSlot));
      sendFormFeedLine(console);
    });
    ++sent;
  });

  // Blank the prompt with its answer, and the function answer typed after the menu's prompt.
  console.blankAt(PromptAt, 69, Ending::LineEnd);
  console.blankAt(14, 60, 4, Ending::Stay);
  return Step::FoundCardMenu;
}

}  // namespace cardminder
