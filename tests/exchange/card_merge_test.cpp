// The merge of a card file and a phone's vCards as a table: the agreed state, each side
// now, and the card file, the vCard changes and the counts that must come of them.
#include "exchange/card_merge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/vcard.h"

namespace cardminder {
namespace {

using F = CardField;
using Kind = PhoneChange::Kind;

// Fields not passed here stay as a new ProspectCard has them, so two test cards differ just where
// their arguments do: card("Al", "Salem") and card("Al", "Lynn") differ in City alone. Whole cards
// are compared below, so that matters.
ProspectCard card(std::string name, std::string city = "", std::string phone = "") {
  ProspectCard c;
  c[F::Name] = std::move(name);
  c[F::City] = std::move(city);
  c[F::HomePhone] = std::move(phone);
  return c;
}

// The closing true marks the vCard as one that could be read; the test of an unreadable vCard
// spells out its own with false. Without a uid, a first sync can pair the vCard by name only.
PhoneCard on(std::string file, ProspectCard c, std::string uid = "") {
  return {std::move(file), std::move(c), std::move(uid), true};
}

struct Row {
  const char* rule;
  // Empty (nullopt) means a first sync: there is no earlier state to tell which side changed a
  // field, or whether a missing card was deleted or never there.
  std::optional<std::vector<AgreedCard>> agreed;
  std::vector<ProspectCard> cards;
  std::vector<PhoneCard> phone;
  Prefer prefer;
  // Compared in order: cards already in the file keep their places and those coming from the phone
  // follow them. Mary, deleted here but changed on the phone, therefore returns after Bob.
  std::vector<ProspectCard> wantCards;
  // What must be done to the phone: a Rewrite or Remove names an existing vCard file, while a
  // Create has an empty file name because no vCard exists yet. A Remove carries an empty card.
  std::vector<PhoneChange> wantChanges;
  // "Here" counts what the merge does to the card file, "there" what it does to the phone. Counts
  // a row does not name are expected to be zero.
  MergeCounts wantCounts;
};

// Mary and Bob form the agreed state most rows start from; Zoe is in no row's agreed state, so she
// always counts as an addition.
const ProspectCard mary = card("Mary Major", "Salem", "555-1");
const ProspectCard bob = card("Bob Stone", "Boston", "555-2");
const ProspectCard zoe = card("Zoe Phone", "", "555-3");

// Each field is judged against its agreed value. Agreed Salem and 555-1, with Lynn here and 555-9
// on the phone, gives Lynn and 555-9: one change in each direction and no conflict. Lynn here
// against Peabody there is a conflict, because both differ from Salem, and `prefer` picks the
// text. On a first sync two differing texts conflict at once, while an empty field simply takes
// the other side's text.
TEST(CardMerge, EachRuleGivesBothSidesOneSet) {
  const std::vector<AgreedCard> both = {{"m.vcf", mary}, {"b.vcf", bob}};
  const std::vector<PhoneCard> phoneAsAgreed = {on("m.vcf", mary), on("b.vcf", bob)};
  const Row rows[] = {
      {"nothing changed", both, {mary, bob}, phoneAsAgreed, Prefer::Card, {mary, bob}, {}, {}},
      {"a field changed here goes to the phone",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       phoneAsAgreed,
       Prefer::Card,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {{Kind::Rewrite, "m.vcf", card("Mary Major", "Lynn", "555-1")}},
       {.changedThere = 1}},
      {"a field changed on the phone comes here",
       both,
       {mary, bob},
       {on("m.vcf", card("Mary Major", "Salem", "555-9")), on("b.vcf", bob)},
       Prefer::Card,
       {card("Mary Major", "Salem", "555-9"), bob},
       {},
       {.changedHere = 1}},
      {"different fields changed on each side: both kept",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {on("m.vcf", card("Mary Major", "Salem", "555-9")), on("b.vcf", bob)},
       Prefer::Card,
       {card("Mary Major", "Lynn", "555-9"), bob},
       {{Kind::Rewrite, "m.vcf", card("Mary Major", "Lynn", "555-9")}},
       {.changedHere = 1, .changedThere = 1}},
      {"one field changed alike on both sides is no conflict",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {on("m.vcf", card("Mary Major", "Lynn", "555-1")), on("b.vcf", bob)},
       Prefer::Card,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {},
       {}},
      {"a conflict keeps the card's text",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {on("m.vcf", card("Mary Major", "Peabody", "555-1")), on("b.vcf", bob)},
       Prefer::Card,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {{Kind::Rewrite, "m.vcf", card("Mary Major", "Lynn", "555-1")}},
       {.changedThere = 1, .conflicts = 1}},
      {"a conflict with --prefer phone keeps the phone's text",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {on("m.vcf", card("Mary Major", "Peabody", "555-1")), on("b.vcf", bob)},
       Prefer::Phone,
       {card("Mary Major", "Peabody", "555-1"), bob},
       {},
       {.changedHere = 1, .conflicts = 1}},
      {"a rename here keeps the card's vCard",
       both,
       {card("Mary Minor", "Salem", "555-1"), bob},
       phoneAsAgreed,
       Prefer::Card,
       {card("Mary Minor", "Salem", "555-1"), bob},
       {{Kind::Rewrite, "m.vcf", card("Mary Minor", "Salem", "555-1")}},
       {.changedThere = 1}},
      {"a card of a name only, renamed between two others, keeps its vCard",
       std::vector<AgreedCard>{{"m.vcf", mary}, {"x.vcf", card("X")}, {"b.vcf", bob}},
       {mary, card("Y"), bob},
       {on("m.vcf", mary), on("x.vcf", card("X")), on("b.vcf", bob)},
       Prefer::Card,
       {mary, card("Y"), bob},
       {{Kind::Rewrite, "x.vcf", card("Y")}},
       {.changedThere = 1}},
      {"a delete here, unchanged on the phone, deletes there (the compaction moves nothing)",
       both,
       {bob},
       phoneAsAgreed,
       Prefer::Card,
       {bob},
       {{Kind::Remove, "m.vcf", {}}},
       {.deletedThere = 1}},
      {"a delete on the phone, unchanged here, deletes here",
       both,
       {mary, bob},
       {on("b.vcf", bob)},
       Prefer::Card,
       {bob},
       {},
       {.deletedHere = 1}},
      {"deleted here and changed on the phone: kept",
       both,
       {bob},
       {on("m.vcf", card("Mary Major", "Salem", "555-9")), on("b.vcf", bob)},
       Prefer::Card,
       {bob, card("Mary Major", "Salem", "555-9")},
       {},
       {.addedHere = 1}},
      {"deleted on the phone and changed here: kept and written again",
       both,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {on("b.vcf", bob)},
       Prefer::Card,
       {card("Mary Major", "Lynn", "555-1"), bob},
       {{Kind::Create, "", card("Mary Major", "Lynn", "555-1")}},
       {.addedThere = 1}},
      {"added here goes to the phone",
       both,
       {mary, bob, zoe},
       phoneAsAgreed,
       Prefer::Card,
       {mary, bob, zoe},
       {{Kind::Create, "", zoe}},
       {.addedThere = 1}},
      {"added on the phone comes here",
       both,
       {mary, bob},
       {on("m.vcf", mary), on("b.vcf", bob), on("z.vcf", zoe)},
       Prefer::Card,
       {mary, bob, zoe},
       {},
       {.addedHere = 1}},
      {"two people of one NAME added one on each side are two cards",
       both,
       {mary, bob, card("Al", "Salem")},
       {on("m.vcf", mary), on("b.vcf", bob), on("a.vcf", card("Al", "Lynn"))},
       Prefer::Card,
       {mary, bob, card("Al", "Salem"), card("Al", "Lynn")},
       {{Kind::Create, "", card("Al", "Salem")}},
       {.addedHere = 1, .addedThere = 1}},
      {"added on both sides alike (a sync cut short) is one card",
       both,
       {mary, bob, zoe},
       {on("m.vcf", mary), on("b.vcf", bob), on("z.vcf", zoe)},
       Prefer::Card,
       {mary, bob, zoe},
       {},
       {}},
      {"two cards of one name are told apart by what else they hold",
       std::vector<AgreedCard>{{"1.vcf", card("Al", "Salem")}, {"2.vcf", card("Al", "Lynn")}},
       {card("Al", "Salem", "555-7"), card("Al", "Lynn")},
       {on("1.vcf", card("Al", "Salem")), on("2.vcf", card("Al", "Lynn", "555-8"))},
       Prefer::Card,
       {card("Al", "Salem", "555-7"), card("Al", "Lynn", "555-8")},
       {{Kind::Rewrite, "1.vcf", card("Al", "Salem", "555-7")}},
       {.changedHere = 1, .changedThere = 1}},
      {"first sync: a vCard matched by the UID export gave the card, though renamed on the phone",
       std::nullopt,
       {mary},
       {on("p.vcf", card("Mary M.", "Salem", "555-1"), vdirUid("B:LEADS", "Mary Major", 1))},
       Prefer::Card,
       {mary},
       {{Kind::Rewrite, "p.vcf", mary}},
       {.changedThere = 1, .conflicts = 1}},
      {"first sync: else by name, each side's fields joined",
       std::nullopt,
       {card("Mary Major", "Salem")},
       {on("p.vcf", card("Mary Major", "", "555-1"))},
       Prefer::Card,
       {mary},
       {{Kind::Rewrite, "p.vcf", mary}},
       {.changedHere = 1, .changedThere = 1}},
      {"first sync: else adds on both sides",
       std::nullopt,
       {bob},
       {on("z.vcf", zoe)},
       Prefer::Card,
       {bob, zoe},
       {{Kind::Create, "", bob}},
       {.addedHere = 1, .addedThere = 1}},
  };
  for (const Row& row : rows) {
    // The last argument must be the same text the UID row gives to vdirUid, or that vCard would
    // not be paired with Mary.
    const MergeResult r = mergeCards({row.cards, row.phone, row.agreed, row.prefer, "B:LEADS"});
    EXPECT_EQ(r.cards, row.wantCards) << row.rule;
    EXPECT_EQ(r.changes, row.wantChanges) << row.rule;
    EXPECT_EQ(r.counts, row.wantCounts) << row.rule;
    // No row comes near the 60 cards a file holds, so no phone card may be kept out.
    EXPECT_FALSE(r.leftApart) << row.rule;
    // The state agreed on is the card file, card by card, a vCard file each.
    ASSERT_EQ(r.agreed.size(), r.cards.size()) << row.rule;
    // Only the cards are compared, not the file names, since a card still to be created on the
    // phone has no vCard file to name.
    for (std::size_t i = 0; i < r.cards.size(); ++i) EXPECT_EQ(r.agreed[i].card, r.cards[i]) << row.rule;
    // One entry for each vCard to be created: 1 where Zoe is added here, 0 where Mary is only
    // rewritten.
    EXPECT_EQ(r.createdAgreed.size(), static_cast<std::size_t>(r.counts.addedThere)) << row.rule;
    // Checked both ways: a conflict must be told in the first note, and a row without one must not
    // claim it there. The test for emptiness comes first because notes[0] needs a note to exist.
    EXPECT_EQ(row.wantCounts.conflicts > 0,
              !r.notes.empty() && r.notes[0].find("changed on both sides") != std::string::npos)
        << row.rule;
  }
}

// A second merge of what the first gave both sides changes nothing.
TEST(CardMerge, ASecondSyncOfTheResultChangesNothing) {
  const std::vector<AgreedCard> agreed = {{"m.vcf", mary}, {"b.vcf", bob}};
  // Three rules at once: Mary becomes Lynn with 555-9, Bob goes because b.vcf is missing and his
  // card is unchanged, and Zoe comes in from z.vcf.
  const MergeResult first = mergeCards({{card("Mary Major", "Lynn", "555-1"), bob},
                                        {on("m.vcf", card("Mary Major", "Salem", "555-9")), on("z.vcf", zoe)},
                                        agreed,
                                        Prefer::Card,
                                        "B:LEADS"});
  // The phone is rebuilt from the agreed state, as if every change of the first merge had been
  // carried out.
  std::vector<PhoneCard> phone;
  // An entry without a file name gets one, as writing its vCard would give it. The state below
  // must use the same name, or the second merge would see one vCard gone and another added. A
  // single name serves one such card at most.
  for (const AgreedCard& a : first.agreed) phone.push_back(on(a.file.empty() ? "new.vcf" : a.file, a.card));
  std::vector<AgreedCard> state = first.agreed;
  for (AgreedCard& a : state) a.file = a.file.empty() ? "new.vcf" : a.file;
  const MergeResult second = mergeCards({first.cards, phone, state, Prefer::Card, "B:LEADS"});
  EXPECT_EQ(second.cards, first.cards);
  EXPECT_TRUE(second.changes.empty());
  EXPECT_EQ(second.counts, MergeCounts{});
}

// The card file holds 60: the 61st phone card stays on the phone, named, and out of the
// state, so the next sync offers it again and nothing is lost.
TEST(CardMerge, PhoneCardsPastSixtyStayOnThePhone) {
  std::vector<ProspectCard> cards;
  std::vector<AgreedCard> agreed;
  std::vector<PhoneCard> phone;
  // All three sides are filled alike, from 0.vcf to 59.vcf, so the file is exactly full and
  // nothing but the extra contact is left to decide.
  for (int i = 0; i < MaxCardsLimit; ++i) {
    cards.push_back(card("card " + std::to_string(i)));
    agreed.push_back({std::to_string(i) + ".vcf", cards.back()});
    // Takes the file name from the entry just added to `agreed`, so that push must come first.
    phone.push_back(on(agreed.back().file, cards.back()));
  }
  phone.push_back(on("extra.vcf", zoe));
  const MergeResult r = mergeCards({cards, phone, agreed, Prefer::Card, "B:LEADS"});
  EXPECT_EQ(r.cards, cards);
  // In particular no Remove for extra.vcf: having no room here must not delete the contact there.
  EXPECT_TRUE(r.changes.empty());
  EXPECT_TRUE(r.leftApart);
  EXPECT_EQ(r.onlyThere, std::vector<std::string>{"Zoe Phone (extra.vcf)"});
  EXPECT_TRUE(r.notes.empty()) << "the contacts kept apart are one list, not a note each";
  // Were extra.vcf in this state, the next sync would find it agreed, unchanged on the phone and
  // missing here, which is the rule for deleting it from the phone.
  EXPECT_EQ(r.agreed, agreed);
}

// A vCard that cannot be read is never taken for deleted, nor removed for a card deleted
// at the desk: both sides stay as they are, and so does the state agreed on for it, so the
// sync once it can be read again does what is left.
TEST(CardMerge, AnUnreadableVcardLeavesItsCardAlone) {
  const std::vector<AgreedCard> agreed = {{"m.vcf", mary}, {"b.vcf", bob}};
  const struct {
    const char* what;
    std::vector<ProspectCard> cards;
  } cases[] = {
      {"its card changed at the desk", {card("Mary Major", "Lynn", "555-1"), bob}},
      {"its card deleted at the desk", {bob}},
  };
  for (const auto& c : cases) {
    // The unreadable vCard has a file name but an empty card. Taken at face value it would look as
    // if every field had been cleared on the phone, so the false flag must keep it out of the
    // comparison.
    const MergeResult r =
        mergeCards({c.cards, {{"m.vcf", {}, "", false}, on("b.vcf", bob)}, agreed, Prefer::Card, "B:LEADS"});
    EXPECT_EQ(r.cards, c.cards) << c.what;
    // Neither a Rewrite with Lynn in the first case nor a Remove of m.vcf in the second.
    EXPECT_TRUE(r.changes.empty()) << c.what;
    EXPECT_EQ(r.counts, MergeCounts{}) << c.what;
    // Sorted by file so that the check does not depend on where the entry of the unreadable vCard
    // stands in the list.
    std::vector<AgreedCard> kept = r.agreed;
    std::sort(kept.begin(), kept.end(), [](const AgreedCard& a, const AgreedCard& b) { return a.file < b.file; });
    // Mary stays agreed with Salem, not Lynn, so a later sync still sees Lynn as a change made
    // here. In the second case the state holds two entries against one card, unlike in the table
    // above.
    EXPECT_EQ(kept, (std::vector<AgreedCard>{{"b.vcf", bob}, {"m.vcf", mary}})) << c.what;
  }
}

// The export's pairing is the first sync's: by the UID an export gave the card (whatever
// the phone renamed it), else by NAME, each vCard once; a card with neither has none.
TEST(CardMerge, FirstSyncPairsByUidThenByName) {
  // The name "Mary M." matches no card, so only the UID can lead this vCard to Mary.
  const PhoneCard renamed = on("p.vcf", card("Mary M."), vdirUid("B:LEADS", "Mary Major", 1));
  const PhoneCard bobs = on("bob.vcf", card("Bob Stone"));
  const PhoneCard secondBob = on("bob2.vcf", card("Bob Stone"));
  // Bob stands twice to show that a vCard is used up once paired: the first takes bob.vcf, the
  // second bob2.vcf.
  const std::vector<ProspectCard> cards = {mary, bob, bob, zoe};
  // The answer has one place per card, in card order whatever the order of the vCards, and null
  // for Zoe. It points to the PhoneCards passed in, so they must outlive it, and the check
  // compares addresses, not contents.
  const std::vector<const PhoneCard*> pairs = firstSyncPairs(cards, {&bobs, &renamed, &secondBob}, "B:LEADS");
  EXPECT_EQ(pairs, (std::vector<const PhoneCard*>{&renamed, &bobs, &secondBob, nullptr}));
  // The UID was made for B:LEADS and the name fits no card either, so neither way of pairing finds
  // a match.
  EXPECT_EQ(firstSyncPairs(cards, {&renamed}, "C:OTHER"),
            (std::vector<const PhoneCard*>{nullptr, nullptr, nullptr, nullptr}))
      << "another card file's UID is no card's here";
}

}  // namespace
}  // namespace cardminder
