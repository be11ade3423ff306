// vCards to cards: the shapes address books and phones write (3.0 and 4.0 from two
// address books, 2.1 with QUOTED-PRINTABLE and CHARSET, folded lines, groups, N without FN,
// several phones), what is passed over, every refusal with its line, and the round trip of
// every byte a card field can hold through export and import.
#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "exchange/vcard.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

// Fields not listed stay as a new card has them, so comparing a whole card with this one also
// shows that the import put nothing into any other field. Texts are taken as code page 437 bytes,
// without translation: "\x82" is é.
ProspectCard cardOf(std::initializer_list<std::pair<CardField, std::string>> fields) {
  ProspectCard card;
  for (const auto& [field, text] : fields) card[field] = text;
  return card;
}

using F = CardField;

// One input with all that the import should say of it. The cards are compared in file order, and
// `passedOver` has the names of what no field took, in the order the reader reports them. That
// need not be the file's order: the 2.1 case has its third phone before the PHOTO, but the report
// names PHOTO first.
struct Shape {
  const char* what;
  std::string vcards;
  std::vector<ProspectCard> cards;  // code page 437
  std::vector<std::string> passedOver;
};

// The phone cases show how two fields take several numbers. With a CELL and a WORK number, WORK is
// BusPhone and the cell number fills HomePhone; with HOME, WORK and CELL, both fields are taken
// and the cell number is reported as a third phone. The note cases show which place gives the
// fields: a note without a labelled line is all comments and the X- properties count, but once the
// note has a labelled line, a field it leaves out is empty, so X-LAND gives nothing beside
// "Bedrooms: 4".
TEST(VcardReader, ReadsTheShapesAddressBooksAndPhonesWrite) {
  const Shape shapes[] = {
      {"3.0 from a desktop address book: groups, labels, typed phones, N beside FN",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//macOS 13.4//EN\r\nN:M\xC3\xBCller;Jos\xC3\xA9;;;\r\n"
       "FN:Jos\xC3\xA9 M\xC3\xBCller\r\nEMAIL;type=INTERNET;type=HOME;type=pref:jm@example.com\r\n"
       "TEL;type=CELL;type=VOICE;type=pref:(617) 555-0101\r\nTEL;type=WORK;type=VOICE:(617) 555-0199\r\n"
       "item1.ADR;type=HOME;type=pref:;;12 Elm St\\, Apt 3;Boston;MA;02134;United States\r\n"
       "item1.X-ABADR:us\r\nNOTE:Wants a garden\r\nREV:2024-03-01T10:00:00Z\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Jos\x82 M\x81ller"},
                {F::Address, "12 Elm St, Apt 3"},
                {F::City, "Boston"},
                {F::State, "MA"},
                {F::Zip, "02134"},
                {F::BusPhone, "(617) 555-0199"},
                {F::HomePhone, "(617) 555-0101"},
                {F::Comments, "Wants a garden"}})},
       {"EMAIL", "ADR country", "X-ABADR"}},
      {"3.0 from a web address book: LF line ends, lower-case names, TYPE lists, two cards",
       "begin:vcard\nversion:3.0\nfn:Ann O'Neil\nn:O'Neil;Ann;;;\ntel;type=home,voice:555-0000\n"
       "tel;type=work,fax:555-0001\norg:Harbor Realty\nend:vcard\n"
       "BEGIN:VCARD\nVERSION:3.0\nFN:Bo\nEND:VCARD\n",
       {cardOf({{F::Name, "Ann O'Neil"}, {F::BusPhone, "555-0001"}, {F::HomePhone, "555-0000"}}),
        cardOf({{F::Name, "Bo"}})},
       {"ORG"}},
      {"4.0: tel: addresses, a quoted LABEL holding ; and :, a KIND",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\nFN:Chlo\xC3\xAB Lee\r\n"
       "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-555-0123;ext=5\r\n"
       "TEL;TYPE=home:tel:+1-555-555-0100\r\n"
       "ADR;LABEL=\"1 Main St.;\\nDover: DE\";TYPE=home:;;1 Main St.;Dover;DE;19901;\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Chlo\x89 Lee"},
                {F::Address, "1 Main St."},
                {F::City, "Dover"},
                {F::State, "DE"},
                {F::Zip, "19901"},
                {F::BusPhone, "+1-555-555-0123;ext=5"},
                {F::HomePhone, "+1-555-555-0100"}})},
       {"KIND"}},
      {"2.1 from a phone: QUOTED-PRINTABLE with soft line breaks, UTF-8, bare types, a photo",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gar=C3=A7on;Fran=C3=A7ois;;;\r\n"
       "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Fran=C3=A7ois Gar=C3=A7on\r\nTEL;HOME;VOICE:555-1111\r\n"
       "TEL;WORK:555-2222\r\nTEL;CELL:555-3333\r\n"
       "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Rue de l'=C3=89glise 4;Li=C3=A8ge;;=\r\n4000;\r\n"
       "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n  2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsL\r\n\r\n"
       "END:VCARD\r\n",
       {cardOf({{F::Name, "Fran\x87ois Gar\x87on"},
                {F::Address, "Rue de l'\x90glise 4"},
                {F::City, "Li\x8Age"},
                {F::Zip, "4000"},
                {F::BusPhone, "555-2222"},
                {F::HomePhone, "555-1111"}})},
       {"PHOTO", "TEL (a third phone)"}},
      {"N without FN: the parts in reading order, a part listing several names",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Public;John;Quincy,Adam;Dr.;Jr.\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Dr. John Quincy Adam Public Jr."}})},
       {}},
      {"a folded line, split inside a UTF-8 character, and a tab that folds",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ren\xC3\r\n \xA9"
       "e\r\nNOTE:three bed\r\n\trooms\\, a \\\\ and \\; kept\r\n"
       "END:VCARD\r\n",
       {cardOf({{F::Name,
                 "Ren\x82"
                 "e"},
                {F::Comments, "three bedrooms, a \\ and ; kept"}})},
       {}},
      {"an empty FN leaves the name to N; an empty value gives an empty field",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\r\nN:Doe;Jane\r\nTEL;TYPE=work:\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Jane Doe"}})},
       {}},
      {"the note export writes, its X- properties gone (an address book that drops them)",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nNOTE:Price range: 100-150k\\nBedrooms: 3\\nComments: call\\, after "
       "5\r\n"
       "END:VCARD\r\n",
       {cardOf({{F::Name, "Kim"}, {F::PriceRange, "100-150k"}, {F::Bedrooms, "3"}, {F::Comments, "call, after 5"}})},
       {}},
      {"X- properties hold the fields; a note without a labelled line is the comments",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nNOTE:call her\r\nX-BEDROOMS:3\r\nX-LAND:1 acre\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Kim"}, {F::Bedrooms, "3"}, {F::Land, "1 acre"}, {F::Comments, "call her"}})},
       {}},
      {"the note's labelled lines are the fields, its other lines the comments with its Comments line",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nNOTE:Meet at the office\\nPrice range: 250-300K\\n\\nComments: likes "
       "gardens"
       "\\nbedrooms:4\\nCall after 5pm\\nPrice range: not this\r\nX-PRICE-RANGE:250-300K\r\nX-COMMENTS:likes "
       "gardens\r\n"
       "X-BEDROOMS:4\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Kim"},
                {F::PriceRange, "250-300K"},
                {F::Bedrooms, "4"},
                {F::Comments, "Meet at the office / likes gardens / Call after 5pm / Price range: not this"}})},
       {}},
      {"a note in export's form edited on a phone (which shows no X- property) gives the fields",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nNOTE:Bedrooms: 4\r\nX-BEDROOMS:3\r\nX-LAND:1 acre\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Kim"}, {F::Bedrooms, "4"}})},
       {}},
      {"what no field takes is not decoded, so its charset or bytes refuse nothing",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nX-SOMETHING;CHARSET=KOI8-R:x\r\nEMAIL:\xFF\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "A"}})},
       {"X-SOMETHING", "EMAIL"}},
      {"a vCard inside a vCard (2.1's AGENT) is passed over whole",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistant\r\n"
       "END:VCARD\r\nTEL;WORK:1\r\nEND:VCARD\r\n",
       {cardOf({{F::Name, "Boss"}, {F::BusPhone, "1"}})},
       {"AGENT"}},
  };
  for (const Shape& shape : shapes) {
    const VcardCards read = cardsFromVcards(shape.vcards);
    // The message after the assertion is evaluated only when it fails, so an empty refusal is not
    // dereferenced here. A failure ends the whole test, and the shapes after it are not tried.
    ASSERT_FALSE(read.refusal) << shape.what << ": " << *read.refusal;
    EXPECT_EQ(read.cards, shape.cards) << shape.what;
    EXPECT_EQ(read.passedOver, shape.passedOver) << shape.what;
  }
}

