// Cards from vCards as address books and phones write them (4.0, 3.0 and 2.1): the content
// lines unfolded and decoded, and the properties that fill the sixteen fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"

namespace cardminder {

struct VcardCards {
  std::vector<ProspectCard> cards;  // code page 437 texts, in the file's order
  // What no field takes, each named once in the order met: property names such as EMAIL,
  // and "TEL (a third phone)" or "ADR (a second address)" where the fields are taken.
  std::vector<std::string> passedOver;
  std::optional<std::string> refusal;  // why the text cannot become cards, naming its line
  // Of a folder: the entries that could not be read at all, each "NAME: why", passed over.
  std::vector<std::string> unreadable{};
};

// The cards of one file of vCards. FN gives the NAME (else N, its parts in reading order);
// the first ADR the address, city, state and ZIP; TEL typed work the business phone and
// home the home phone, other phones the one of those still empty; the X- properties
// `export --format vcard` writes the other fields, else a NOTE in the form that export
// writes, else NOTE the comments. 2.1's QUOTED-PRINTABLE and CHARSET (UTF-8, ISO-8859-1,
// Windows-1252, US-ASCII) are read. Refused, as for CSV: text that is not UTF-8 or that
// holds a character a card field cannot (a line break among them), a field over 255
// characters, a card without a name or named ZZZ, more cards than a card file holds, a
// vCard that does not end, and text outside BEGIN:VCARD and END:VCARD.
VcardCards cardsFromVcards(std::string_view bytes);

// The card file named by this program's own property in a file holding one vCard, as the
// vdir export writes it; no value for any other file.
std::optional<std::string> exportedCardFileOf(std::string_view bytes);

}  // namespace cardminder
