// Field entry for adding and editing cards, with the refusal of a NAME the card file
// cannot keep (the end marker, and an emptied one at an edit).
#include "screens/card_field_entry.h"

#include <algorithm>

#include "core/card_store.h"

namespace cardminder {
namespace {

// Why a typed NAME cannot be taken, if it cannot.
std::optional<std::string_view> nameRefusal(const NameRules& rules, std::string_view text) {
  // A card named ZZZ would be taken for the end of the card file, and every card behind
  // it would be lost at the next Save or delete.
  if (text == EndMarker) return ReservedNameMessage;
  // The card file writes no card without a NAME: the next Save would drop the card.
  if (text.empty() && rules.empty == EmptyName::Refused) return EmptyNameMessage;
  return std::nullopt;
}

}  // namespace

std::string readCardField(Console& console, Position entry, std::string_view prompt, std::optional<NameRules> name) {
  std::size_t shownWidth = 0;  // of the refusal on the screen, 0 when none is
  for (;;) {
    console.moveTo(entry);
    std::string text = console.readFieldLine(prompt);
    const std::optional<std::string_view> refusal = name ? nameRefusal(*name, text) : std::nullopt;
    if (!refusal) {
      if (shownWidth != 0) {
        const int row = console.screen().row();
        const int column = console.screen().column();
        console.blankAt(name->messageAt, static_cast<int>(shownWidth), Ending::Stay);
        console.moveTo(row, column);
      }
      return text;
    }
    const int typedColumn = entry.column + static_cast<int>(prompt.size());
    console.blankAt(entry.row, typedColumn, static_cast<int>(text.size()), Ending::Stay);
    if (shownWidth > refusal->size()) console.blankAt(name->messageAt, static_cast<int>(shownWidth), Ending::Stay);
    console.printAt(name->messageAt, {*refusal}, Ending::Stay);
    shownWidth = std::max(shownWidth, refusal->size());
  }
}

}  // namespace cardminder