// A field said twice, in its NOTE line and its X- property: the one changed since the sides
// last agreed is the field; without that card, or where both changed, the NOTE's.
TEST(VcardReader, OfAFieldSaidTwiceTheChangedPlaceIsRead) {
  // The "\\n" is vCard's two-character escape for a line end, so the NOTE has two lines. The
  // comments are the same in the note and in X-COMMENTS, which leaves the price as the field whose
  // two places are set against each other.
  const auto vcard = [](const std::string& noteLine, const std::string& property) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nNOTE:" + noteLine + "\\nComments: x\r\nX-PRICE-RANGE:" + property +
           "\r\nX-COMMENTS:x\r\nEND:VCARD\r\n";
  };
  // The card both sides last agreed on, with the price 250K. A place that still says 250K is
  // unchanged, and the other one wins: note 250K and property 280K give 280K. Without this card
  // the same vCard gives 250K, the note's.
  const ProspectCard agreed = cardOf({{F::Name, "Kim"}, {F::PriceRange, "250K"}, {F::Comments, "x"}});
  const struct {
    const char* what;
    std::string vcard;
    std::optional<ProspectCard> agreed;
    std::string price;
    // True where the two places differ, even when the agreed card settles which one counts. A
    // price line missing from a labelled note differs from X-PRICE-RANGE:250K too: its removal is
    // the change, and the field comes out empty.
    bool twoValues;
  } cases[] = {
      {"both places alike", vcard("Price range: 250K", "250K"), agreed, "250K", false},
      {"the note's line edited", vcard("Price range: 290K", "250K"), agreed, "290K", true},
      {"the X- property edited", vcard("Price range: 250K", "280K"), agreed, "280K", true},
      {"both edited: the note's, as the phone shows it", vcard("Price range: 290K", "280K"), agreed, "290K", true},
      {"no agreed card: the note's", vcard("Price range: 250K", "280K"), std::nullopt, "250K", true},
      {"the note's line removed: the field emptied", vcard("Bedrooms: 3", "250K"), agreed, "", true},
  };
  for (const auto& c : cases) {
    const VcardContacts read = contactsFromVcards(c.vcard, c.agreed);
    ASSERT_FALSE(read.refusal) << c.what;
    ASSERT_EQ(read.contacts.size(), 1u) << c.what;
    EXPECT_EQ(read.contacts[0].card[F::PriceRange], c.price) << c.what;
    EXPECT_EQ(read.contacts[0].card[F::Comments], "x") << c.what;
    EXPECT_EQ(read.contacts[0].holdsTwoValues(), c.twoValues) << c.what;
  }
}

