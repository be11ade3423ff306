// The print-out menu, the card sheets and the mailing labels.
#include "screens/print_outs.h"

#include "core/glyphs.h"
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

  int onThisPage = 0;
  const int last = program.store.recordCount() - 1;
  int slot = 0;
  countedPrintRun(c, {"card sheet", "card sheets"}, cardsToPrint(program.store, last), [&](int& sent) {
    for (; slot <= last; ++slot) {
      const ProspectCard& card = program.store.card(slot);
      if (card.isEndMarker()) continue;
      // A sheet and the form feed that may end its page: one write.
      c.printerBlock([&] {
        sendCardFields(c, card);
        for (int i = 0; i < EmptyLinesAfterSheet; ++i) c.printerLine({}, Ending::LineEnd);
        if (++onThisPage == SheetsPerPage) {
          sendFormFeedLine(c);
          onThisPage = 0;
        }
      });
      ++sent;
    }
  });
  showCount(c, slot, " RECORDS PRINTED");
}

void mailingLabels(Program& program) {
  Console& c = program.console;
  c.clearScreen();
  askToBegin(c, "Adjust your label forms", "Hit the <--' key to begin printing");

  const int last = program.store.recordCount() - 1;
  int slot = 0;
  countedPrintRun(c, {"label", "labels"}, cardsToPrint(program.store, last), [&](int& sent) {
    for (; slot <= last; ++slot) {
      const ProspectCard& card = program.store.card(slot);
      if (card.isEndMarker()) continue;
      c.printerBlock([&] {
        c.printerLine({card[CardField::Name]}, Ending::LineEnd);
        c.printerLine({card[CardField::Address]}, Ending::LineEnd);
        c.printerLine({card[CardField::City], ", ", card[CardField::State], "  ", card[CardField::Zip]}, Ending::LineEnd);
        for (int i = 0; i < EmptyLinesAfterLabel; ++i) c.printerLine({}, Ending::LineEnd);
      });
      ++sent;
    }
  });
  showCount(c, slot, " LABELS PRINTED");
}

}  // namespace

void sendCardFields(Console& console, const ProspectCard& card) {
  for (int k = 1; k <= FieldCount; ++k) {
    const auto field = static_cast<CardField>(k);
    console.printerLine({fieldLabel(field), card[field]}, Ending::LineEnd);
  }
}

void sendFormFeedLine(Console& console) {
  console.printerLine({std::string(1, static_cast<char>(control::FormFeed))}, Ending::LineEnd);
}

int cardsToPrint(const CardStore& store, int last) {
  int cards = 0;
  for (int slot = 0; slot <= last; ++slot) cards += store.card(slot).isEndMarker() ? 0 : 1;
  return cards;
}

std::string takenBeforeFault(const Console& console, int sent, int total, PrintUnits units) {
  if (total == 0) return {};  // nothing but a form feed was to go out
  // What is known, and no more: a command may have taken bytes it never printed.
  return std::to_string(sent) + " of " + std::to_string(total) + " " + (total == 1 ? units.one : units.many) +
         (total == 1 ? " was" : " were") +
         (console.printerFeedsACommand() ? " handed to the printer command before it failed"
                                         : " written to the port before it stopped taking them");
}

void closeCutRun(Console& console) {
  try {
    console.endPrintRun();
  } catch (const ProgramEnd&) {
    // The first fault is the one to report; the job is over either way.
  }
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
