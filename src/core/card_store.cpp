// The card store's behaviour: where the card file ends, the empty store and the count of
// text bytes it holds.
#include "core/card_store.h"

namespace cardminder {

// Keeps the slots, the end marker and the count in step. Filling or emptying the store finishes in
// endAt, which writes the marker before the count, so a slot number that at() refuses changes
// neither.
void CardStore::endAt(int count) {
  card(count).name() = std::string(EndMarker);
  recordCount_ = count;
}

void CardStore::assign(std::vector<ProspectCard> cards) {
  // Sixty cards fill slots 0 to 59, which leaves slot 60 for the end marker.
  if (cards.size() > static_cast<std::size_t>(MaxCardsLimit)) cards.resize(MaxCardsLimit);
  const int count = static_cast<int>(cards.size());
  for (int i = 0; i < count; ++i) card(i) = std::move(cards[static_cast<std::size_t>(i)]);
  endAt(count);
}

std::vector<ProspectCard> CardStore::cards() const {
  std::vector<ProspectCard> cards;
  for (int slot = 0; slot < LastSlot; ++slot) {
    const ProspectCard& card = this->card(slot);
    if (card.isEndMarker()) break;
    // Cards without a NAME are skipped, so the result can be shorter than recordCount.
    if (!card.name().empty()) cards.push_back(card);
  }
  return cards;
}

std::size_t CardStore::textBytes() const {
  std::size_t total = 0;
  // Slots behind the end marker count too, since they still hold their texts.
  for (const CardSlot& slot : slots_) {
    for (const std::string& field : slot.card.fields) total += field.size();
    total += slot.searchKey.size();
  }
  return total;
}

void initialiseStore(CardStore& store) {
  store.maxCards = MaxCardsLimit;
  store.endAt(0);
}

}  // namespace cardminder

namespace cardminder {

long freeBytes(const CardStore& store, const AppState& app) {
  const std::size_t used = store.textBytes() + (app.dataDrive ? 1u : 0u) + app.workFileName.size();
  return TextPoolBytes - static_cast<long>(used);
}

}  // namespace cardminder
