// The card store's only behaviour: the empty store and the count of text bytes it holds.
#include "core/card_store.h"

namespace cardminder {

std::size_t CardStore::textBytes() const {
  std::size_t total = 0;
  for (const CardSlot& slot : slots) {
    for (const std::string& field : slot.card.fields) total += field.size();
    total += slot.searchKey.size();
  }
  return total;
}

void initialiseStore(CardStore& store) {
  store.maxCards = MaxCardsLimit;
  store.card(0).name() = std::string(EndMarker);
}

}  // namespace cardminder

namespace cardminder {

long freeBytes(const CardStore& store, const AppState& app) {
  const std::size_t used = store.textBytes() + app.dataDrive.size() + app.workFileName.size();
  return TextPoolBytes - static_cast<long>(used);
}

}  // namespace cardminder
