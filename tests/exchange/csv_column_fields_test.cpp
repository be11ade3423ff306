// Every column name an imported CSV file may use, checked where its text goes: the field a
// column of that name fills, the part of the NAME it gives, the phone field its number
// takes and the part of which address it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/card_exchange.h"
#include "exchange/csv_columns.h"
#include "exchange/field_titles.h"

namespace cardminder {
namespace {

using F = CardField;

// The fields of the one card a CSV file gives (plain ASCII texts stand as they are in code
// page 437); empty fields when it gives none.
std::array<std::string, FieldCount> fieldsOfOnlyCard(const std::string& csv) {
  const CsvCards back = cardsFromCsv(csv);
  if (back.refusal) {
    ADD_FAILURE() << "refused: " << *back.refusal;
    return {};
  }
  if (back.cards.size() != 1) {
    ADD_FAILURE() << back.cards.size() << " cards";
    return {};
  }
  return back.cards[0].fields;
}

std::array<std::string, FieldCount> fieldsWith(const std::vector<std::pair<F, std::string>>& texts) {
  ProspectCard card;
  for (const auto& [field, text] : texts) card[field] = text;
  return card.fields;
}

// A column that fills one field with its text as it stands.
struct FieldColumn {
  const char* head;
  F field;
};

const FieldColumn FieldColumns[] = {
    {"Name", F::Name},
    {"Full Name", F::Name},
    {"Display Name", F::Name},
    {"Address", F::Address},
    {"Street", F::Address},
    {"Street Address", F::Address},
    {"City", F::City},
    {"Town", F::City},
    {"State", F::State},
    {"Region", F::State},
    {"Province", F::State},
    {"State or Province", F::State},
    {"ZIP", F::Zip},
    {"ZIP Code", F::Zip},
    {"Postcode", F::Zip},
    {"Post Code", F::Zip},
    {"Postal Code", F::Zip},
    {"Business phone", F::BusPhone},
    {"Work Phone", F::BusPhone},
    {"Office Phone", F::BusPhone},
    {"Home phone", F::HomePhone},
    {"Price range", F::PriceRange},
    {"Price", F::PriceRange},
    {"Budget", F::PriceRange},
    {"Income", F::Income},
    {"Cash down", F::CashDown},
    {"Down Payment", F::CashDown},
    {"Bedrooms", F::Bedrooms},
    {"Beds", F::Bedrooms},
    {"Style", F::Style},
    {"Garage", F::Garage},
    {"Land", F::Land},
    {"Lot", F::Land},
    {"Area desired", F::AreaDesired},
    {"Area", F::AreaDesired},
    {"Desired Area", F::AreaDesired},
    {"Comments", F::Comments},
    {"Notes", F::Comments},
    {"Note", F::Comments},
    {"Comment", F::Comments},
};

TEST(CsvColumnFields, EachFieldColumnFillsItsFieldAndNoOther) {
  for (const FieldColumn& c : FieldColumns) {
    SCOPED_TRACE(c.head);
    // Beside a Name column, unless the column is the name itself.
    const bool name = c.field == F::Name;
    const std::string csv =
        name ? std::string(c.head) + "\r\nText\r\n" : "Name," + std::string(c.head) + "\r\nN,Text\r\n";
    const std::vector<std::pair<F, std::string>> want =
        name ? std::vector<std::pair<F, std::string>>{{F::Name, "Text"}}
             : std::vector<std::pair<F, std::string>>{{F::Name, "N"}, {c.field, "Text"}};
    EXPECT_EQ(fieldsOfOnlyCard(csv), fieldsWith(want));
  }
}

// Columns of the NAME's parts, each header naming them last, middle, first: a card's NAME
// is first, middle and last whatever the order of the columns.
const char* const NamePartHeaders[] = {
    "Last Name,Middle Name,First Name",
    "Family Name,Additional Name,Given Name",
    "Surname,Middle Name,Given Name",
};

TEST(CsvColumnFields, EachNamePartTakesItsPlaceInTheName) {
  for (const char* header : NamePartHeaders) {
    SCOPED_TRACE(header);
    EXPECT_EQ(fieldsOfOnlyCard(std::string(header) + "\r\nLee,May,Ann\r\n"), fieldsWith({{F::Name, "Ann May Lee"}}));
  }
}

// Columns of a number whose phone field the number's kind decides: its own field for a
// home or work phone, else the first of the two still free.
enum class Kind { Home, Work, Unlabelled };

struct PhoneColumns {
  const char* heads;   // the columns, the number's last
  const char* values;  // the row's texts in them, the number's last
  Kind kind;
};

const PhoneColumns PhoneColumnSets[] = {
    {"Home Phone 2", "", Kind::Home},
    {"Business Phone 2", "", Kind::Work},
    {"Phone", "", Kind::Unlabelled},
    {"Telephone", "", Kind::Unlabelled},
    {"Phone Number", "", Kind::Unlabelled},
    {"Mobile", "", Kind::Unlabelled},
    {"Mobile Phone", "", Kind::Unlabelled},
    {"Mobile Number", "", Kind::Unlabelled},
    {"Cell", "", Kind::Unlabelled},
    {"Cell Phone", "", Kind::Unlabelled},
    {"Other Phone", "", Kind::Unlabelled},
    {"Primary Phone", "", Kind::Unlabelled},
    // Google's numbered phones: the label column of the same number says the kind.
    {"Phone 1 - Value", "", Kind::Unlabelled},
    {"Phone 1 - Label,Phone 1 - Value", "Home,", Kind::Home},
    {"Phone 1 - Label,Phone 1 - Value", "* Home,", Kind::Home},
    {"Phone 1 - Label,Phone 1 - Value", "home,", Kind::Home},
    {"Phone 1 - Label,Phone 1 - Value", "Work,", Kind::Work},
    {"Phone 1 - Label,Phone 1 - Value", "business,", Kind::Work},
    {"Phone 1 - Label,Phone 1 - Value", "Business,", Kind::Work},
    {"Phone 1 - Label,Phone 1 - Value", "Mobile,", Kind::Unlabelled},
    {"Phone 1 - Label,Phone 1 - Value", "Other,", Kind::Unlabelled},
    {"Phone 1 - Label,Phone 1 - Value", ",", Kind::Unlabelled},
    {"Phone 1 - Type,Phone 1 - Value", "Work,", Kind::Work},
    {"Phone 12 - Type,Phone 12 - Value", "Home,", Kind::Home},
    {"Phone 1 - Label,Phone 2 - Value", "Work,", Kind::Unlabelled},  // another number's label
};

TEST(CsvColumnFields, EachPhoneColumnsNumberTakesTheFieldOfItsKind) {
  for (const PhoneColumns& c : PhoneColumnSets) {
    SCOPED_TRACE(std::string(c.heads) + " = " + c.values + "555");
    const std::string heads = c.heads;
    const std::string values = std::string(c.values) + "555";
    // Alone, the number of a work phone takes the business field, any other the home field.
    const F alone = c.kind == Kind::Work ? F::BusPhone : F::HomePhone;
    EXPECT_EQ(fieldsOfOnlyCard("Name," + heads + "\r\nN," + values + "\r\n"),
              fieldsWith({{F::Name, "N"}, {alone, "555"}}));
    // After an unlabelled number, which took the home field first, the number of a home
    // phone still takes the home field and moves the other on.
    const F after = c.kind == Kind::Home ? F::HomePhone : F::BusPhone;
    const F other = after == F::HomePhone ? F::BusPhone : F::HomePhone;
    EXPECT_EQ(fieldsOfOnlyCard("Name,Phone," + heads + "\r\nN,111," + values + "\r\n"),
              fieldsWith({{F::Name, "N"}, {after, "555"}, {other, "111"}}));
  }
}

// Addresses other than the card's own: each column a part of one address, the home address
// taken before the business one, and that before any other, whatever their order.
struct AddressColumns {
  const char* what;
  std::string header;
  const char* row;
  std::vector<std::string> parts;  // the card's address, city, state and ZIP
};

const std::string OutlookAddresses =
    "Name,Other Street,Other City,Other State,Other Postal Code,Business Street,Business City,Business State,"
    "Business Postal Code,Home Street,Home City,Home State,Home Postal Code";
const std::string GoogleAddresses =
    "Name,Address 1 - Label,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
    "Address 2 - Type,Address 2 - Street,Address 2 - City,Address 2 - Region,Address 2 - Postal Code";

const std::string ThunderbirdAddresses =
    "Name,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Home Address,Home Address 2,Home City,"
    "Home State,Home ZipCode";

const AddressColumns AddressColumnSets[] = {
    {"Thunderbird, both addresses",
     ThunderbirdAddresses,
     "N,ws,w2,wc,wt,wz,hs,h2,hc,ht,hz",
     {"hs, h2", "hc", "ht", "hz"}},
    {"Thunderbird, no home address", ThunderbirdAddresses, "N,ws,,wc,wt,wz,,,,,", {"ws", "wc", "wt", "wz"}},
    {"Outlook, every address", OutlookAddresses, "N,os,oc,ot,oz,bs,bc,bt,bz,hs,hc,ht,hz", {"hs", "hc", "ht", "hz"}},
    {"Outlook, no home address", OutlookAddresses, "N,os,oc,ot,oz,bs,bc,bt,bz,,,,", {"bs", "bc", "bt", "bz"}},
    {"Outlook, only the other address", OutlookAddresses, "N,os,oc,ot,oz,,,,,,,,", {"os", "oc", "ot", "oz"}},
    {"Google, home second", GoogleAddresses, "N,Work,ws,wc,wt,wz,Home,hs,hc,ht,hz", {"hs", "hc", "ht", "hz"}},
    {"Google, work second", GoogleAddresses, "N,Other,os,oc,ot,oz,business,ws,wc,wt,wz", {"ws", "wc", "wt", "wz"}},
    {"Google, no label", GoogleAddresses, "N,,as,ac,at,az,Other,os,oc,ot,oz", {"as", "ac", "at", "az"}},
    {"Google, one address of its own type",
     "Name,Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Region,"
     "Address 1 - Postal Code",
     "N,Work,ws,wc,wt,wz",
     {"ws", "wc", "wt", "wz"}},
};

TEST(CsvColumnFields, EachAddressColumnFillsItsPartOfTheAddressChosen) {
  for (const AddressColumns& c : AddressColumnSets) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fieldsOfOnlyCard(c.header + "\r\n" + c.row + "\r\n"), fieldsWith({{F::Name, "N"},
                                                                                {F::Address, c.parts[0]},
                                                                                {F::City, c.parts[1]},
                                                                                {F::State, c.parts[2]},
                                                                                {F::Zip, c.parts[3]}}));
  }
}