// Bytes go from the named charset to the character and from there to code page 437, so a byte
// seldom keeps its value: ü is 0xFC in ISO-8859-1 and 0x81 on the card, £ is 0xA3 in Windows-1252
// and 0x9C on the card. The second vCard also names its encoding once bare and once as ENCODING=,
// and breaks its note with a soft line break, which leaves no trace in the text.
TEST(VcardReader, TranslatesEightBitCharsets) {
  const struct {
    std::string vcard;
    ProspectCard card;
  } cases[] = {
      {"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xFCller;J\xF6rg\r\nEND:VCARD\r\n",
       cardOf({{F::Name, "J\x94rg M\x81ller"}})},
      {"BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE;CHARSET=CP1252:=E9l=E8ve =B1 =BD\r\n"
       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=WINDOWS-1252:=95 3 rooms=\r\n, =A3 200k\r\nEND:VCARD\r\n",
       cardOf({{F::Name, "\x82l\x8Ave \xF1 \xAB"}, {F::Comments, "\x07 3 rooms, \x9C 200k"}})},
      {"BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=US-ASCII:Plain\r\nEND:VCARD\r\n", cardOf({{F::Name, "Plain"}})},
  };
  for (const auto& c : cases) {
    const VcardCards read = cardsFromVcards(c.vcard);
    ASSERT_FALSE(read.refusal) << *read.refusal;
    EXPECT_EQ(read.cards, std::vector<ProspectCard>{c.card}) << c.vcard;
  }
}

