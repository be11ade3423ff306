// The one table of the column names an imported CSV file may use, and the lookup of a column
// head in it, letter case, blanks and punctuation aside.
#include "exchange/csv_columns.h"

#include "exchange/field_titles.h"

namespace cardminder {
namespace {

using R = ColumnRole;
using K = PhoneKind;
using F = CardField;

// Outlook's address groups, told apart from Google's numbered ones by a group of their own.
constexpr int OutlookHome = -1;
constexpr int OutlookBusiness = -2;
constexpr int OutlookOther = -3;

struct NamedColumn {
  std::string_view name;  // as the exports write it; "#" stands for a number
  CsvColumn column;
};

// Beside the card's own field titles (export's header), which come first. A name with "#" takes
// the number of its group: Google's columns of one phone or address share it.
constexpr NamedColumn Names[] = {
    // The name: whole, or in parts (Google and Outlook write the parts).
    {"Full Name", {R::Field, F::Name}},
    {"Display Name", {R::Field, F::Name}},
    {"First Name", {R::FirstName}},
    {"Given Name", {R::FirstName}},
    {"Middle Name", {R::MiddleName}},
    {"Additional Name", {R::MiddleName}},
    {"Last Name", {R::LastName}},
    {"Family Name", {R::LastName}},
    {"Surname", {R::LastName}},
    // The card's own address, under the names a spreadsheet user types.
    {"Street", {R::Field, F::Address}},
    {"Street Address", {R::Field, F::Address}},
    {"Town", {R::Field, F::City}},
    {"Region", {R::Field, F::State}},
    {"Province", {R::Field, F::State}},
    {"State or Province", {R::Field, F::State}},  // LibreOffice's address table
    {"ZIP Code", {R::Field, F::Zip}},
    {"Postcode", {R::Field, F::Zip}},
    {"Post Code", {R::Field, F::Zip}},
    {"Postal Code", {R::Field, F::Zip}},
    // Phones: Outlook's names say the kind; Google gives each numbered phone a label column.
    {"Work Phone", {R::Field, F::BusPhone}},
    {"Office Phone", {R::Field, F::BusPhone}},
    {"Business Phone 2", {R::Phone, F::Name, K::Work}},
    {"Home Phone 2", {R::Phone, F::Name, K::Home}},
    {"Phone", {R::Phone}},
    {"Telephone", {R::Phone}},
    {"Phone Number", {R::Phone}},
    {"Mobile", {R::Phone}},
    {"Mobile Phone", {R::Phone}},
    {"Cell", {R::Phone}},
    {"Cell Phone", {R::Phone}},
    {"Mobile Number", {R::Phone}},  // Thunderbird's and LibreOffice's
    {"Other Phone", {R::Phone}},
    {"Primary Phone", {R::Phone}},
    {"Phone # - Value", {R::Phone}},
    {"Phone # - Label", {R::PhoneLabel}},
    {"Phone # - Type", {R::PhoneLabel}},
    // Addresses other than the card's own: Outlook's home, business and other; Google's numbered.
    {"Home Street", {R::Street, F::Name, K::Home, OutlookHome}},
    {"Home City", {R::City, F::Name, K::Home, OutlookHome}},
    {"Home State", {R::Region, F::Name, K::Home, OutlookHome}},
    {"Home Postal Code", {R::PostalCode, F::Name, K::Home, OutlookHome}},
    {"Business Street", {R::Street, F::Name, K::Work, OutlookBusiness}},
    {"Business City", {R::City, F::Name, K::Work, OutlookBusiness}},
    {"Business State", {R::Region, F::Name, K::Work, OutlookBusiness}},
    {"Business Postal Code", {R::PostalCode, F::Name, K::Work, OutlookBusiness}},
    // Thunderbird's home and work addresses, in the groups of Outlook's of the same kind.
    {"Home Address", {R::Street, F::Name, K::Home, OutlookHome}},
    {"Home Address 2", {R::StreetLine2, F::Name, K::Home, OutlookHome}},
    {"Home ZipCode", {R::PostalCode, F::Name, K::Home, OutlookHome}},
    {"Work Address", {R::Street, F::Name, K::Work, OutlookBusiness}},
    {"Work Address 2", {R::StreetLine2, F::Name, K::Work, OutlookBusiness}},
    {"Work City", {R::City, F::Name, K::Work, OutlookBusiness}},
    {"Work State", {R::Region, F::Name, K::Work, OutlookBusiness}},
    {"Work ZipCode", {R::PostalCode, F::Name, K::Work, OutlookBusiness}},
    {"Other Street", {R::Street, F::Name, K::Unlabelled, OutlookOther}},
    {"Other City", {R::City, F::Name, K::Unlabelled, OutlookOther}},
    {"Other State", {R::Region, F::Name, K::Unlabelled, OutlookOther}},
    {"Other Postal Code", {R::PostalCode, F::Name, K::Unlabelled, OutlookOther}},
    {"Address # - Street", {R::Street}},
    {"Address # - City", {R::City}},
    {"Address # - Region", {R::Region}},
    {"Address # - Postal Code", {R::PostalCode}},
    {"Address # - Label", {R::AddressLabel}},
    {"Address # - Type", {R::AddressLabel}},
    // The rest of the card.
    {"Notes", {R::Field, F::Comments}},
    {"Note", {R::Field, F::Comments}},
    {"Comment", {R::Field, F::Comments}},
    {"Price", {R::Field, F::PriceRange}},
    {"Budget", {R::Field, F::PriceRange}},
    {"Down Payment", {R::Field, F::CashDown}},
    {"Beds", {R::Field, F::Bedrooms}},
    {"Area", {R::Field, F::AreaDesired}},
    {"Desired Area", {R::Field, F::AreaDesired}},
    {"Lot", {R::Field, F::Land}},
};

// The letters (made small) and digits of a name, and the "#" of a table name: what two names
// are compared by. Bytes beyond ASCII stay as they are.
std::string comparable(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' || static_cast<unsigned char>(c) >= 0x80) {
      out += c;
    }
  }
  return out;
}

