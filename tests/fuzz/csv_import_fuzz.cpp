// Fuzz target for the CSV import: any bytes are either refused with a reason that names
// the line, giving no cards, or give cards that a card file carries whole and that export
// and import again give back unchanged. The first byte may put the header of a common export
// (Google's, Outlook's, a spreadsheet user's) before the rest, so the rows meet every mapping.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "support/fuzz_require.h"

namespace {

using namespace cardminder;

using cardminder::testing::require;

constexpr std::string_view Headers[] = {
    "First Name,Middle Name,Last Name,Notes,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
    "Address 1 - Label,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
    "Address 2 - Label,Address 2 - Street,Address 2 - City\r\n",
    "Name,Given Name,Additional Name,Family Name,Notes,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
    "Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code\r\n",
    "\"First Name\",\"Last Name\",\"Business Street\",\"Business City\",\"Home Street\",\"Home City\",\"Home State\","
    "\"Home Postal Code\",\"Business Phone\",\"Home Phone\",\"Home Phone 2\",\"Mobile Phone\",\"Notes\"\r\n",
    "Full Name,Street,Town,Province,Postcode,Phone,Cell,Work Phone,Comments,Budget,Beds\r\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string withHeader;
  if (!bytes.empty() && static_cast<std::uint8_t>(bytes[0]) < std::size(Headers)) {
    withHeader = std::string(Headers[static_cast<std::uint8_t>(bytes[0])]) + std::string(bytes.substr(1));
    bytes = withHeader;
  }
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
