// The column names an imported CSV file may use and what each gives a card: the card's own
// field titles and the names Google Contacts, Outlook, Thunderbird, LibreOffice and
// spreadsheet users give columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/card_store.h"

namespace cardminder {

// What a column gives a card.
enum class ColumnRole : std::uint8_t {
  Field,  // the text of one field, as it stands
  FirstName,
  MiddleName,
  LastName,  // the NAME when there is no name column
  Phone,
  PhoneLabel,  // a phone number, and the label of the phone of its number
  Street,
  City,
  Region,
  PostalCode,
  AddressLabel,  // a part of an address other than the card's own, and its label
  StreetLine2,   // the second line of such an address's street (Thunderbird's)
};

// Which phone or address a label or a column name makes it.
enum class PhoneKind : std::uint8_t { Unlabelled, Home, Work };

struct CsvColumn {
  ColumnRole role = ColumnRole::Field;
  CardField field = CardField::Name;       // for ColumnRole::Field
  PhoneKind kind = PhoneKind::Unlabelled;  // a phone's or an address's kind, where the name says it
  int group = 0;  // the number that ties a phone or address to its label (Google's "Phone 2 - ..."), or
                  // one for each of Outlook's address groups; 0 for a phone of its own
  bool operator==(const CsvColumn&) const = default;
};

// What the column head `head` (UTF-8) gives a card, letter case, blanks and punctuation aside;
// no value for a head no field takes.
std::optional<CsvColumn> csvColumnNamed(std::string_view head);

// The kind of phone or address a label names: Home, Work or Business (Google writes "* Home"
// for the first of several); anything else is unlabelled.
PhoneKind labelKind(std::string_view label);

// The names csvColumnNamed takes beside the field titles, comma-parted, for the help and the
// manual page ("#" standing for a number).
std::string csvColumnNames();

}  // namespace cardminder