// The group number when `head` is `pattern` with a number of 1 to 4 digits for its "#", 0 when
// it matches a pattern without "#"; no value when it does not match.
std::optional<int> matchNumbered(std::string_view head, std::string_view pattern) {
  const std::size_t mark = pattern.find('#');
  if (mark == std::string_view::npos) return head == pattern ? std::optional<int>(0) : std::nullopt;
  if (!head.starts_with(pattern.substr(0, mark))) return std::nullopt;
  std::size_t at = mark;
  int number = 0;
  while (at < head.size() && at - mark < 4 && head[at] >= '0' && head[at] <= '9')
    number = number * 10 + (head[at++] - '0');
  if (at == mark || head.substr(at) != pattern.substr(mark + 1)) return std::nullopt;
  return number + 1;  // never 0, which stands for no group
}

}  // namespace

std::optional<CsvColumn> csvColumnNamed(std::string_view head) {
  const std::string key = comparable(head);
  if (key.find('#') != std::string::npos) return std::nullopt;
  for (int f = 0; f < FieldCount; ++f) {
    if (key == comparable(FieldTitles[static_cast<std::size_t>(f)]))
      return CsvColumn{R::Field, static_cast<CardField>(f + 1)};
  }
  for (const NamedColumn& named : Names) {
    if (const std::optional<int> group = matchNumbered(key, comparable(named.name))) {
      CsvColumn column = named.column;
      if (*group != 0) column.group = *group;
      return column;
    }
  }
  return std::nullopt;
}

PhoneKind labelKind(std::string_view label) {
  const std::string key = comparable(label);
  if (key == "home") return K::Home;
  if (key == "work" || key == "business") return K::Work;
  return K::Unlabelled;
}

std::string csvColumnNames() {
  std::string list;
  for (const NamedColumn& named : Names) list += (list.empty() ? "" : ", ") + std::string(named.name);
  return list;
}

}  // namespace cardminder
