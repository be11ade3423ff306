// One card as a vCard 4.0 for an address book: the name, the address, the two phones, and
// the prospect fields both as a readable note and as properties of their own.
#pragma once

#include <string>

#include "core/card_store.h"

namespace cardminder {

// The vCard of a card whose texts are UTF-8: CR LF line ends, lines folded at 75 bytes
// without splitting a character, commas, semicolons and backslashes escaped. An empty
// field gives no property.
std::string vcardOf(const ProspectCard& utf8Card);

}  // namespace cardminder
