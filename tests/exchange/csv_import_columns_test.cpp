// CSV files as Google Contacts, Outlook and spreadsheet users write them: their column names
// to the card's fields, the name from its parts, the phones by their labels, one address,
// and a row's odd text (a note of two lines, a euro sign, a long note) never refusing the file.
#include <gtest/gtest.h>

#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "exchange/csv_columns.h"

namespace cardminder {
namespace {

// The fields these exports fill, in UTF-8 (a card shows them in code page 437).
struct Expected {
  // The cases fill these by position, with the business phone before the home phone; changing the
  // order would swap the expected texts without a compile error.
  std::string name, address, city, state, zip, business, home, comments;
};

// Compares eight fields only. What a row puts in the others, such as the price and bedrooms of the
// spreadsheet case, is not seen here; PriceAndBedroomsAndTheOtherFieldsTakeTheirNames covers
// those.
void expectCard(const ProspectCard& card, const Expected& want, const std::string& what) {
  // Turns the card's code page 437 text into UTF-8 first, so that the expected texts and any
  // failure message are readable.
  const auto shown = [&card](CardField f) { return cp437ToUtf8(card[f]); };
  EXPECT_EQ(shown(CardField::Name), want.name) << what;
  EXPECT_EQ(shown(CardField::Address), want.address) << what;
  EXPECT_EQ(shown(CardField::City), want.city) << what;
  EXPECT_EQ(shown(CardField::State), want.state) << what;
  EXPECT_EQ(shown(CardField::Zip), want.zip) << what;
  EXPECT_EQ(shown(CardField::BusPhone), want.business) << what;
  EXPECT_EQ(shown(CardField::HomePhone), want.home) << what;
  EXPECT_EQ(shown(CardField::Comments), want.comments) << what;
}

// A header and one row, and the card the row must give.
struct OneCard {
  const char* what;
  std::string csv;
  Expected card;
};

// Takes the array by reference so that its length N is deduced and the range loop can run over it.
template <std::size_t N>
void expectOneCardEach(const OneCard (&cases)[N]) {
  for (const OneCard& c : cases) {
    const CsvCards back = cardsFromCsv(c.csv);
    // ASSERT returns from this helper, which is why it must be void: after a refusal or a wrong
    // number of cards the later cases are not run. The message reads the refusal only when there
    // is one.
    ASSERT_FALSE(back.refusal) << c.what << ": " << *back.refusal;
    ASSERT_EQ(back.cards.size(), 1u) << c.what;
    expectCard(back.cards[0], c.card, c.what);
  }
}

TEST(CsvImportColumns, HeaderRowsOfTheCommonExportsFillTheCardsFields) {
  // The phones show the order of claims. In the current Google export the mobile 0101 takes the
  // home field and Work 0199 the business one. In the older export Home 0100 has the home field,
  // so the mobile 0111 gets the business field. In Outlook's row the business phone is empty, so
  // the mobile 0103 fills it. Google's formatted address has a line break inside quotes, which
  // must not end the row.
  const OneCard cases[] = {
      {"Google Contacts, the current export",
       "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
       "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,"
       "Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,"
       "Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
       "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
       "Address 1 - Extended Address\r\n"
       "Mary,Ann,Jones,,,,,,,,,,,,Wants a garden,,* myContacts,* Home,mary@example.com,Mobile,617-555-0101,Work,"
       "617-555-0199,Home,\"12 Elm St\nBoston MA 02134\",12 Elm St,Boston,,MA,02134,US,\r\n",
       {"Mary Ann Jones", "12 Elm St", "Boston", "MA", "02134", "617-555-0199", "617-555-0101", "Wants a garden"}},
      {"Google Contacts, the older export",
       "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,"
       "Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,"
       "Billing Information,Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Language,"
       "Photo,Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
       "Phone 2 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
       "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
       "Address 1 - Extended Address\r\n"
       "Bob Smith,Bob,,Smith,,,,,,,,,,,,,,,,,,,,,,Two kids,,,* My Contacts,* Work,bob@example.com,Home,555-0100,"
       "Mobile,555-0111,Work,1 Main St,1 Main St,Salem,,OR,97301,USA,\r\n",
       {"Bob Smith", "1 Main St", "Salem", "OR", "97301", "555-0111", "555-0100", "Two kids"}},
      {"Outlook, every field quoted, the home address before the business one",
       "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\",\"Job Title\","
       "\"Business Street\",\"Business Street 2\",\"Business Street 3\",\"Business City\",\"Business State\","
       "\"Business Postal Code\",\"Business Country/Region\",\"Home Street\",\"Home Street 2\",\"Home Street 3\","
       "\"Home City\",\"Home State\",\"Home Postal Code\",\"Home Country/Region\",\"Business Fax\","
       "\"Business Phone\",\"Business Phone 2\",\"Home Phone\",\"Home Phone 2\",\"Mobile Phone\",\"Notes\"\r\n"
       "\"Dr.\",\"Ann\",\"\",\"Lee\",\"\",\"Acme\",\"\",\"\",\"9 Work Rd\",\"\",\"\",\"Albany\",\"NY\",\"12207\","
       "\"United States\",\"4 Oak Ave\",\"\",\"\",\"Troy\",\"NY\",\"12180\",\"United States\",\"518-555-0000\","
       "\"\",\"\",\"518-555-0102\",\"\",\"518-555-0103\",\"Cash buyer\"\r\n",
       {"Ann Lee", "4 Oak Ave", "Troy", "NY", "12180", "518-555-0103", "518-555-0102", "Cash buyer"}},
      {"Outlook with no home address: the business one",
       "\"First Name\",\"Last Name\",\"Business Street\",\"Business City\",\"Business State\",\"Business Postal Code\","
       "\"Home Street\",\"Home City\",\"Home State\",\"Home Postal Code\"\r\n"
       "\"Ann\",\"Lee\",\"9 Work Rd\",\"Albany\",\"NY\",\"12207\",\"\",\"\",\"\",\"\"\r\n",
       {"Ann Lee", "9 Work Rd", "Albany", "NY", "12207", "", "", ""}},
      {"a spreadsheet user's own names, letter case, blanks and punctuation aside",
       "full name,STREET,Town,Province,Post-code,Cell,Work Phone,Comments,price,BEDROOMS\r\n"
       "Jo Park,3 Bay Rd,Halifax,NS,B3H 1A1,902-555-0110,902-555-0120,Near school,200-250k,3\r\n",
       {"Jo Park", "3 Bay Rd", "Halifax", "NS", "B3H 1A1", "902-555-0120", "902-555-0110", "Near school"}},
      {"more plain names",
       "First Name,Last Name,Address,City,State,ZIP Code,Phone,Mobile,Notes\r\n"
       "Al,Roy,5 Hill St,Reno,NV,89501,775-555-0001,775-555-0002,Retired\r\n",
       {"Al Roy", "5 Hill St", "Reno", "NV", "89501", "775-555-0002", "775-555-0001", "Retired"}},
      {"the field titles of export's header",
       "Name,Address,City,State,ZIP,Business phone,Home phone,Comments\r\n"
       "Roy Al,1 A St,Ely,MN,55731,218-555-0001,218-555-0002,ok\r\n",
       {"Roy Al", "1 A St", "Ely", "MN", "55731", "218-555-0001", "218-555-0002", "ok"}},
  };
  expectOneCardEach(cases);
}

TEST(CsvImportColumns, PriceAndBedroomsAndTheOtherFieldsTakeTheirNames) {
  // Budget, Down Payment and Beds are other names for the price range, cash down and bedrooms
  // fields; the rest are the fields' own titles.
  const CsvCards back = cardsFromCsv(
      "Name,Budget,Income,Down Payment,Beds,Style,Garage,Land,Area desired\r\n"
      "A,150k,60k,20k,3,Ranch,2 car,1 acre,North\r\n");
  ASSERT_FALSE(back.refusal) << *back.refusal;
  // at(0) throws when there is no card, which fails the test instead of reading past the end.
  const ProspectCard& card = back.cards.at(0);
  EXPECT_EQ(card[CardField::PriceRange], "150k");
  EXPECT_EQ(card[CardField::Income], "60k");
  EXPECT_EQ(card[CardField::CashDown], "20k");
  EXPECT_EQ(card[CardField::Bedrooms], "3");
  EXPECT_EQ(card[CardField::Style], "Ranch");
  EXPECT_EQ(card[CardField::Garage], "2 car");
  EXPECT_EQ(card[CardField::Land], "1 acre");
  EXPECT_EQ(card[CardField::AreaDesired], "North");
}

// A home or work label claims its own field even from a number placed there earlier; other numbers
// take the home field first, then the business field. "Mobile,1,Home,2" first puts 1 in the home
// field, then 2 takes it and 1 moves to the business field.
TEST(CsvImportColumns, GooglesLabelledPhonesGoToTheirFieldsAndTheRestToAFreeOne) {
  struct Case {
    const char* what;
    // Six texts with their commas, appended to the row as they stand; an empty label or number is
    // still written as a blank between commas, so that later texts keep their columns.
    std::string labelsAndValues;  // Phone 1 - Label, Phone 1 - Value, ... for three phones
    std::string business, home;
    bool leftOut;  // a number found both fields taken
  };
  // With three numbers, Mobile 1 gets the home field and Work 3 the business field although it
  // comes last, so the unlabelled kind, Other 2, is the one left out. One value holding "1 ::: 2"
  // counts as two numbers: 1 takes the home field by its label and 2 the free one.
  const Case cases[] = {
      {"work and home", "Work,1,Home,2,,", "1", "2", false},
      {"a mobile alone takes the home field", "Mobile,1,,,,", "", "1", false},
      {"a mobile before a home phone takes what the home phone leaves", "Mobile,1,Home,2,,", "1", "2", false},
      {"a mobile before a work phone", "Mobile,1,Work,2,,", "2", "1", false},
      {"two home phones: the second takes the free field", "Home,1,Home,2,,", "2", "1", false},
      {"unlabelled and other", ",1,Other,2,,", "2", "1", false},
      {"a third number finds no field", "Mobile,1,Other,2,Work,3", "3", "1", true},
      {"a label without a number", "Work,,Mobile,2,,", "", "2", false},
      {"Google's starred first label and two numbers in one field", "* Home,1 ::: 2,,,,", "2", "1", false},
      {"labels in any letter case, a business one", "HOME,1,business,2,,", "2", "1", false},
  };
  for (const Case& c : cases) {
    // The third phone's label column is headed Type and the others Label, so one header covers
    // both of Google's spellings.
    const CsvCards back = cardsFromCsv(
        "Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
        "Phone 3 - Type,Phone 3 - Value\r\nA," +
        c.labelsAndValues + "\r\n");
    ASSERT_FALSE(back.refusal) << c.what << ": " << *back.refusal;
    ASSERT_EQ(back.cards.size(), 1u) << c.what;
    EXPECT_EQ(back.cards[0][CardField::BusPhone], c.business) << c.what;
    EXPECT_EQ(back.cards[0][CardField::HomePhone], c.home) << c.what;
    // The emptiness test comes first because back() on an empty vector is undefined. The text
    // looked for names the number 2, the one left out in the only case that expects this note.
    const bool noted =
        !back.notes.empty() && back.notes.back().find("both phone fields taken, left out 2") != std::string::npos;
    // Compared in both directions: the cases in which each number finds a field must not carry the
    // note.
    EXPECT_EQ(noted, c.leftOut) << c.what << ": " << ::testing::PrintToString(back.notes);
  }
}

TEST(CsvImportColumns, GooglesAddressLabelsPutHomeBeforeWork) {
  // Row A has the home address second and it still wins. Row B has no home address, so Work goes
  // before Other. Row C leaves the first address blank, and the other address is used instead of
  // an empty one.
  const CsvCards back = cardsFromCsv(
      "Name,Address 1 - Label,Address 1 - Street,Address 1 - City,Address 2 - Type,Address 2 - Street,Address 2 - "
      "City\r\n"
      "A,Work,9 Work Rd,Albany,Home,4 Oak Ave,Troy\r\n"
      "B,Work,9 Work Rd,Albany,Other,4 Oak Ave,Troy\r\n"
      "C,,,,Other,4 Oak Ave,Troy\r\n");
  ASSERT_FALSE(back.refusal) << *back.refusal;
  ASSERT_EQ(back.cards.size(), 3u);
  EXPECT_EQ(back.cards[0][CardField::Address], "4 Oak Ave");
  // The city must come from the same address as the street: Troy with 4 Oak Ave, not Albany from
  // the address passed over.
  EXPECT_EQ(back.cards[0][CardField::City], "Troy");
  EXPECT_EQ(back.cards[1][CardField::Address], "9 Work Rd");
  EXPECT_EQ(back.cards[2][CardField::City], "Troy");
}

// Thunderbird's address book export (its header ends in a comma, so every line has an empty
// last field) and LibreOffice's address table: the names they use for what the card holds.
TEST(CsvImportColumns, ThunderbirdsAndLibreOfficesColumnsFillTheCardsFields) {
  // Shared by both Thunderbird cases and by the check of the note below, which depends on the
  // position of each column; moving or adding one changes the numbers expected there.
  const std::string thunderbird =
      "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
      "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
      "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,"
      "Department,Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,"
      "Custom 4,Notes,\r\n";
  // Marie's second address line is joined to the first with a comma, and with no work phone her
  // mobile takes the business field. Paul has no display name, so first and last name are joined,
  // and no home address, so the work one is taken with its second line. LibreOffice's heads match
  // without their blanks: PostalCode is read as Postal Code.
  const OneCard cases[] = {
      {"Thunderbird: the display name, the home address with its second line, a mobile where a field is free",
       thunderbird +
           "Marie,Dubois,Marie Dubois,,marie@example.com,,,,503-555-0110,503-555-0199,,503-555-0120,12 Elm St,"
           "Apt 4,Salem,OR,97301,USA,1 Work Way,Suite 9,Portland,OR,97201,USA,,,Acme,,,,,,,,,,Wants a yard,\r\n",
       {"Marie Dubois", "12 Elm St, Apt 4", "Salem", "OR", "97301", "503-555-0120", "503-555-0110", "Wants a yard"}},
      {"Thunderbird without a display name or a home address: the parts of the name, the work address",
       thunderbird + "Paul,Roy,,,,,,503-555-0130,,,,,,,,,,,1 Work Way,Suite "
                     "9,Portland,OR,97201,USA,,,,,,,,,,,,,\"two\r\nlines\",\r\n",
       {"Paul Roy", "1 Work Way, Suite 9", "Portland", "OR", "97201", "503-555-0130", "", "two / lines"}},
      {"LibreOffice's address table, its names run together",
       "FirstName,LastName,Title,Address,City,PostalCode,StateOrProvince,CountryOrRegion,PhoneNumber,FaxNumber,"
       "MobileNumber,EmailAddress,Notes\r\n"
       "Ann,Lee,,4 Oak Ave,Troy,12180,NY,USA,518-555-0102,,518-555-0103,ann@example.com,Cash buyer\r\n",
       {"Ann Lee", "4 Oak Ave", "Troy", "NY", "12180", "518-555-0103", "518-555-0102", "Cash buyer"}},
  };
  // These cases look at the cards alone; the notes about columns passed over are checked
  // separately below.
  expectOneCardEach(cases);
  // Of the 38 columns, the 17 the table reads are not passed over: the note names the first
  // eight of the other 21 (Organization, which no field holds, among them) and counts the rest.
  const CsvCards back = cardsFromCsv(thunderbird + "A,B" + std::string(36, ',') + "\r\n");
  ASSERT_FALSE(back.refusal) << *back.refusal;
  // A and B fill the first two columns and the 36 commas leave the other 36 blank, so the row
  // itself gives no cause for a note and the columns passed over are the only one.
  ASSERT_EQ(back.notes.size(), 1u) << ::testing::PrintToString(back.notes);
  // The 13 more are the twelve from Job Title to Custom 4, leaving out Notes, and the nameless
  // last column that the header's closing comma makes. The comparison stops at the bracket, so the
  // list of fields after it can grow without touching this test.
  EXPECT_EQ(back.notes[0].rfind(
                "passed over the columns that name no field: column 4 \"Nickname\", column 5 \"Primary Email\", "
                "column 6 \"Secondary Email\", column 7 \"Screen Name\", column 10 \"Fax Number\", column 11 "
                "\"Pager Number\", column 18 \"Home Country\", column 24 \"Work Country\" and 13 more (",
                0),
            0u)
      << back.notes[0];
}

TEST(CsvImportColumns, ARowsOddTextIsFoldedAndNamedNeverRefusingTheFile) {
  // 45 characters over the 255 a field keeps, so the cut shows.
  std::string longNote(300, 'x');
  const CsvCards back = cardsFromCsv(
      "Name,City,Notes\r\n"
      "Jones,Boston,\"call\r\nafter 5\r\n\r\n  ask for Sam\"\r\n"
      "M\xC3\xBCller,Berlin,price 300 \xE2\x82\xAC\r\n"
      "Tab,a\tb \xE2\x97\x99\xE2\x99\xAA\xE2\x86\x92,\"one\nline\"\r\n"
      "Long,\xE2\x80\x9CQuoted\xE2\x80\x9D," +
      longNote + "\r\n");
  ASSERT_FALSE(back.refusal) << *back.refusal;
  ASSERT_EQ(back.cards.size(), 4u);
  // Four lines become three parts: the blank line is dropped, and so are the blanks before "ask
  // for Sam".
  EXPECT_EQ(back.cards[0][CardField::Comments], "call / after 5 / ask for Sam");
  EXPECT_EQ(back.cards[1][CardField::Comments], "price 300 ?");
  EXPECT_EQ(back.cards[1].name(), "M\x81ller");  // ü in code page 437
  // The tab becomes a blank, and so does each of ◙, ♪ and →, which code page 437 shows only at
  // control codes. With the blank already before them that makes four at the end, and they are not
  // trimmed.
  EXPECT_EQ(back.cards[2][CardField::City], "a b    ");
  EXPECT_EQ(back.cards[2][CardField::Comments], "one / line");
  // Curly quotes inside an unquoted field become plain ones and stay part of the text; they are
  // not taken for CSV quoting.
  EXPECT_EQ(back.cards[3][CardField::City], "\"Quoted\"");
  // The first 255 characters are kept and the rest dropped; the card is still imported.
  EXPECT_EQ(back.cards[3][CardField::Comments], std::string(255, 'x'));
  // Each card whose text changed is named once, with the fields; the line breaks are no change.
  const std::vector<std::string> notes = {
      "line 6 (M\xC3\xBCller): Comments: characters code page 437 lacks took their nearest form",
      "line 7 (Tab): City: characters code page 437 lacks took their nearest form",
      "line 9 (Long): City: characters code page 437 lacks took their nearest form; Comments: cut to 255 characters",
  };
  // Jones has no entry, as joining lines with " / " is not reported. Long has both changes in a
  // single note, field by field.
  EXPECT_EQ(back.notes, notes);
}

TEST(CsvImportColumns, EveryTableNameIsReadAndListedForTheHelp) {
  // One string with the names separated by a comma and a blank; the loop below splits it again, so
  // a column name that itself held that separator would be checked in two halves.
  const std::string names = csvColumnNames();
  // A sample of each sort: a name part, numbered columns with # in place of the number, an address
  // part, and other names for fields.
  for (const char* name :
       {"First Name", "Phone # - Label", "Address # - Postal Code", "Home Street", "Notes", "Budget"}) {
    EXPECT_NE(names.find(name), std::string::npos) << name;
  }
  // Each listed name, a number for its "#", is a name the import reads.
  std::size_t at = 0;
  while (at < names.size()) {
    // After the last name find gives npos, and min turns that into the end of the string; the step
    // of two then goes past the size and ends the loop.
    const std::size_t end = std::min(names.find(", ", at), names.size());
    std::string name = names.substr(at, end - at);
    // Two digits, so that the number in a head is shown to be read whole and not as a single
    // character. Names without # are tried as they are listed.
    if (const std::size_t mark = name.find('#'); mark != std::string::npos) name.replace(mark, 1, "12");
    EXPECT_TRUE(csvColumnNamed(name).has_value()) << name;
    at = end + 2;
  }
  // A numbered head without its number is not a column name. Neither is an e-mail column, which no
  // card field holds, nor an empty head such as Thunderbird's last one.
  EXPECT_FALSE(csvColumnNamed("Phone - Value").has_value());
  EXPECT_FALSE(csvColumnNamed("E-mail 1 - Value").has_value());
  EXPECT_FALSE(csvColumnNamed("").has_value());
}

}  // namespace
}  // namespace cardminder
