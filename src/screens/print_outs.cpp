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
void askToBegin(Console& c, std::string_view adjust, std::string_view begin) {
  c.printItems({}, Ending::LineEnd);
  c.printItems({}, Ending::LineEnd);
  c.printItems({adjust}, Ending::LineEnd);
  c.printItems({begin}, Ending::LineEnd);
  c.readNumber("");
  c.clearScreen();
  c.printAt(12, 30, {"P R I N T I N G . . ."}, Ending::LineEnd);
}

// The empty line and the count line under the printing screen: rows 13 and 14.
void showCount(Console& c, int count, std::string_view what) {
  c.printItems({}, Ending::LineEnd);
  c.printItems({PrintItem::num(static_cast<float>(count)), what}, Ending::LineEnd);
}

void cardSheets(Program& program) {
  Console& c = program.console;
  // Under the menu, which stays on the screen.
  askToBegin(c, "Adjust your paper to the top of form", "Then hit the <---' key to begin printing");
  printCardSheets(c, cardsInSlots(program.store, program.store.recordCount() - 1));
  showCount(c, program.store.recordCount(), " RECORDS PRINTED");
}

void mailingLabels(Program& program) {
  Console& c = program.console;
  c.clearScreen();
  askToBegin(c, "Adjust your label forms", "Hit the <--' key to begin printing");
  printMailingLabels(c, cardsInSlots(program.store, program.store.recordCount() - 1));
  showCount(c, program.store.recordCount(), " LABELS PRINTED");
}

}  // namespace

void printCardSheets(Console& c, std::span<const ProspectCard> cards) {
  int onThisPage = 0;
  printCards(c, cards, CardSheetUnits, AfterCards::Nothing, [&](const ProspectCard& card) {
    sendCardFields(c, card);
    for (int i = 0; i < EmptyLinesAfterSheet; ++i) c.printerLine({}, Ending::LineEnd);
    // The form feed that may end the sheet's page goes in the sheet's one write.
    if (++onThisPage == SheetsPerPage) {
      sendFormFeedLine(c);
      onThisPage = 0;
    }
  });
}

void printMailingLabels(Console& c, std::span<const ProspectCard> cards) {
  printCards(c, cards, LabelUnits, AfterCards::Nothing, [&c](const ProspectCard& card) {
    c.printerLine({card[CardField::Name]}, Ending::LineEnd);
    c.printerLine({card[CardField::Address]}, Ending::LineEnd);
    c.printerLine({card[CardField::City], ", ", card[CardField::State], "  ", card[CardField::Zip]}, Ending::LineEnd);
    for (int i = 0; i < EmptyLinesAfterLabel; ++i) c.printerLine({}, Ending::LineEnd);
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
