// CSV files in the encodings Windows programs save them in: one contact list as Outlook and
// Excel write it in UTF-8, Windows-1252 and UTF-16 gives the same cards; the bytes of 128 to
// 159, the undefined ones, and a file that is UTF-8 by chance.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "support/utf16_text.h"

namespace cardminder {
namespace {

using testing::utf16;

// The characters these contacts hold, as UTF-8 and as their Windows-1252 byte.
constexpr std::pair<std::string_view, char> Windows1252Of[] = {
    {"\xC3\xA9", '\xE9'},      // é
    {"\xC3\xBC", '\xFC'},      // ü
    {"\xC3\x89", '\xC9'},      // É
    {"\xC3\xAB", '\xEB'},      // ë
    {"\xC3\x91", '\xD1'},      // Ñ
    {"\xC3\xBA", '\xFA'},      // ú
    {"\xC3\xB1", '\xF1'},      // ñ
    {"\xE2\x80\x99", '\x92'},  // ’
    {"\xE2\x80\x9C", '\x93'},  // “
    {"\xE2\x80\x9D", '\x94'},  // ”
    {"\xE2\x80\x93", '\x96'},  // –
    {"\xE2\x82\xAC", '\x80'},  // €
};

// The UTF-8 text as Windows-1252 bytes, for the characters above and ASCII.
std::string windows1252(std::string_view utf8) {
  // Walks the text a character at a time: a table entry that starts at the current byte gives one
  // byte and skips its whole sequence, and ASCII is copied. The size_t position moves in both
  // branches, so the loop ends on any input.
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // No entry's bytes begin another entry, so the order of the table does not matter and the
    // first match is the right one.
    const auto known = std::find_if(std::begin(Windows1252Of), std::end(Windows1252Of),
                                    [&](const auto& pair) { return utf8.substr(at).starts_with(pair.first); });
    if (known != std::end(Windows1252Of)) {
      out += known->second;
      // Skips two bytes for é and three for ’ or €; moving by one would leave continuation bytes
      // to be taken for characters.
      at += known->first.size();
    } else {
      // A contact text with a character the table lacks fails here rather than quietly giving a
      // wrong file. The byte is still copied, so the loop goes on; a new character in the contacts
      // needs its pair in the table first.
      EXPECT_LT(static_cast<unsigned char>(utf8[at]), 0x80)
          << "no Windows-1252 byte in the table for " << utf8.substr(at);
      out += utf8[at++];
    }
  }
  return out;
}

// Outlook's "Comma Separated Values" export of two contacts, and the same two in an Excel
// sheet of the agent's own columns (saved as CSV, or as Unicode Text with tabs).
const std::string OutlookUtf8 =
    "\"First Name\",\"Last Name\",\"Company\",\"Home Street\",\"Home City\",\"Home State\",\"Home Postal Code\","
    "\"Business Phone\",\"Home Phone\",\"Mobile Phone\",\"Notes\"\r\n"
    "\"Jos\xC3\xA9\",\"M\xC3\xBCller\",\"Acme\",\"12 Rue de l\xE2\x80\x99\xC3\x89glise\",\"Qu\xC3\xA9"
    "bec\",\"QC\",\"G1R 4P5\","
    "\"418-555-0102\",\"418-555-0101\",\"\",\"Wants \xE2\x80\x9C"
    "a view\xE2\x80\x9D \xE2\x80\x93 \xE2\x82\xAC"
    "300k\r\ncall after 5\"\r\n"
    "\"Zo\xC3\xAB\",\"\xC3\x91\xC3\xBA\xC3\xB1"
    "ez\",\"\",\"4 Oak Ave\",\"Troy\",\"NY\",\"12180\",\"\",\"\",\"518-555-0104\",\"Cash buyer\"\r\n";
// No field here holds a comma, which withTabs relies on. Zoë's only number stands under Home
// phone, where the import puts the mobile number of the Outlook list, so both lists give equal
// cards. The literals are split where a letter such as b or e follows a hex escape, which would
// otherwise take it as one more digit.
const std::string ExcelUtf8 =
    "Name,Address,City,State,ZIP,Business phone,Home phone,Comments\r\n"
    "Jos\xC3\xA9 M\xC3\xBCller,12 Rue de l\xE2\x80\x99\xC3\x89glise,Qu\xC3\xA9"
    "bec,QC,G1R 4P5,418-555-0102,418-555-0101,"
    "\"Wants \xE2\x80\x9C"
    "a view\xE2\x80\x9D \xE2\x80\x93 \xE2\x82\xAC"
    "300k\r\ncall after 5\"\r\n"
    "Zo\xC3\xAB \xC3\x91\xC3\xBA\xC3\xB1"
    "ez,4 Oak Ave,Troy,NY,12180,,518-555-0104,Cash buyer\r\n";

std::string withTabs(std::string csv) {
  // Replaces commas inside quoted fields too, so it fits only a text whose commas all separate
  // fields.
  std::replace(csv.begin(), csv.end(), ',', '\t');
  return csv;
}

// The two cards, in code page 437: é 82, ü 81, É 90, ë 89, Ñ A5, ú A3, ñ A4; ’ “ ” – fold to
// ' " " -, and € to ?.
std::vector<ProspectCard> expectedCards() {
  // José has both a business and a home number, so neither phone field depends on the order of the
  // columns.
  ProspectCard jose;
  jose.name() = "Jos\x82 M\x81ller";
  jose[CardField::Address] = "12 Rue de l'\x90glise";
  // Split because b, e and c are hex digits: unbroken, the escape would run on through "bec".
  jose[CardField::City] =
      "Qu\x82"
      "bec";
  jose[CardField::State] = "QC";
  jose[CardField::Zip] = "G1R 4P5";
  jose[CardField::BusPhone] = "418-555-0102";
  jose[CardField::HomePhone] = "418-555-0101";
  // The euro sign becomes ?, and the line break inside the quoted note becomes " / ".
  jose[CardField::Comments] = "Wants \"a view\" - ?300k / call after 5";
  ProspectCard zoe;
  zoe.name() =
      "Zo\x89 \xA5\xA3\xA4"
      "ez";
  zoe[CardField::Address] = "4 Oak Ave";
  zoe[CardField::City] = "Troy";
  zoe[CardField::State] = "NY";
  zoe[CardField::Zip] = "12180";
  // Outlook's list gives this number as a mobile phone with no other beside it, so it takes the
  // home field and the business field stays empty.
  zoe[CardField::HomePhone] = "518-555-0104";
  zoe[CardField::Comments] = "Cash buyer";
  return {jose, zoe};
}

// Each case differs in bytes and in the encoding asked for, while the cards must be equal. The
// notes show which way the import went: the Windows-1252 note comes only when Auto had to fall
// back to it, not when the caller named that encoding.
TEST(CsvEncoding, OneContactListGivesTheSameCardsFromEveryEncodingWindowsSaves) {
  constexpr std::string_view ReadAs1252 = "read as Windows-1252: it is not UTF-8; give --encoding to choose";
  constexpr std::string_view Tabs = "read with tabs between the fields, as the first line has them";
  // Only José's line is named, since Zoë's accented letters are all in code page 437. His name and
  // Québec are not listed for the same reason: the Address has ’ and the Comments have “ ” – and
  // €.
  const std::string Folded =
      "line 2 (Jos\xC3\xA9 M\xC3\xBCller): Address, Comments: characters code page 437 lacks took their nearest form";
  // Stops after the opening of the list of fields, because the notes are compared by their
  // beginnings. The Excel sheet has no such column, so its cases do not expect this note.
  const std::string CompanyPassedOver =
      "passed over the columns that name no field: column 3 \"Company\" (the fields are";
  const struct {
    const char* what;
    // A std::string rather than a char pointer, as UTF-16 text holds zero bytes that would end a C
    // string early.
    std::string bytes;
    TextEncoding encoding;
    std::vector<std::string> notes;  // how each starts
  } cases[] = {
      {"Outlook, UTF-8", OutlookUtf8, TextEncoding::Auto, {CompanyPassedOver, Folded}},
      {"Outlook, UTF-8 with its mark", "\xEF\xBB\xBF" + OutlookUtf8, TextEncoding::Auto, {CompanyPassedOver, Folded}},
      {"Outlook, UTF-8 asked for", OutlookUtf8, TextEncoding::Utf8, {CompanyPassedOver, Folded}},
      {"Outlook, Windows-1252",
       windows1252(OutlookUtf8),
       TextEncoding::Auto,
       {std::string(ReadAs1252), CompanyPassedOver, Folded}},
      {"Outlook, Windows-1252 asked for",
       windows1252(OutlookUtf8),
       TextEncoding::Windows1252,
       {CompanyPassedOver, Folded}},
      {"Outlook, UTF-16 little endian", utf16(OutlookUtf8, true), TextEncoding::Auto, {CompanyPassedOver, Folded}},
      {"Outlook, UTF-16 big endian", utf16(OutlookUtf8, false), TextEncoding::Utf16, {CompanyPassedOver, Folded}},
      {"Excel CSV, Windows-1252", windows1252(ExcelUtf8), TextEncoding::Auto, {std::string(ReadAs1252), Folded}},
      {"Excel Unicode Text", utf16(withTabs(ExcelUtf8), true), TextEncoding::Auto, {std::string(Tabs), Folded}},
      {"Excel Unicode Text without its mark",
       utf16(withTabs(ExcelUtf8), true, false),
       TextEncoding::Utf16,
       {std::string(Tabs), Folded}},
      {"Excel Unicode Text, big endian without its mark",
       utf16(withTabs(ExcelUtf8), false, false),
       TextEncoding::Utf16,
       {std::string(Tabs), Folded}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvCards back = cardsFromCsv(c.bytes, c.encoding);
    ASSERT_FALSE(back.refusal) << *back.refusal;
    EXPECT_EQ(back.cards, expectedCards());
    // The counts must agree before the loop indexes both lists, and this also catches a note too
    // many.
    ASSERT_EQ(back.notes.size(), c.notes.size()) << ::testing::PrintToString(back.notes);
    // rfind with position 0 can match only at the very start, so a result of 0 means the note
    // begins with the expected text.
    for (std::size_t n = 0; n < c.notes.size(); ++n) EXPECT_EQ(back.notes[n].rfind(c.notes[n], 0), 0u) << back.notes[n];
  }
}

// Traces single bytes through to code page 437. In the first case 80 is € and gives ?, 92 to 94
// are curly quotes and give straight ones, and 8A, 9E and 9F are Š, ž and Ÿ and give S, z and Y.
// The bytes C3 A9 read as Windows-1252 are Ã and ©, hence "JosA?" instead of é.
TEST(CsvEncoding, SingleByteCodesAreReadByTheirCodePage) {
  const struct {
    const char* what;
    std::string csv;
    TextEncoding encoding;
    std::string name;                // code page 437
    std::vector<std::string> notes;  // exactly
  } cases[] = {
      {"the Windows-1252 letters and marks at 128 to 159",
       "Name\r\n\x80 \x92\x93x\x94 \x8A\x9E\x9F\r\n",
       TextEncoding::Auto,
       "? '\"x\" SzY",
       {"read as Windows-1252: it is not UTF-8; give --encoding to choose",
        "line 2 (? '\"x\" SzY): Name: characters code page 437 lacks took their nearest form"}},
      {"a byte Windows-1252 leaves undefined",
       "Name\r\nM\x81ller\r\n",
       TextEncoding::Auto,
       "M?ller",
       {"read as Windows-1252: it is not UTF-8; give --encoding to choose",
        "line 2 (M?ller): Name: characters code page 437 lacks took their nearest form"}},
      {"every undefined byte, Windows-1252 asked for",
       "Name\r\nA\x81\x8D\x8F\x90\x9D"
       "B\r\n",
       TextEncoding::Windows1252,
       "A?????B",
       {"line 2 (A?????B): Name: characters code page 437 lacks took their nearest form"}},
      {"Latin-1: 128 to 159 are control codes",
       "Name\r\nJos\xE9\x80\r\n",
       TextEncoding::Latin1,
       "Jos\x82 ",
       {"line 2 (Jos\xC3\xA9 ): Name: characters code page 437 lacks took their nearest form"}},
      {"UTF-8 by chance stays UTF-8", "Name\r\nJos\xC3\xA9\r\n", TextEncoding::Auto, "Jos\x82", {}},
      {"... unless Windows-1252 is asked for",
       "Name\r\nJos\xC3\xA9\r\n",
       TextEncoding::Windows1252,
       "JosA?",
       {"line 2 (JosA?): Name: characters code page 437 lacks took their nearest form"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvCards back = cardsFromCsv(c.csv, c.encoding);
    ASSERT_FALSE(back.refusal) << *back.refusal;
    ASSERT_EQ(back.cards.size(), 1u);
    EXPECT_EQ(back.cards[0].name(), c.name);
    // Compares the whole list, so the case that stays UTF-8 proves by its empty list that nothing
    // was folded and no fallback took place.
    EXPECT_EQ(back.notes, c.notes);
  }
}

// However many rows hold bytes that are not UTF-8, the reading as Windows-1252 is said once.
TEST(CsvEncoding, TheReadingAsWindows1252IsSaidOnce) {
  // Both é and ü exist in code page 437, so none of the 40 rows earns a note of its own and the
  // one about the encoding must stand alone.
  std::string csv = "Name,City\r\n";
  for (int i = 0; i < 40; ++i) csv += "Jos\xE9 " + std::to_string(i) + ",M\xFCnchen\r\n";
  const CsvCards back = cardsFromCsv(csv);
  ASSERT_FALSE(back.refusal) << *back.refusal;
  ASSERT_EQ(back.cards.size(), 40u);
  // The last row is checked to show that the reading holds to the end of the file.
  EXPECT_EQ(back.cards[39][CardField::City], "M\x81nchen");
  EXPECT_EQ(back.notes, std::vector<std::string>{"read as Windows-1252: it is not UTF-8; give --encoding to choose"});
}

// Letter case, hyphens and underscores do not matter: "UTF8" and "utf-8" are one name. "auto"
// gives no encoding although TextEncoding has Auto, and so does an empty name.
TEST(CsvEncoding, EncodingNamesAreReadAsTheOptionTakesThem) {
  const std::pair<std::string_view, std::optional<TextEncoding>> cases[] = {
      {"utf-8", TextEncoding::Utf8},
      {"UTF8", TextEncoding::Utf8},
      {"windows-1252", TextEncoding::Windows1252},
      {"CP1252", TextEncoding::Windows1252},
      {"latin-1", TextEncoding::Latin1},
      {"ISO-8859-1", TextEncoding::Latin1},
      {"utf_16", TextEncoding::Utf16},
      {"utf-32", std::nullopt},
      {"", std::nullopt},
      {"auto", std::nullopt},
  };
  for (const auto& [name, encoding] : cases) EXPECT_EQ(textEncodingNamed(name), encoding) << name;
}

TEST(CsvEncoding, CardTextToWindows1252KeepsWhatTheCodePageHasAndFoldsTheRest) {
  // é ½ ° ü ñ £ are in Windows-1252; the box lines and the shade are not.
  const Windows1252Text text = windows1252FromUtf8(
      "\xC3\xA9\xC2\xBD\xC2\xB0\xC3\xBC\xC3\xB1\xC2\xA3 "
      "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x95\x91\xE2\x96\x91\xCE\xB1");
  // The double box corners become +, the lines - and |, the shade # and the Greek alpha ?, one
  // byte for each character.
  EXPECT_EQ(text.bytes, "\xE9\xBD\xB0\xFC\xF1\xA3 +-+|#?");
  EXPECT_TRUE(text.folded);
  const Windows1252Text plain = windows1252FromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
  // Windows-1252 has the euro sign at 80, so here it is kept, unlike on a card, and nothing counts
  // as folded.
  EXPECT_EQ(plain.bytes, "caf\xE9 \x80");
  EXPECT_FALSE(plain.folded);
}

}  // namespace
}  // namespace cardminder
