// The card entry screen: help line, status box with the free memory and the record count,
// the last name entered, and the sixteen fields; the limit of MaxCards cards.
#include "screens/add_cards.h"

#include <algorithm>
#include <string>

#include "screens/card_field_entry.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

constexpr std::string_view HelpLine = ">>>>>     Hit <ENTER> to Return to Main Menu     <<<<<";
constexpr std::string_view LastNameLabel = "Last name entered: ";
constexpr int LastNameColumn = 10;
constexpr int FreeMemoryEnd = 49;  // the left part of the status box ends here
constexpr Position NameEntry{4, 1};
constexpr Position ReservedNameMessageAt{3, 18};

// The last name on row 25 stops short of column 80: a character written there would
// scroll rows 1 to 24, and a longer name would be moved to a row of its own first.
std::string lastNameShown(const std::string& name) {
  const std::size_t room = ScreenColumns - LastNameColumn - LastNameLabel.size();
  return name.substr(0, std::min(name.size(), room));
}

void drawEntryScreen(Program& program, int slot) {
  Console& console = program.console;
  console.printAt(2, 13, {HelpLine}, Ending::LineEnd);
  console.drawFrame(21, 5, 23, 75);
  drawColumnDivider(console, 50, 21, 23);
  showFreeMemory(program);
  console.printAt(22, 52, {"<", PrintItem::num(static_cast<float>(slot)), "> records in file"}, Ending::LineEnd);
  if (slot >= 1) {
    console.printAt(25, LastNameColumn, {LastNameLabel, lastNameShown(program.store.card(slot - 1).name())},
                    Ending::Stay);
  }
}

Step refuseCardOverLimit(Program& program, int slot) {
  Console& console = program.console;
  console.printItems({"YOU HAVE REACHED YOUR MAXIMUM FILE LIMIT OF 60 PROSPECT CARDS."}, Ending::LineEnd);
  console.printItems({"YOU WILL HAVE TO EITHER DELETE SOME PROSPECTS, OR CREATE A NEW CARD FILE"}, Ending::LineEnd);
  console.printItems({}, Ending::LineEnd);
  console.printItems({"HIT  <---' TO RETURN TO MAIN MENU"}, Ending::LineEnd);
  program.store.endAt(slot);
  console.readNumber("");
  return Step::MainMenuKeys9;
}

}  // namespace

void showFreeMemory(Program& program) {
  Console& console = program.console;
  const long free = freeBytes(program.store, program.app);
  console.printAt(22, 7, {PrintItem::num(static_cast<float>(free)), " characters available in memory"}, Ending::Stay);
  // A shorter figure than the last one must not leave the end of the old line behind.
  const int column = console.screen().column();
  console.printItems({std::string(static_cast<std::size_t>(std::max(0, FreeMemoryEnd + 1 - column)), ' ')},
                     Ending::LineEnd);
}

Step addCards(Program& program) {
  Console& console = program.console;
  CardStore& store = program.store;
  console.clearScreen();
  // Every pass either ends entry or fills a slot below MaxCards, so the slot never passes 60.
  for (int slot = store.recordCount();; ++slot) {
    drawEntryScreen(program, slot);
    const bool full = slot >= store.maxCards;
    program.cardInEntry = Program::CardInEntry{slot, 0};
    // With the card file full the name is lost anyway, so the limit comes before any refusal.
    const std::string name =
        readCardField(console, NameEntry, FieldLabels[0],
                      full ? std::nullopt : std::optional<NameRules>(NameRules{ReservedNameMessageAt}));
    if (name.empty()) {
      program.cardInEntry.reset();
      store.endAt(slot);
      return Step::MainMenuKeys9;
    }
    if (full) {
      program.cardInEntry.reset();
      return refuseCardOverLimit(program, slot);
    }
    ProspectCard& card = store.card(slot);
    card.name() = name;
    program.cardsChanged = true;
    program.cardInEntry->fieldsEntered = 1;
    console.blankAt(2, 12, 60, Ending::LineEnd);
    for (int k = 2; k <= FieldCount; ++k) {
      showFreeMemory(program);
      card.fields[static_cast<std::size_t>(k - 1)] =
          readCardField(console, {k + 3, 1}, FieldLabels[static_cast<std::size_t>(k - 1)]);
      program.cardInEntry->fieldsEntered = k;
    }
    console.clearScreen();
  }
}

}  // namespace cardminder
