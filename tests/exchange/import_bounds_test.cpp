// What the import keeps of a large file, so that its memory stays in proportion: a field
// only as far as its card needs it, the same card as the whole text gives; the rows and
// vCards passed over named up to a count; a vCard of too many properties passed over.
#include <gtest/gtest.h>

#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "exchange/csv_row.h"
#include "exchange/vcard_reader.h"

namespace cardminder {
namespace {

// Long fields give the card the field the whole of their text gives: the start kept holds
// every character the card takes, blank lines and blanks beside breaks being dropped.
TEST(ImportBounds, ALongFieldGivesTheCardItsWholeTextGives) {
  std::string blankLines;
  for (int i = 0; i < 100000; ++i) blankLines += "  \r\n";
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  const struct {
    const char* what;
    std::string field;     // inside quotes in the CSV file
    std::string comments;  // the card's, in code page 437
    bool cut;
  } cases[] = {
      {"two megabytes of one letter, past what the reader keeps", std::string(2 << 20, 'x'), std::string(255, 'x'),
       true},
      {"a word after 400 kB of blank lines", blankLines + "tail", "tail", false},
      {"256 letters, then blank lines, then more", std::string(256, 'y') + blankLines + "more", std::string(255, 'y'),
       true},
      {"255 letters, then blank lines, then more", std::string(255, 'y') + blankLines + "more", std::string(255, 'y'),
       true},
      {"254 letters and a break", std::string(254, 'y') + "\r\nz", std::string(254, 'y') + " ", true},
      {"two-byte letters, one more than a field holds", accents, std::string(255, '\x82'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvCards back = cardsFromCsv("Name,Notes\r\nA,\"" + c.field + "\"\r\n");
    ASSERT_FALSE(back.refusal) << *back.refusal;
    ASSERT_EQ(back.cards.size(), 1u);
    EXPECT_EQ(back.cards[0][CardField::Comments], c.comments);
    const bool saidCut =
        !back.notes.empty() && back.notes.back().find("Comments: cut to 255 characters") != std::string::npos;
    EXPECT_EQ(saidCut, c.cut) << ::testing::PrintToString(back.notes);
  }
  // The start kept is where the 256th character that shows ends, a character never cut in two.
  EXPECT_EQ(startThatFillsAField(" \r\n" + accents), " \r\n" + accents.substr(0, 512));
  EXPECT_EQ(startThatFillsAField("short \r\n text"), "short \r\n text");
}

TEST(ImportBounds, RowsAndVcardsPassedOverAreNamedUpToTwentyThenCounted) {
  std::string csv = "Name,City\r\n";
  for (int i = 0; i < 30; ++i) csv += ",Salem\r\n";
  const CsvCards rows = cardsFromCsv(csv + "Ann,Troy\r\n");
  ASSERT_FALSE(rows.refusal) << *rows.refusal;
  ASSERT_EQ(rows.cards.size(), 1u);
  ASSERT_EQ(rows.notes.size(), 21u);
  EXPECT_EQ(rows.notes[0], "line 2, column 1 (Name): passed over, a card needs a Name");
  EXPECT_EQ(rows.notes[19], "line 21, column 1 (Name): passed over, a card needs a Name");
  EXPECT_EQ(rows.notes[20], "10 more rows passed over, as no card can come of them");

  std::string vcards;
  for (int i = 0; i < 25; ++i) vcards += "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL:555\r\nEND:VCARD\r\n";
  const VcardCards read = cardsFromVcards(vcards + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\nEND:VCARD\r\n");
  ASSERT_FALSE(read.refusal) << *read.refusal;
  ASSERT_EQ(read.cards.size(), 1u);
  EXPECT_EQ(read.cards[0].name(), "Bob");
  ASSERT_EQ(read.notes.size(), 21u);
  EXPECT_EQ(
      read.notes[0],
      "a vCard passed over, as no card can come of it: line 1: a card needs a name, and this vCard has no FN or N");
  EXPECT_EQ(read.notes[20], "5 more vCards passed over, as no card can come of them");
}

TEST(ImportBounds, AVcardOfMorePropertiesThanAreReadIsPassedOver) {
  const auto vcardOf = [](const std::string& name, int properties) {
    std::string vcard = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name + "\r\n";
    for (int i = 2; i < properties; ++i) vcard += "X-A:1\r\n";
    return vcard + "END:VCARD\r\n";
  };
  // VERSION and FN among them: 65,536 properties are read, one more is too many.
  const VcardCards read = cardsFromVcards(vcardOf("Full", 65536) + vcardOf("Over", 65537) + vcardOf("After", 3));
  ASSERT_FALSE(read.refusal) << *read.refusal;
  ASSERT_EQ(read.cards.size(), 2u);
  EXPECT_EQ(read.cards[0].name(), "Full");
  EXPECT_EQ(read.cards[1].name(), "After");
  EXPECT_EQ(read.notes,
            std::vector<std::string>{"a vCard passed over, as no card can come of it: line 65539: the vCard holds "
                                     "more than 65536 properties"});
  const VcardCards alone = cardsFromVcards(vcardOf("Over", 65537));
  ASSERT_TRUE(alone.refusal);
  EXPECT_EQ(*alone.refusal, "line 1: the vCard holds more than 65536 properties");
}

}  // namespace
}  // namespace cardminder