// A refusal is for the file as a whole. A vCard without a name is refused here because the file
// has no other; beside one that gives a card it would be passed over with a note.
TEST(VcardReader, RefusalsNameTheLineAndGiveNoCards) {
  const std::string begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  std::string sixtyOne;
  // The loop runs up to and including the limit, which makes one card more than a card file holds.
  for (int i = 0; i <= MaxCardsLimit; ++i) sixtyOne += begin + "FN:card " + std::to_string(i) + "\r\nEND:VCARD\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 1: the file holds no vCard (BEGIN:VCARD)"},
      {"\r\n\r\n", "line 1: the file holds no vCard"},
      {"Name,City\r\nSmith,Boston\r\n", "line 1: \"Name,City\" is not a vCard line"},
      {"VERSION:3.0\r\n", "line 1: \"VERSION:3.0\" stands outside BEGIN:VCARD and END:VCARD"},
      {begin + "FN:A\r\nEND:VCARD\r\nFN:B\r\n", "line 5: \"FN:B\" stands outside"},
      {"\r\n" + begin + "FN:A\r\n", "line 2: the vCard that starts here has no END:VCARD"},
      {begin + "EMAIL:a@b\r\nEND:VCARD\r\n", "line 1: a card needs a name, and this vCard has no FN or N"},
      {sixtyOne, "line 241: card 61; a card file holds at most 60"},
  };
  for (const auto& [vcards, why] : cases) {
    const VcardCards read = cardsFromVcards(vcards);
    ASSERT_TRUE(read.refusal) << why;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // refusal begins with `why`; the rest of the message is left open.
    EXPECT_EQ(read.refusal->rfind(why, 0), 0u) << "wanted: " << why << "\ngot: " << *read.refusal;
    // Nothing read before the fault is handed out: of the 61 vCards, the sixty that would fit are
    // not given either.
    EXPECT_TRUE(read.cards.empty()) << why;
  }
}

