// The quick-scan menu, the screen scan with its pauses and the printer scan.
#include "screens/quick_scan.h"

#include "screens/print_run.h"
#include "screens/three_key_menu.h"

namespace cardminder {
namespace {

constexpr int CardsPerPage = 4;

// The four lines a card shows in the scan, each handed to `line` as one print list.
template <class Line>
void scanLines(const ProspectCard& card, Line&& line) {
  line({fieldLabel(CardField::Name), card[CardField::Name]});
  line({fieldLabel(CardField::PriceRange), card[CardField::PriceRange]});
  line({fieldLabel(CardField::AreaDesired), card[CardField::AreaDesired]});
  line({card[CardField::Comments]});
}

void screenScan(Program& program) {
  Console& console = program.console;
  auto line = [&console](std::initializer_list<PrintItem> items) { console.printItems(items, Ending::LineEnd); };
  console.clearScreen();
  // Every slot visited counts toward the page, the end marker's own slot and any card
  // skipped for its end-marker name included, so a skipped fourth slot makes no pause.
  int page = 0;
  const int last = program.store.recordCount();
  for (int slot = 0; slot <= last; ++slot) {
    ++page;
    const ProspectCard& card = program.store.card(slot);
    if (card.isEndMarker()) continue;
    line({});
    scanLines(card, line);
    if (page == CardsPerPage) {
      line({});
      line({"HIT <ENTER> FOR MORE"});
      console.readNumber("");
      page = 0;
      console.clearScreen();
    }
  }
  line({});
  console.readNumber("HIT <ENTER> TO RETURN TO MAIN MENU ");
}

void printerScan(Program& program) {
  Console& console = program.console;
  auto line = [&console](std::initializer_list<PrintItem> items) { console.printerLine(items, Ending::LineEnd); };
  console.clearScreen();
  console.drawFrame(10, 28, 12, 52);
  console.printAt(11, 30, {"S C A N N I N G . . . "}, Ending::LineEnd);
  // A card's lines and the empty line after them: one write.
  printCards(console, program.store, program.store.recordCount(), {"card", "cards"}, AfterCards::FormFeed,
             [&](const ProspectCard& card) {
               scanLines(card, line);
               line({});
             });
  for (int i = 0; i < 3; ++i) console.printItems({}, Ending::LineEnd);
  console.readNumber("PRESS <--' TO RETURN TO MAIN MENU");
}

}  // namespace

Step quickScanMenu(Program& program) {
  static constexpr ThreeKeyMenu Menu = {
      32,
      "QUICK SCAN MENU",
      {"F1 - SCAN RECORDS ON SCREEN", "F2 - SCAN RECORDS ONTO PRINTER", "F3 - RETURN TO MAIN MENU"},
      screenScan,
      printerScan,
  };
  return runThreeKeyMenu(program, Menu);
}

}  // namespace cardminder