// The column heads the tables above hold.
std::set<std::string> headsInTheTables() {
  std::set<std::string> heads;
  const auto add = [&heads](std::string_view header) {
    for (std::size_t at = 0; at <= header.size();) {
      const std::size_t end = std::min(header.find(',', at), header.size());
      heads.insert(std::string(header.substr(at, end - at)));
      at = end + 1;
    }
  };
  for (const FieldColumn& c : FieldColumns) add(c.head);
  for (const char* header : NamePartHeaders) add(header);
  for (const PhoneColumns& c : PhoneColumnSets) add(c.heads);
  for (const AddressColumns& c : AddressColumnSets) add(c.header);
  return heads;
}

// A name the import takes is checked above for where its text goes: a name added to the
// import's table needs its case here too.
TEST(CsvColumnFields, EveryNameTheImportTakesHasItsCase) {
  const std::set<std::string> heads = headsInTheTables();
  for (const std::string_view title : FieldTitles) EXPECT_TRUE(heads.contains(std::string(title))) << title;
  const std::string names = csvColumnNames();
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = std::min(names.find(", ", at), names.size());
    std::string name = names.substr(at, end - at);
    if (const std::size_t mark = name.find('#'); mark != std::string::npos) name.replace(mark, 1, "1");
    EXPECT_TRUE(heads.contains(name)) << name << " has no case that says where its text goes";
    at = end + 2;
  }
}

}  // namespace
}  // namespace cardminder
