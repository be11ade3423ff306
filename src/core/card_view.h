// A card's sixteen fields as views into texts held elsewhere (a card file's bytes, or a
// card of the store), for code that only looks at them.
#pragma once

#include <array>
#include <string_view>

#include "core/card_store.h"

namespace cardminder {

struct CardView {
  std::array<std::string_view, FieldCount> fields{};

  CardView() = default;
  // A view of a card: it holds as long as the card is there and unchanged.
  CardView(const ProspectCard& card) {  // NOLINT: a card is looked at as a view
    for (std::size_t f = 0; f < fields.size(); ++f) fields[f] = card.fields[f];
  }

  std::string_view operator[](CardField f) const { return fields[static_cast<std::size_t>(static_cast<int>(f) - 1)]; }
  std::string_view name() const { return (*this)[CardField::Name]; }

  // The card with its own copies of the texts.
  ProspectCard card() const {
    ProspectCard card;
    for (std::size_t f = 0; f < fields.size(); ++f) card.fields[f] = std::string(fields[f]);
    return card;
  }
};

}  // namespace cardminder
