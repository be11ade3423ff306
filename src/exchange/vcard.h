// One card as a vCard 4.0 for an address book: the name, the address, the two phones, and
// the prospect fields both as a readable note and as properties of their own.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/card_store.h"

namespace cardminder {

// The fields beyond the name, address and phones: each goes into the NOTE as "Title: text"
// and into a property of its own, X- and its title in capitals (X-PRICE-RANGE).
inline constexpr std::array<CardField, 9> ProspectFields = {
    CardField::PriceRange, CardField::Income, CardField::CashDown,    CardField::Bedrooms, CardField::Style,
    CardField::Garage,     CardField::Land,   CardField::AreaDesired, CardField::Comments,
};
std::string prospectPropertyName(CardField field);

// This program's own property in the vCards of a vdir export: the card file they came from.
inline constexpr std::string_view CardFileProperty = "X-CARDMINDER-CARDFILE";

// A text value with vCard's escapes: commas, semicolons and backslashes.
std::string vcardEscaped(std::string_view text);

// Appends a content line, folded: a line end and one blank go in before the byte that
// would pass 75 bytes, or before the first byte of the character it is part of.
void appendVcardLine(std::string& out, std::string_view line);

// N's value for a NAME, so address books sort by the family name: a NAME with one comma is
// the family name before it and the given names after it ("Fox, Linda" gives "Fox;Linda;;;");
// else its last word is the family name and the words before it the given names
// ("Müller;José Maria;;;").
std::string structuredNameOf(std::string_view utf8Name);

// The UID of a card in a vdir: the same for as long as the card file and the card's NAME
// stay the same; `ordinal` tells cards of one NAME apart (1 for the first).
std::string vdirUid(std::string_view cardFile, std::string_view name, int ordinal);

// The vCard of a card whose texts are UTF-8: CR LF line ends, lines folded at 75 bytes
// without splitting a character, commas, semicolons and backslashes escaped. An empty
// field gives no property.
std::string vcardOf(const ProspectCard& utf8Card);

// The same with a UID and the card file it came from (CardFileProperty), as a vdir holds it.
std::string vcardOf(const ProspectCard& utf8Card, std::string_view uid, std::string_view cardFile);

}  // namespace cardminder
