// Cards to CSV and back: the round trip for every character a card field can hold, the
// columns found by name, and each file that must not become a card file, with the line
// and column the refusal names.
#include "exchange/card_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/card_file.h"
#include "core/cp437.h"
#include "support/storage_fixtures.h"
#include "support/utf16_text.h"

namespace cardminder {
namespace {

// Cards that between them hold every code a card file line can carry (all but 0, LF, CR
// and the end mark 26), blanks at the ends, and fields of the longest length.
std::vector<ProspectCard> everyCharacterCards() {
  std::string codes;
  for (int code = 1; code <= 255; ++code) {
    if (code != 10 && code != 13 && code != 26) codes += static_cast<char>(code);
  }
  ProspectCard first = cardNamed("  Every code  ");
  for (std::size_t f = 1; f < first.fields.size(); ++f) first.fields[f] = codes.substr((f * 17) % codes.size(), 40);
  first[CardField::Comments] = codes;  // 252 codes in one field
  ProspectCard longest;
  for (std::string& field : longest.fields) field = std::string(MaxTextLength, '\xC9');  // ╔ in every place
  ProspectCard sparse;
  sparse.name() = "zzz";  // only "ZZZ" exactly is the end marker
  return {first, longest, sparse};
}

TEST(CardExchange, CsvRoundTripKeepsEveryCardAndEveryByte) {
  const std::vector<ProspectCard> cards = everyCharacterCards();
  const std::string csv = cardsCsv(storeOf(cards));
  const CsvCards back = cardsFromCsv(csv);
  ASSERT_FALSE(back.refusal) << *back.refusal;
  EXPECT_EQ(back.cards, cards);
  EXPECT_EQ(cardsCsv(storeHolding(back.cards)), csv);
}

TEST(CardExchange, ExportLeavesOutSlotsWithoutANameAndStopsAtTheEndMarker) {
  CardStore store = storeOf({cardNamed("ONE"), cardNamed("GONE"), cardNamed("TWO")});
  store.card(1).name().clear();                // a slot a delete emptied
  store.card(4) = cardNamed("AFTER THE END");  // left over above the end marker
  const CsvCards back = cardsFromCsv(cardsCsv(store));
  ASSERT_FALSE(back.refusal) << *back.refusal;
  ASSERT_EQ(back.cards.size(), 2u);
  EXPECT_EQ(back.cards[0], cardNamed("ONE"));
  EXPECT_EQ(back.cards[1], cardNamed("TWO"));
}

TEST(CardExchange, ImportFindsColumnsByNameInAnyOrderAndCase) {
  // A byte-order mark, LF line ends, blanks around a head, columns left out, a blank row.
  const std::string csv =
      "\xEF\xBB\xBF"
      "comments, CITY ,name,zip\n"
      "Call after 5,Boston,\"Smith, John\",02134\n"
      ",,,\n"
      "\n"
      "caf\xC3\xA9 \xE2\x95\x94,,Jones,\n";
  const CsvCards back = cardsFromCsv(csv);
  ASSERT_FALSE(back.refusal) << *back.refusal;
  ASSERT_EQ(back.cards.size(), 2u);
  ProspectCard smith;
  smith.name() = "Smith, John";
  smith[CardField::City] = "Boston";
  smith[CardField::Zip] = "02134";
  smith[CardField::Comments] = "Call after 5";
  EXPECT_EQ(back.cards[0], smith);
  EXPECT_EQ(back.cards[1].name(), "Jones");
  EXPECT_EQ(back.cards[1][CardField::Comments], "caf\x82 \xC9");  // é and ╔ in code page 437
}

using testing::utf16;

TEST(CardExchange, ImportReadsCsvAsSpreadsheetsSaveIt) {
  ProspectCard jose;
  jose.name() = "Jos\x82 M\x81ller";  // José Müller in code page 437
  jose[CardField::City] = "Boston; MA";
  ProspectCard adams;
  adams.name() = "Adams";
  adams[CardField::City] = "Salem, MA";
  ProspectCard adamsAlone;
  adamsAlone.name() = "Adams";
  const std::string josePlain =
      "Name,Email,City\r\nJos\xC3\xA9 M\xC3\xBCller,jose@example.com \xF0\x9F\x98\x80,Boston; MA\r\n";
  const struct {
    std::string csv;
    std::vector<ProspectCard> cards;
    std::vector<std::string> notes;  // how each note starts
  } cases[] = {
      {josePlain, {jose}, {"passed over the columns that name no field: column 2 \"Email\" (the fields are Name, "}},
      {utf16(josePlain, true), {jose}, {"passed over the columns that name no field: column 2 \"Email\""}},
      {utf16(josePlain, false), {jose}, {"passed over the columns that name no field: column 2 \"Email\""}},
      {"\xEF\xBB\xBFName;City;State\r\n\"Adams\";Salem, MA;\r\n",
       {adams},
       {"read with semicolons (;) between the fields"}},
      {"Name\tCity\nAdams\tSalem, MA\n", {adams}, {"read with tabs between the fields"}},
      {utf16("Name\tCity\r\nAdams\tSalem, MA\r\n", true), {adams}, {"read with tabs between the fields"}},
      // One column splits alike on every separator: it is read as the comma file it is,
      // without a word of tabs or semicolons.
      {"Name\r\nAdams\r\n", {adamsAlone}, {}},
      // A semicolon in a title the comma parts does not make it a semicolon file, and a
      // comma in one the semicolons part does not make it a comma file.
      {"Name,Notes; misc,City\r\nAdams,x;y,\"Salem, MA\"\r\n",
       {adams},
       {"passed over the columns that name no field: column 2 \"Notes; misc\""}},
      {"Name;Address, line 2;City\r\nAdams;;Salem, MA\r\n",
       {adams},
       {"read with semicolons (;) between the fields",
        "passed over the columns that name no field: column 2 \"Address, line 2\""}},
      // Empty columns a spreadsheet leaves at the end; a row with text only where nothing
      // is read gives no card.
      {"Name,City,,\r\n,,x,\r\nAdams,\"Salem, MA\",,\r\n",
       {adams},
       {"passed over the columns that name no field: column 3 \"\", column 4 \"\""}},
      {"Name,City\r\nAdams,\"Salem, MA\"\r\n", {adams}, {}},
      // A second mark in front of a name shows as nothing: the note says it in words.
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "Full Name,Name\r\n,Adams\r\n",
       {adamsAlone},
       {"passed over the columns that name no field: column 1 \"Full Name\" after a second byte-order mark ("}},
      {std::string("\xFF\xFE", 2), {}, {}},
  };
  for (const auto& c : cases) {
    const CsvCards back = cardsFromCsv(c.csv);
    if (c.cards.empty()) {
      ASSERT_TRUE(back.refusal) << ::testing::PrintToString(c.csv);
      EXPECT_EQ(back.refusal->rfind("line 1: the file is empty", 0), 0u) << *back.refusal;
      continue;
    }
    ASSERT_FALSE(back.refusal) << *back.refusal;
    EXPECT_EQ(back.cards, c.cards) << ::testing::PrintToString(c.csv);
    ASSERT_EQ(back.notes.size(), c.notes.size()) << ::testing::PrintToString(back.notes);
    for (std::size_t n = 0; n < c.notes.size(); ++n) EXPECT_EQ(back.notes[n].rfind(c.notes[n], 0), 0u) << back.notes[n];
  }
}

TEST(CardExchange, AFullCardFileIsTakenAndOneCardMoreIsRefused) {
  std::string csv = "Name\r\n";
  for (int i = 0; i < MaxCardsLimit; ++i) csv += "card" + std::to_string(i) + "\r\n";
  EXPECT_EQ(cardsFromCsv(csv).cards.size(), static_cast<std::size_t>(MaxCardsLimit));
  const CsvCards over = cardsFromCsv(csv + "one more\r\n");
  ASSERT_TRUE(over.refusal);
  EXPECT_EQ(over.refusal->rfind("line 62: card 61", 0), 0u) << *over.refusal;
}

TEST(CardExchange, FilesThatCannotBecomeACardFileAreRefusedWithTheirPlace) {
  const std::string e255 = [] {
    std::string s;
    for (std::size_t i = 0; i < MaxTextLength; ++i) s += "\xC3\xA9";
    return s;
  }();
  const struct {
    std::string csv;
    std::string refusal;  // how the refusal starts
    TextEncoding encoding = TextEncoding::Auto;
  } cases[] = {
      {"", "line 1: the file is empty"},
      {"Email,Website\r\na@b.com,b.com\r\n", "line 1: no column of the first line names a field"},
      {"Email;Website\r\n", "line 1: no column of the first line names a field"},
      {"Phone 1 - Label,Phone 1 - Value,phone 1 label\r\n",
       "line 1, column 3: the column \"phone 1 label\" is already column 1"},
      {"Full Name,Name\r\n", "line 1, column 2: the column \"Name\" is already column 1"},
      {"Name,city,CITY\r\n", "line 1, column 3: the column \"City\" is already column 2"},
      {"Name,City\r\nA,\"Boston\r\n", "line 2, column 2: a quote opens a field that is never closed"},
      {"Name,City\r\n\"A\"x,Boston\r\n", "line 2, column 1: text follows the closing quote"},
      {"Name,City\r\nA,B,C\r\n", "line 2, column 3: more fields than the 2 columns"},
      {"Name,City,ZIP\r\nA\r\n", "line 2, column 2: the row ends before all the 3 columns"},
      // Bytes that are not UTF-8 where UTF-8 was asked for, by --encoding or by the mark: in a
      // field, in a column that is passed over, in the header.
      {"Name,City\r\nA,\xC3(\r\n", "line 2, column 2 (City): the bytes are not UTF-8", TextEncoding::Utf8},
      {"First Name,Phone 1 - Value\r\nA,555\xA0\r\n", "line 2, column 2 (Phone 1 - Value): the bytes are not UTF-8",
       TextEncoding::Utf8},
      {"\xEF\xBB\xBFName,City\r\nA,Boston\r\nJos\xE9,Boston\r\n",
       "line 3, column 1 (Name): the bytes are not UTF-8 text: --encoding windows-1252 (or latin-1) reads it"},
      {"\xEF\xBB\xBFName,Email\r\nA,caf\xE9@x.com\r\n", "line 2, column 2: the bytes are not UTF-8 text"},
      {"Name,R\xE9gion\r\n", "line 1, column 2: the bytes are not UTF-8 text", TextEncoding::Utf8},
      {std::string("N\0a\0m\0e\0\r\0\n\0", 12),
       "line 1: the file is UTF-16 without its byte order mark: --encoding utf-16 reads it"},
      // A file that gives no card: only its header, only separators, no column of a Name
      // (a second byte-order mark before it among the reasons), every row without a Name.
      {"Name,City\r\n", "line 1: the file gives no card: no row after the first line has text"},
      {"Name,City\r\n,\r\n,\r\n,\r\n", "line 4: the file gives no card"},
      {"Client,Comments\r\nAnn,\r\nBob,\r\n",
       "line 1: no column gives a card its Name (Name, Full Name, First Name, Last Name, ...), so"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFName,Comments\r\nAnn,\r\n",
       "line 1: no column gives a card its Name (Name, Full Name, First Name, Last Name, ...): column 1 starts with a "
       "second byte-order mark"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFName\r\nAnn\r\n", "line 1: no column of the first line names a field"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFName,City\r\nAnn,X\r\n",
       "line 2: a card needs a Name, and the file has no Name column: column 1 starts with a second byte-order mark"},
      {"Name,City\r\n,Salem\r\nZZZ,\r\n", "line 2: no row could become a card (2 passed over)"},
      {"Name" + std::string(MaxImportColumns, ',') + "\r\nA" + std::string(MaxImportColumns, ',') + "\r\n",
       "line 1: more than 4096 columns"},
      {"Name;City\r\nA;B;C\r\n", "line 2, column 3: more fields than the 2 columns"},
      {"Name\tCity\r\nA\t\"B\r\n", "line 2, column 2: a quote opens a field that is never closed"},
      // UTF-16 that stops being UTF-16: an odd byte at the end, a lone half of a pair.
      {std::string("\xFF\xFEN\0a\0m\0e\0\r\0\n\0A\0", 15),
       "line 2: the UTF-16 text ends in half a character: the file is not UTF-16 all through"},
      {std::string("\xFE\xFF\0N\0\n\0\r\0\n\xDC\0", 12), "line 3: half of a UTF-16 surrogate pair stands alone"},
      {std::string("\xFF\xFEN\0\r\0\x3D\xD8\x41\0", 10), "line 2: half of a UTF-16 surrogate pair stands alone"},
      {"City\r\nBoston\r\n", "line 2: a card needs a Name, and the file has no Name column"},
      {"Name,Notes\r\nA,\"two\r\nlines\"\r\nB,\"never closed\r\n",
       "line 4, column 2: a quote opens a field that is never closed"},
  };
  for (const auto& c : cases) {
    const CsvCards back = cardsFromCsv(c.csv, c.encoding);
    ASSERT_TRUE(back.refusal) << ::testing::PrintToString(c.csv.substr(0, 200));
    EXPECT_EQ(back.refusal->rfind(c.refusal, 0), 0u) << *back.refusal;
    EXPECT_TRUE(back.cards.empty()) << ::testing::PrintToString(c.csv);
  }
  // The longest field that fits: 255 two-byte characters are 255 characters.
  const CsvCards longest = cardsFromCsv("Name\r\n" + e255 + "\r\n");
  ASSERT_FALSE(longest.refusal) << *longest.refusal;
  EXPECT_EQ(longest.cards.at(0).name(), std::string(MaxTextLength, '\x82'));
}

// A row that cannot be a card (no name, or the end marker as its name) is passed over and
// named; the rows around it still come in.
TEST(CardExchange, ARowThatCannotBeACardIsPassedOverAndNamed) {
  const struct {
    std::string csv;
    std::string note;
  } cases[] = {
      {"City,Name\r\nSalem,A\r\nBoston,\r\nKeizer,B\r\n", "line 3, column 2 (Name): passed over, a card needs a Name"},
      {"Phone,Last Name,First Name\r\n1,,A\r\n555-1234,,\r\n2,,B\r\n",
       "line 3, column 2 (Name): passed over, a card needs a Name"},
      {"City,Name\r\nSalem,A\r\nBoston,ZZZ\r\nKeizer,B\r\n",
       "line 3, column 2 (Name): passed over, the Name ZZZ marks the end"},
      {"Given Name,Family Name\r\nA,\r\nZZZ,\r\nB,\r\n",
       "line 3, column 1 (Name): passed over, the Name ZZZ marks the end"},
  };
  for (const auto& c : cases) {
    const CsvCards back = cardsFromCsv(c.csv);
    ASSERT_FALSE(back.refusal) << *back.refusal;
    ASSERT_EQ(back.cards.size(), 2u) << ::testing::PrintToString(c.csv);
    EXPECT_EQ(back.cards[0].name(), "A");
    EXPECT_EQ(back.cards[1].name(), "B");
    const bool named = std::any_of(back.notes.begin(), back.notes.end(),
                                   [&](const std::string& note) { return note.rfind(c.note, 0) == 0; });
    EXPECT_TRUE(named) << ::testing::PrintToString(back.notes);
  }
}

TEST(CardExchange, ImportedStoreIsWhatSaveWritesAndLoadReads) {
  const std::vector<ProspectCard> cards = everyCharacterCards();
  const CardStore store = storeHolding(cards);
  CardStore loaded;
  initialiseStore(loaded);
  readCardFileBytes(loaded, cardFileBytes(store));
  EXPECT_EQ(loaded.recordCount(), static_cast<int>(cards.size()));
  EXPECT_EQ(storedCards(loaded), cards);
}

}  // namespace
}  // namespace cardminder
