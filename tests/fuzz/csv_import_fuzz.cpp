// Fuzz target for the CSV import: any bytes are either refused with a reason that names
// the line, giving no cards, or give cards that a card file carries whole and that export
// and import again give back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/card_exchange.h"
#include "core/card_file.h"
#include "support/fuzz_require.h"

namespace {

using namespace cardminder;

using cardminder::testing::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CsvCards imported = cardsFromCsv(bytes);
  if (imported.refusal) {
    require(imported.refusal->rfind("line ", 0) == 0);
    require(imported.cards.empty());
    return 0;
  }
  require(imported.cards.size() <= static_cast<std::size_t>(MaxCardsLimit));
  for (const ProspectCard& card : imported.cards) {
    require(!card.name().empty() && !card.isEndMarker());
    for (const std::string& field : card.fields) {
      require(field.size() <= MaxTextLength);
      require(field.find_first_of(std::string_view("\0\n\r\x1a", 4)) == std::string::npos);
    }
  }
  // The card file holds exactly these cards.
  const CardStore store = storeHolding(imported.cards);
  CardStore loaded;
  initialiseStore(loaded);
  readCardFileBytes(loaded, cardFileBytes(store));
  require(storedCards(loaded) == imported.cards);
  // Export and import again change nothing.
  const std::string csv = cardsCsv(store);
  const CsvCards again = cardsFromCsv(csv);
  require(!again.refusal && again.cards == imported.cards);
  require(cardsCsv(storeHolding(again.cards)) == csv);
  return 0;
}
