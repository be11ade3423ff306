// The card store as start-up leaves it, and the text pool behind freeBytes.
#include <gtest/gtest.h>

#include "core/card_store.h"

namespace cardminder {
namespace {

TEST(CardStore, StartsEmptyWithTheEndMarkerInSlotZero) {
  CardStore store;
  initialiseStore(store);
  EXPECT_EQ(store.recordCount(), 0);
  EXPECT_EQ(store.maxCards, 60);
  EXPECT_TRUE(store.card(0).isEndMarker());
  for (int slot = 0; slot <= LastSlot; ++slot) {
    // Field 1 of slot 0 is the NAME that holds the end marker, so the check for empty texts begins
    // at field 2 there and at field 1 in the other slots.
    for (int f = slot == 0 ? 2 : 1; f <= FieldCount; ++f) {
      EXPECT_EQ(store.card(slot)[static_cast<CardField>(f)], "") << slot << "/" << f;
    }
  }
}

TEST(CardStore, EndMarkerIsComparedExactly) {
  ProspectCard card;
  // Small letters, blanks at either end and a wrong length each make an ordinary name. Trimming or
  // folding case in the comparison would turn such cards into the end of the store.
  for (const char* name : {"zzz", "ZZZ ", " ZZZ", "ZZ", "ZZZZ"}) {
    card.name() = name;
    EXPECT_FALSE(card.isEndMarker()) << name;
  }
  card.name() = "ZZZ";
  EXPECT_TRUE(card.isEndMarker());
}

TEST(CardStore, LabelsAreSeventeenCharactersInFieldOrder) {
  for (const std::string_view label : FieldLabels) EXPECT_EQ(label.size(), 17u) << label;
  EXPECT_EQ(fieldLabel(CardField::Name), "1.  NAME        :");
  EXPECT_EQ(fieldLabel(CardField::Bedrooms), "11. # BEDROOMS  :");
  EXPECT_EQ(fieldLabel(CardField::Comments), "16. COMMENTS    :");
}

TEST(CardStore, FreeBytesFallAsTextsAreStoredAndNeverRunOut) {
  CardStore store;
  AppState app;
  initialiseStore(store);
  // The free bytes of the empty store are the base, so the test depends on differences and not on
  // the size of the pool.
  const long empty = freeBytes(store, app);
  store.card(0)[CardField::City] = "Springfield";
  EXPECT_EQ(freeBytes(store, app), empty - 11);
  app.workFileName = "PROSP";
  // "Springfield" takes 11 bytes and "PROSP" 5, so 16 are gone: texts of the store and of the
  // program's state draw on the same pool.
  EXPECT_EQ(freeBytes(store, app), empty - 16);

  // Every field and search key of every slot at the longest length still fits.
  for (int i = 0; i <= LastSlot; ++i) {
    for (std::string& field : store.card(i).fields) field.assign(MaxTextLength, 'x');
    store.slot(i).searchKey.assign(MaxTextLength, 'x');
  }
  app.dataDrive = 'D';
  app.workFileName.assign(MaxTextLength, 'x');
  EXPECT_GE(freeBytes(store, app), 0);
}

}  // namespace
}  // namespace cardminder
