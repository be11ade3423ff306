// Fuzz target for the vCard import and the sync's reader and rewrite: any bytes, as a file
// and as the lines inside one vCard, are either refused with a reason that names the line,
// giving no cards, or give cards that a card file carries whole and that export and import
// again give back unchanged; and each vCard rewritten for a card with every field changed
// reads back as that card, and rewritten for its own card gives its lines back unchanged,
// or, where it said two texts of one field, reads back as its card saying one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_rewrite.h"

namespace {

using namespace cardminder;

void require(bool condition) {
  if (!condition) std::abort();
}

void checkRewrite(std::string_view bytes) {
  const VcardContacts contacts = contactsFromVcards(bytes);
  for (const VcardContact& contact : contacts.contacts) {
    if (contact.unreadable) continue;
    std::string lines = "BEGIN:VCARD\r\n";
    for (const VcardProperty& property : contact.properties) lines += property.raw;
    const std::string same = rewrittenVcard(contact, contact.card);
    if (!contact.holdsTwoValues()) {
      require(same == lines + "END:VCARD\r\n");
    } else {
      const VcardContacts mended = contactsFromVcards(same);
      require(!mended.refusal && mended.contacts.size() == 1 && !mended.contacts.front().unreadable);
      require(mended.contacts.front().card == contact.card && !mended.contacts.front().holdsTwoValues());
    }
    ProspectCard changed;
    for (std::size_t f = 0; f < changed.fields.size(); ++f) changed.fields[f] = "new \x82 text " + std::to_string(f);
    const VcardContacts again = contactsFromVcards(rewrittenVcard(contact, changed));
    require(!again.refusal && again.contacts.size() == 1 && !again.contacts.front().unreadable);
    require(again.contacts.front().card == changed);
  }
}

void check(std::string_view bytes) {
  checkRewrite(bytes);
  const VcardCards imported = cardsFromVcards(bytes);
  (void)exportedCardFileOf(bytes);
  if (imported.refusal) {
    require(imported.refusal->rfind("line ", 0) == 0);
    require(imported.cards.empty());
    return;
  }
  require(!imported.cards.empty() && imported.cards.size() <= static_cast<std::size_t>(MaxCardsLimit));
  for (const ProspectCard& card : imported.cards) {
    require(!card.name().empty() && !card.isEndMarker());
    for (const std::string& field : card.fields) {
      require(field.size() <= MaxTextLength);
      for (const char c : field) require(cardFileCarries(c));
    }
  }
  // The card file holds exactly these cards.
  const CardStore store = storeHolding(imported.cards);
  CardStore loaded;
  initialiseStore(loaded);
  readCardFileBytes(loaded, cardFileBytes(store));
  require(storedCards(loaded) == imported.cards);
  // Export and import again change nothing and pass nothing over.
  const VcardCards again = cardsFromVcards(cardsVcards(store));
  require(!again.refusal && again.cards == imported.cards && again.passedOver.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  // The same bytes as the properties of one card, so a short run reaches the property
  // reader without first having to find BEGIN:VCARD.
  check("BEGIN:VCARD\r\n" + std::string(bytes) + "\r\nEND:VCARD\r\n");
  return 0;
}