// Outside text that code page 437 cannot hold is folded and cut, and the card is named with
// the fields; a vCard that gives no card is named and passed over, and the others come in.
TEST(VcardReader, FoldsWhatDoesNotFitAndPassesOverWhatGivesNoCard) {
  const std::string begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  const std::string end = "END:VCARD\r\n";
  // A case with two vCards has the faulty one first, so that reading must go on after it to reach
  // B. What the code page lacks is folded, but a byte the named charset does not define, such as
  // 129 in windows-1252, costs the vCard its card.
  const struct {
    std::string vcard;
    std::vector<ProspectCard> cards;
    std::string note;  // the start of the one note
  } cases[] = {
      {begin + "FN:Ann O\xE2\x80\x99Neil\r\nNOTE:first line\\nsecond line\r\n" + end,
       {cardOf({{F::Name, "Ann O'Neil"}, {F::Comments, "first line / second line"}})},
       "Ann O'Neil: Name folded"},  // lines made one with " / " are no fold to tell of
      {begin + "FN:Price \xE2\x82\xAC\r\n" + end, {cardOf({{F::Name, "Price ?"}})}, "Price ?: Name folded"},
      {begin + "FN:Nguy\xE1\xBB\x85n\r\nTEL:\xE2\x99\xAA\r\n" + end,
       {cardOf({{F::Name, "Nguy\x88n"}, {F::HomePhone, " "}})},
       "Nguy"},
      {begin + "FN:Caf\xE9\r\n" + end, {cardOf({{F::Name, "Caf?"}})}, "Caf?: Name folded"},
      // ISO-8859-1 has control codes at 128 to 159, where Windows-1252 has characters (0x95,
      // a bullet there, would be code page 437's 7): the control code folds to a blank.
      {begin + "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ann=95Adams\r\n" + end,
       {cardOf({{F::Name, "Ann Adams"}})},
       "Ann Adams: Name folded"},
      {begin + "FN:A\r\nADR:;;" + std::string(256, 'x') + ";;;;\r\n" + end,
       {cardOf({{F::Name, "A"}, {F::Address, std::string(255, 'x')}})},
       "A: Address folded"},
      {begin + "EMAIL:a@b\r\n" + end + begin + "FN:B\r\n" + end,
       {cardOf({{F::Name, "B"}})},
       "a vCard passed over, as no card can come of it: line 1: a card needs a name"},
      {begin + "FN:ZZZ\r\n" + end + begin + "FN:B\r\n" + end,
       {cardOf({{F::Name, "B"}})},
       "a vCard passed over, as no card can come of it: line 3, FN (Name): the name ZZZ marks the end"},
      {begin + "N;CHARSET=KOI8-R:x\r\n" + end + begin + "FN:B\r\n" + end,
       {cardOf({{F::Name, "B"}})},
       "a vCard passed over, as no card can come of it: line 3, N: CHARSET=KOI8-R is not read"},
      {begin + "FN;CHARSET=windows-1252;ENCODING=QUOTED-PRINTABLE:=81\r\n" + end + begin + "FN:B\r\n" + end,
       {cardOf({{F::Name, "B"}})},
       "a vCard passed over, as no card can come of it: line 3, FN: byte 129 has no"},
  };
  for (const auto& c : cases) {
    const VcardCards read = cardsFromVcards(c.vcard);
    ASSERT_FALSE(read.refusal) << c.vcard << *read.refusal;
    EXPECT_EQ(read.cards, c.cards) << c.vcard;
    // One note speaks for a card however many of its fields were folded: the vCard with both FN
    // and TEL folded still gives one. Text that was only cut, as the 256 letters of the address
    // are, is told in the same note.
    ASSERT_EQ(read.notes.size(), 1u) << c.vcard;
    EXPECT_EQ(read.notes[0].rfind(c.note, 0), 0u) << read.notes[0];
  }
}

