// Card files byte for byte: the writer's output, the reader's store, and the files from
// elsewhere (cut, without end marker, too many records) that must still load soundly.
#include "core/card_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fatal_message.h"
#include "support/storage_fixtures.h"
#include "support/text.h"

namespace cardminder {
namespace {

// The 16 lines of a record, each ended by CR LF.
std::string recordText(const ProspectCard& card) {
  std::string text;
  // The text goes in without quotes or escapes, so a record's lines can be told apart by their
  // count alone.
  for (const std::string& field : card.fields) text += field + "\r\n";
  return text;
}

class CardFileBytes : public ::testing::Test {
 protected:
  // The end marker as the writer puts it out: NAME "ZZZ" and 15 empty lines, 5 + 15 * 2 = 35
  // bytes.
  static std::string markerRecord() {
    std::string text = "ZZZ\r\n";
    for (int i = 0; i < 15; ++i) text += "\r\n";
    return text;
  }
  // The bytes before the first end-of-file mark, so that tests can compare records without the
  // padding. Without a mark, find gives npos and substr returns the whole file.
  static std::string dataOf(const std::string& file) { return file.substr(0, file.find('\x1a')); }
};

TEST_F(CardFileBytes, EmptyStoreIsTheEndMarkerRecordPaddedToOneBlock) {
  CardStore store;
  initialiseStore(store);
  const std::string file = cardFileBytes(store);
  ASSERT_EQ(file.size(), 128u);
  // 35 bytes of record and then the mark at offset 35; the remaining 92 bytes of the block are
  // checked next.
  EXPECT_EQ(file.substr(0, 36), markerRecord() + "\x1a");
  EXPECT_EQ(file.find_first_not_of('\x1a', 35), std::string::npos);
}

TEST_F(CardFileBytes, RecordsFollowSlotOrderUpToTheEndMarker) {
  const CardStore store = storeOf({cardNamed("SMITH"), cardNamed("JONES")});
  const std::string file = cardFileBytes(store);
  EXPECT_EQ(dataOf(file), recordText(cardNamed("SMITH")) + recordText(cardNamed("JONES")) + markerRecord());
  // The padding fills the last block, whatever the length of the records before it.
  EXPECT_EQ(file.size() % 128, 0u);
}

TEST_F(CardFileBytes, FieldsRoundTripExactlyAsTheyStand) {
  const std::string values[] = {
      "Smith, John", "\"quoted\"", "  leading", "trailing  ", "  both, \"all\" three  ", std::string(255, 'x'), "",
  };
  for (const std::string& value : values) {
    ProspectCard card = cardNamed("CARD");
    // The value stands once in the middle of the record and once as its last line, next to the
    // NAME of the following card. 255 characters is the longest text that comes back uncut.
    card[CardField::Address] = value;
    card[CardField::Comments] = value;
    const CardStore store = storeOf({card, cardNamed("NEXT")});
    const std::string file = cardFileBytes(store);
    EXPECT_NE(file.find("\r\n" + value + "\r\n"), std::string::npos) << "written unchanged: " << value;

    CardStore read;
    readCardFileBytes(read, file);
    ASSERT_EQ(read.recordCount(), 2) << value;
    EXPECT_EQ(read.card(0), card) << value;
    // A reader that split a value at a comma or dropped an empty line would shift every line after
    // it, and this second card would come out wrong.
    EXPECT_EQ(read.card(1), cardNamed("NEXT")) << "later fields stay in place after: " << value;
  }
}

TEST_F(CardFileBytes, EmptyNameIsLeftOutAndTheGapClosesOnReading) {
  CardStore store = storeOf({cardNamed("A"), cardNamed("B"), cardNamed("C")});
  // Only the NAME is emptied. The other 15 texts of the card stay in the slot, and the writer must
  // leave them out too.
  store.card(1).name().clear();
  const std::string file = cardFileBytes(store);
  EXPECT_EQ(dataOf(file), recordText(cardNamed("A")) + recordText(cardNamed("C")) + markerRecord());

  // Reading goes back into the same store, where slot 2 still holds C. The load has to put the end
  // marker there, or C would be in the store twice.
  readCardFileBytes(store, file);
  EXPECT_EQ(store.recordCount(), 2);
  EXPECT_EQ(store.card(0), cardNamed("A"));
  EXPECT_EQ(store.card(1), cardNamed("C"));
  EXPECT_TRUE(store.card(2).isEndMarker());
}

TEST_F(CardFileBytes, CardNamedZZZCutsTheFile) {
  ProspectCard zzz = cardNamed("ZZZ");
  const CardStore store = storeOf({cardNamed("A"), zzz, cardNamed("C")});
  const std::string file = cardFileBytes(store);
  // C is lost as well: the writer stops at the first NAME equal to "ZZZ", so no card after it
  // reaches the file.
  EXPECT_EQ(dataOf(file), recordText(cardNamed("A")) + markerRecord()) << "taken for the end marker, fields and all";

  CardStore read;
  readCardFileBytes(read, file);
  EXPECT_EQ(read.recordCount(), 1);
  EXPECT_TRUE(read.card(1).isEndMarker());
}

TEST_F(CardFileBytes, EndMarkerRecordLeavesTheSlotsOldTextsOut) {
  CardStore store = storeOf({cardNamed("A")});
  // A slot with 15 old texts whose NAME alone is turned into the end marker. The writer must put
  // out empty lines in place of those texts.
  store.card(1) = cardNamed("OLD");
  store.card(1).name() = "ZZZ";
  const std::string file = cardFileBytes(store);
  EXPECT_EQ(dataOf(file), recordText(cardNamed("A")) + markerRecord());
  // The search covers the whole file, beyond the first mark too, which the comparison of dataOf
  // above cannot see.
  EXPECT_EQ(file.find("OLD-field"), std::string::npos) << "not in the padding either";

  CardStore read;
  readCardFileBytes(read, file);
  EXPECT_EQ(read.recordCount(), 1);
  EXPECT_EQ(read.card(0), cardNamed("A"));
  EXPECT_EQ(read.card(1)[CardField::City], "") << "only the NAME of the end-marker record is read";
}

TEST_F(CardFileBytes, ReadingStopsAtTheFirstMark) {
  const std::string file =
      recordText(cardNamed("A")) + markerRecord() + "\x1a" + recordText(cardNamed("B")) + markerRecord();
  CardStore read;
  readCardFileBytes(read, file);
  EXPECT_EQ(read.recordCount(), 1);
  // Cards after the mark would be read only if the reader looked past it; a mark right
  // after a complete card shows it does not: the file is cut there.
  const std::string cut = recordText(cardNamed("A")) + "\x1a" + recordText(cardNamed("B")) + markerRecord();
  // Here the mark stands where the end marker record should be. The reader keeps card A, sets the
  // end marker in slot 1 itself and reports the missing end in the shortfall instead of failing.
  const CardFileRead result = readCardFileBytes(read, cut);
  EXPECT_EQ(result.cards, 1);
  EXPECT_EQ(result.shortfall, "the file is cut short after card 1");
  EXPECT_TRUE(read.card(1).isEndMarker());
}

TEST_F(CardFileBytes, LoadSetsCountAndOrderAndKeepsSlotsAboveTheMarker) {
  // Five cards are in the store and two are loaded, so slots 0 and 1 are replaced, slot 2 gets the
  // marker's NAME and slots 3 and 4 lie above the marker.
  CardStore store = storeOf({cardNamed("A"), cardNamed("B"), cardNamed("C"), cardNamed("D"), cardNamed("E")});
  store.slot(3).searchKey = "kept";
  readCardFileBytes(store, cardFileBytes(storeOf({cardNamed("X"), cardNamed("Y")})));
  EXPECT_EQ(store.recordCount(), 2);
  EXPECT_EQ(store.card(0), cardNamed("X"));
  EXPECT_EQ(store.card(1), cardNamed("Y"));
  EXPECT_TRUE(store.card(2).isEndMarker());
  // The load writes nothing but the NAME into the marker's slot, so the address of the old card C
  // remains under "ZZZ".
  EXPECT_EQ(store.card(2)[CardField::Address], "C-field2") << "end-marker slot keeps its old other fields";
  EXPECT_EQ(store.card(3), cardNamed("D"));
  EXPECT_EQ(store.slot(3).searchKey, "kept");
}

TEST_F(CardFileBytes, FullStoreRoundTrips) {
  std::vector<ProspectCard> cards;
  for (int i = 0; i < MaxCardsLimit; ++i) cards.push_back(cardNamed(testing::joined({"C", std::to_string(i)})));
  const CardStore store = storeOf(cards);
  CardStore read;
  readCardFileBytes(read, cardFileBytes(store));
  EXPECT_EQ(read.recordCount(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(read.card(i), cards[static_cast<std::size_t>(i)]);
  // Sixty cards fill slots 0 to 59, which leaves slot 60 for the end marker. A full store
  // therefore needs one slot more than it has cards.
  EXPECT_TRUE(read.card(60).isEndMarker());
}

// A card with its NAME and at least one more line, but not all 16, is an error, unlike a file that
// ends right after a NAME or between two cards.
TEST_F(CardFileBytes, FilesThatEndTooEarlyEndTheProgramAndLeaveTheStore) {
  const std::string a = recordText(cardNamed("A"));
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"length 0", ""},
      {"only padding", std::string(128, '\x1a')},
      {"cut after NAME and one more line", a + "B\r\nB-address\r\n"},
      {"cut inside a line of a later field", a + "B\r\nx\r\ny"},
  };
  for (const Case& c : cases) {
    CardStore store = storeOf({cardNamed("KEEP")});
    const CardStore before = store;
    EXPECT_EQ(fatalMessage([&] { readCardFileBytes(store, c.bytes); }), "Input past end") << c.what;
    // In the last two cases card A is complete before the cut, yet slot 0 must still hold KEEP.
    // The reader may change the store only once the whole file has proved readable.
    EXPECT_EQ(store.card(0), before.card(0)) << c.what;
    EXPECT_EQ(store.recordCount(), before.recordCount()) << c.what;
  }
}

TEST_F(CardFileBytes, FileEndingRightAfterANameStillEndsWithTheMarker) {
  const std::string a = recordText(cardNamed("A"));
  for (const std::string& file : {a + "LONE\r\n", a + "LONE", a + "LONE\r\n\x1a"}) {
    // The store starts with three cards, so the reader has to overwrite the NAME of slot 1.
    // Neither the old Q nor the incomplete LONE may be left there as a card.
    CardStore read = storeOf({cardNamed("P"), cardNamed("Q"), cardNamed("R")});
    readCardFileBytes(read, file);
    EXPECT_EQ(read.recordCount(), 1);
    EXPECT_EQ(read.card(0), cardNamed("A"));
    EXPECT_TRUE(read.card(1).isEndMarker());
    // Written out again, it gives a file that loads the same.
    CardStore again;
    readCardFileBytes(again, cardFileBytes(read));
    EXPECT_EQ(again.recordCount(), 1);
  }
}

TEST_F(CardFileBytes, MoreRecordsThanSlotsKeepTheFirstSixtyCards) {
  // 60 just fits, 61 is one too many, and 75 shows that a longer surplus is dropped in the same
  // way.
  for (const int cards : {60, 61, 75}) {
    std::string file;
    for (int i = 0; i < cards; ++i) file += recordText(cardNamed(testing::joined({"C", std::to_string(i)})));
    file += markerRecord();
    CardStore read;
    readCardFileBytes(read, file);
    EXPECT_EQ(read.recordCount(), 60) << cards;
    EXPECT_EQ(read.card(59), cardNamed("C59")) << cards;
    // In the longer files the 61st record belongs to a real card, C60. Slot 60 must get the end
    // marker all the same, or the store would have no end.
    EXPECT_TRUE(read.card(60).isEndMarker()) << cards;
  }
}

TEST_F(CardFileBytes, WriterStopsAtTheLastSlotWithAnEndMarkerRecord) {
  // A store in which no slot holds the end marker (it cannot come from the screens).
  CardStore store;
  for (int i = 0; i < SlotCount; ++i) store.card(i) = cardNamed(testing::joined({"C", std::to_string(i)}));
  const std::string file = cardFileBytes(store);
  // The card in the last slot is given up for the end marker record, so the file ends with C59 and
  // can be loaded again.
  EXPECT_TRUE(dataOf(file).ends_with(recordText(cardNamed("C59")) + markerRecord()));
  CardStore read;
  readCardFileBytes(read, file);
  EXPECT_EQ(read.recordCount(), 60);
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

// Card files of every shape a user may hand the program: what is read, and what is said
// when the cards read are fewer than the file holds.
TEST_F(CardFileBytes, AReadOfFewerCardsThanTheFileHoldsSaysWhy) {
  const std::string a = recordText(cardNamed("A"));
  const std::string b = recordText(cardNamed("B"));
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += recordText(cardNamed(testing::joined({"C", std::to_string(i)})));
  const std::string sixtyOne = sixty + a;
  const auto withLineFeeds = [](std::string text) {
    // Each turn takes one CR away, so the search from the start comes to an end. Lone LFs are left
    // as they are.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
  };
  ProspectCard twoLines = cardNamed("B");
  // Among CR LF lines a lone LF belongs to the text, so this field must come back as one line with
  // the LF inside.
  twoLines[CardField::Comments] = "first\nsecond";
  ProspectCard longAddress = cardNamed("A");
  longAddress[CardField::Address] = std::string(300, 'x');
  ProspectCard cutAddress = longAddress;
  // What the reader should keep of the 300 characters: the first 255. The rest must not spill into
  // the next field.
  cutAddress[CardField::Address].resize(255);
  ProspectCard longCity = cardNamed("B");
  longCity[CardField::City] = std::string(256, 'y');
  const struct Case {
    const char* what;
    std::string bytes;
    int count;
    std::vector<ProspectCard> cards;  // the first cards read
    // Empty when everything in the file was read. If the file has both a bad end and long lines,
    // the two reasons are joined by "; ", the end first.
    std::string shortfall;
  } cases[] = {
      {"a whole file", a + markerRecord(), 1, {cardNamed("A")}, ""},
      {"sixty cards", sixty + markerRecord(), 60, {}, ""},
      {"cut after a NAME line", a + "LONE\r\n", 1, {cardNamed("A")}, "the file ends after the NAME of card 2"},
      {"cut after the first card", a, 1, {cardNamed("A")}, "the file is cut short after card 1"},
      {"cut between two cards", a + b, 2, {cardNamed("A"), cardNamed("B")}, "the file is cut short after card 2"},
      {"cut between two cards, its mark and padding kept",
       padded(a + b),
       2,
       {cardNamed("A"), cardNamed("B")},
       "the file is cut short after card 2"},
      {"LF line ends, cut between two cards",
       withLineFeeds(a + b),
       2,
       {cardNamed("A"), cardNamed("B")},
       "the file is cut short after card 2"},
      // An LF at the end of the last field would join the line end a Save writes after it.
      {"cut after an LF in the last field of a card",
       a + b.substr(0, b.size() - 2) + "\n",
       2,
       {cardNamed("A"), cardNamed("B")},
       "the file is cut short after card 2"},
      {"sixty cards and no end record", sixty, 60, {}, "the file is cut short after card 60"},
      {"more than sixty cards", sixtyOne + markerRecord(), 60, {}, "more than 60 cards: a card file holds at most 60"},
      {"LF line ends, every card", withLineFeeds(a + b + markerRecord()), 2, {cardNamed("A"), cardNamed("B")}, ""},
      {"LF line ends, the end record its NAME alone", withLineFeeds(a + "ZZZ\r\n"), 1, {cardNamed("A")}, ""},
      {"a lone LF in a field among CR LF lines",
       a + recordText(twoLines) + markerRecord(),
       2,
       {cardNamed("A"), twoLines},
       ""},
      {"a 300-character line",
       recordText(longAddress) + b + markerRecord(),
       2,
       {cutAddress, cardNamed("B")},
       "line 2 is longer than 255 characters and cut to 255"},
      {"two long lines",
       recordText(longAddress) + recordText(longCity) + markerRecord(),
       2,
       {},
       "line 2 and 1 more are longer than 255 characters and cut to 255"},
      {"a long line in a file cut after a NAME",
       recordText(longAddress) + "LONE\r\n",
       1,
       {cutAddress},
       "the file ends after the NAME of card 2; line 2 is longer than 255 characters and cut to 255"},
      {"a long line in a file cut between two cards",
       recordText(longAddress) + b,
       2,
       {cutAddress, cardNamed("B")},
       "the file is cut short after card 2; line 2 is longer than 255 characters and cut to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardStore read;
    const CardFileRead result = readCardFileBytes(read, c.bytes);
    EXPECT_EQ(result.cards, read.recordCount());
    // ASSERT leaves the test here on a wrong count, before cards that were never read are
    // compared.
    ASSERT_EQ(result.cards, c.count);
    {
      // Cases with an empty list, such as the sixty cards, are checked by count and shortfall and
      // by the second load below.
      for (std::size_t i = 0; i < c.cards.size(); ++i) EXPECT_EQ(read.card(static_cast<int>(i)), c.cards[i]) << i;
    }
    EXPECT_EQ(result.shortfall, c.shortfall);
    // What was read, saved again, is a whole file that loads the same cards.
    CardStore again;
    const CardFileRead back = readCardFileBytes(again, cardFileBytes(read));
    // The save writes the end marker record and the texts already cut to 255, so no reason for a
    // shortfall is left the second time.
    EXPECT_EQ(back.shortfall, "");
    ASSERT_EQ(back.cards, c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(again.card(i), read.card(i)) << i;
  }
}

// A file with no line at all holds no card, not even the end record: no store comes of it.
TEST_F(CardFileBytes, AFileOfNoLineHoldsNoCard) {
  for (const std::string& bytes :
       {std::string(), std::string(1, '\x1a'), std::string(128, '\x1a'), std::string("\0\0\x1aZZZ\r\n", 8)}) {
    // The size names the case, since the bytes are marks and zeros that would not print readably.
    // The last case is 8 bytes long and has a line only behind its mark, where no reader looks.
    SCOPED_TRACE(bytes.size());
    EXPECT_TRUE(holdsNoCard(bytes));
  }
  // One line end already makes a line, though an empty one, so this counts as a file with
  // something to read.
  EXPECT_FALSE(holdsNoCard("\r\n"));
  EXPECT_FALSE(holdsNoCard(markerRecord()));
}

}  // namespace
}  // namespace cardminder
