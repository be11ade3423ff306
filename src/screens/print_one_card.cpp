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
  Console& c = program.console;
  // The found card and its menu stay on the screen: the prompt goes under them.
  c.printAt(PromptAt, {"SET UP PRINTER.  HIT <---' TO BEGIN PRINTING "}, Ending::Stay);
  c.readNumber("");

  countedPrintRun(c, {"card sheet", "card sheets"}, 1, [&](int& sent) {
    c.printerBlock([&] {
      c.printerLine({}, Ending::LineEnd);
      sendCardFields(c, program.store.card(program.search.foundSlot));
      sendFormFeedLine(c);
    });
    ++sent;
  });

  // Blank the prompt with its answer, and the function answer typed after the menu's prompt.
  c.blankAt(PromptAt, 69, Ending::LineEnd);
  c.blankAt(14, 60, 4, Ending::Stay);
  return Step::FoundCardMenu;
}

}  // namespace cardminder