// Every code a card-file line carries, blanks at the ends, fields of the longest length, a
// backslash before an n, and the texts vCard escapes.
TEST(VcardReader, ExportThenImportGivesTheSameCardFileByteForByte) {
  // The counter is an int, as an 8-bit one could not pass 255 to end the loop. Code 0 is left out,
  // and cardFileCarries drops the others that a card-file line cannot hold.
  std::string codes;
  for (int code = 1; code <= 255; ++code) {
    if (cardFileCarries(static_cast<char>(code))) codes += static_cast<char>(code);
  }
  std::vector<ProspectCard> cards;
  for (int i = 0; i < 12; ++i) {
    ProspectCard card = cardNamed("  card " + std::to_string(i) + " ");
    // Each field takes up to 52 codes from a start that shifts with field and card, so neighbours
    // differ and a swapped field would show: field 2 of card 3 starts at 26 + 21 = 47. The start
    // is at most 199, and substr throws if it lies past the end of `codes`, so `codes` must keep
    // at least 199 characters. Starting at field 1 leaves field 0 as cardNamed set it.
    for (std::size_t f = 1; f < card.fields.size(); ++f) card.fields[f] = codes.substr((f * 13 + i * 7) % 200, 52);
    cards.push_back(card);
  }
  cards[0][CardField::Comments] = codes;
  // The backslash and the n are two characters of the text, not a line end. Export must escape the
  // backslash, or the import would read the pair as a break.
  cards[1][CardField::Address] = " a\\nb; c, d\\ ";
  // Code 0xC9 is ╔, three bytes in UTF-8, so each field has three times as many bytes in the vCard
  // as characters on the card. A limit that counted bytes would cut it.
  cards[2].fields.fill(std::string(MaxTextLength, '\xC9'));
  cards[3] = cardOf({{F::Name, "only a name"}, {F::Zip, "02134"}});
  // Texts that look like a note's labelled lines must come back as the name and the comments, and
  // must not fill the price range or the bedrooms.
  cards[4] = cardOf({{F::Name, "Price range: 1"}, {F::Comments, "Bedrooms: 3"}});
  const CardStore store = storeOf(cards);
  const VcardCards read = cardsFromVcards(cardsVcards(store));
  ASSERT_FALSE(read.refusal) << *read.refusal;
  // Whatever export writes, the import has to know: a property named here would be one that no
  // field took.
  EXPECT_EQ(read.passedOver, std::vector<std::string>{});
  EXPECT_EQ(read.cards, cards);
  // Compares what would be written to disk as well, since that is the form in which the cards are
  // kept.
  EXPECT_EQ(cardFileBytes(storeHolding(read.cards)), cardFileBytes(store));
}

// The mark is the third argument given to vcardOf. It comes back with its comma, semicolon and
// backslash as they were, so a path can be compared with it directly. It is found only in a text
// of exactly one vCard: two give none, even with the same mark in both.
TEST(VcardReader, FindsTheCardFileMarkOfAVdirFileOnly) {
  const ProspectCard card = cardNamed("Smith");
  EXPECT_EQ(exportedCardFileOf(vcardOf(card, "uid-1", "B:LEADS")), "B:LEADS");
  EXPECT_EQ(exportedCardFileOf(vcardOf(card, "uid-1", "/home/a, b;c\\d.REC")), "/home/a, b;c\\d.REC");
  EXPECT_EQ(exportedCardFileOf(vcardOf(card)), std::nullopt);
  EXPECT_EQ(exportedCardFileOf(vcardOf(card, "u1", "B:LEADS") + vcardOf(card, "u2", "B:LEADS")), std::nullopt);
  EXPECT_EQ(exportedCardFileOf("not a vCard"), std::nullopt);
  // The mark reads the same to the import as any property no field takes: not at all.
  const VcardCards read = cardsFromVcards(vcardOf(card, "uid-1", "B:LEADS"));
  ASSERT_FALSE(read.refusal);
  EXPECT_EQ(read.cards, std::vector<ProspectCard>{card});
  EXPECT_TRUE(read.passedOver.empty());
}

// The name is asked first, in any letter case, and only its last ending counts: "a.vcf.csv" is no
// vCard file, nor is "vcf" without a dot. For other names the first line that is not blank must be
// BEGIN:VCARD, in any letter case, after an optional byte order mark. A BEGIN:VCARD on a later
// line, as in leads.csv, does not count, and neither does one cut short.
TEST(VcardReader, TellsAVcardFileByItsNameOrItsFirstLine) {
  struct Case {
    const char* name;
    std::string_view bytes;
    bool vcards;
  };
  const Case cases[] = {
      {"phone.VCF", "Name,City\r\n", true},  // the name decides, whatever the bytes
      {"phone.vCard", "", true},
      {"export.txt", "\xEF\xBB\xBF\r\n \nbegin:vcard\r\nVERSION:3.0\r\n", true},
      {"export.txt", "BEGIN:VCAR", false},
      {"leads.csv", "Name,City\r\nBEGIN:VCARD\r\n", false},
      {"vcf", "Name\r\n", false},
      {"a.vcf.csv", "Name\r\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isVcardFile(c.name, c.bytes), c.vcards) << c.name << " " << c.bytes;
  }
}

}  // namespace
}  // namespace cardminder
