// The print-list rules: the fit test, number items and the print zones.
#include "console/print_items.h"

#include "core/number_text.h"

namespace cardminder {
namespace {

constexpr int LineWidth = 80;
constexpr int ZoneWidth = 14;
constexpr int LastZoneStart = 57;  // from here no whole zone is left after the next start

std::string itemText(const PrintItem& item) { return item.isNumber ? numberText(item.number) : item.text; }

}  // namespace

void writeItems(ItemOutput& out, std::span<const PrintItem> items, Ending ending) {
  bool endsInZone = false;
  for (const PrintItem& item : items) {
    const std::string text = itemText(item);
    if (static_cast<int>(text.size()) > LineWidth + 1 - out.nextColumn() && out.nextColumn() != 1) out.lineEnd();
    for (char c : text) out.put(static_cast<std::uint8_t>(c));
    endsInZone = item.zoneAfter;
    if (item.zoneAfter) {
      if (out.nextColumn() >= LastZoneStart) {
        out.lineEnd();
      } else {
        const int next = ((out.nextColumn() - 1) / ZoneWidth + 1) * ZoneWidth + 1;
        while (out.nextColumn() < next) out.put(' ');
      }
    }
  }
  if (ending == Ending::LineEnd && !endsInZone) out.lineEnd();
}

}  // namespace cardminder
