// The print-out menu, the card sheets and the mailing labels.
#include "screens/print_outs.h"

#include "screens/print_run.h"
#include "screens/three_key_menu.h"

namespace cardminder {
namespace {

constexpr int SheetsPerPage = 3;
constexpr int EmptyLinesAfterSheet = 4;
constexpr int EmptyLinesAfterLabel = 3;

// Two empty lines and the two lines of the paper question, whose answer only starts the
// print-out; then the screen that stays up while the printer is fed.
void askToBegin(Console& console, std::string_view adjust, std::string_view begin) {
  console.printItems({}, Ending::LineEnd);
  console.printItems({}, Ending::LineEnd);
  console.printItems({adjust}, Ending::LineEnd);
  console.printItems({begin}, Ending::LineEnd);
  console.readNumber("");
  console.clearScreen();
  console.printAt(12, 30, {"P R I N T I N G . . ."}, Ending::LineEnd);
}

// The empty line and the count line under the printing screen: rows 13 and 14.
void showCount(Console& console, int count, std::string_view what) {
  console.printItems({}, Ending::LineEnd);
  console.printItems({PrintItem::num(static_cast<float>(count)), what}, Ending::LineEnd);
}

void cardSheets(Program& program) {
  Console& console = program.console;
  // Under the menu, which stays on the screen.
  askToBegin(console, "Adjust your paper to the top of form", "Then hit the <---' key to begin printing");
  printCardSheets(console, cardsInSlots(program.store, program.store.recordCount() - 1));
  showCount(console, program.store.recordCount(), " RECORDS PRINTED");
}

void mailingLabels(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  askToBegin(console, "Adjust your label forms", "Hit the <--' key to begin printing");
  printMailingLabels(console, cardsInSlots(program.store, program.store.recordCount() - 1));
  showCount(console, program.store.recordCount(), " LABELS PRINTED");
}

}  // namespace

void printCardSheets(Console& console, std::span<const ProspectCard> cards) {
  int onThisPage = 0;
  printCards(console, cards, CardSheetUnits, AfterCards::Nothing, [&](const ProspectCard& card) {
    sendCardFields(console, card);
    for (int i = 0; i < EmptyLinesAfterSheet; ++i) console.printerLine({}, Ending::LineEnd);
    // The form feed that may end the sheet's page goes in the sheet's one write.
    if (++onThisPage == SheetsPerPage) {
      sendFormFeedLine(console);
      onThisPage = 0;
    }
  });
}

void printMailingLabels(Console& console, std::span<const ProspectCard> cards) {
  printCards(console, cards, LabelUnits, AfterCards::Nothing, [&console](const ProspectCard& card) {
    console.printerLine({card[CardField::Name]}, Ending::LineEnd);
    console.printerLine({card[CardField::Address]}, Ending::LineEnd);
    console.printerLine({card[CardField::City], ", ", card[CardField::State], "  ", card[CardField::Zip]},
                        Ending::LineEnd);
    for (int i = 0; i < EmptyLinesAfterLabel; ++i) console.printerLine({}, Ending::LineEnd);
  });
}

Step printOutMenu(Program& program) {
  static constexpr ThreeKeyMenu Menu = {
      33,
      "PRINT-OUT  MENU",
      {"F1 - PRINT-OUT ALL RECORDS", "F2 - PRINT-OUT MAILING LABELS", "F3 - RETURN TO MAIN MENU"},
      cardSheets,
      mailingLabels,
  };
  return runThreeKeyMenu(program, Menu);
}

}  // namespace cardminder
