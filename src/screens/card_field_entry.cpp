// Field entry for adding and editing cards, with the refusal of the end marker as a NAME.
#include "screens/card_field_entry.h"

#include "core/card_store.h"

namespace cardminder {

std::string readCardField(Console& console, Position entry, std::string_view prompt,
                          std::optional<Position> reservedNameAt) {
  bool refused = false;
  for (;;) {
    console.moveTo(entry);
    std::string text = console.readFieldLine(prompt);
    // A card named ZZZ would be taken for the end of the card file, and every card behind
    // it would be lost at the next Save or delete.
    if (!reservedNameAt || text != EndMarker) {
      if (refused) {
        const int row = console.screen().row();
        const int column = console.screen().column();
        console.blankAt(*reservedNameAt, static_cast<int>(ReservedNameMessage.size()), Ending::Stay);
        console.moveTo(row, column);
      }
      return text;
    }
    refused = true;
    const int typedColumn = entry.column + static_cast<int>(prompt.size());
    console.blankAt(entry.row, typedColumn, static_cast<int>(text.size()), Ending::Stay);
    console.printAt(*reservedNameAt, {ReservedNameMessage}, Ending::Stay);
  }
}

}  // namespace cardminder
