// The entry of a card's field: the bytes a card file cannot give back are refused with a
// beep, and whatever the entry does accept comes back unchanged through the card file.
#include <gtest/gtest.h>

#include <random>

#include "core/card_file.h"
#include "core/key.h"
#include "core/program_end.h"
#include "support/console_fixture.h"

namespace cardminder {
namespace {

using testing::ConsoleFixture;

TEST(FieldEntry, RefusesTheBytesACardFileCannotCarry) {
  struct Case {
    const char* keys;
    std::string field;
    int beeps;
  };
  const Case cases[] = {
      {"ab{Ctrl-Z}cd{Enter}", "abcd", 1},
      {"a{Char 0}b{Enter}", "ab", 1},
      {"{Char 26}{Char 0}{Char 26}{Enter}", "", 3},
      // What a card file does carry stays: other control characters, high bytes, blanks.
      {" {Ctrl-A}{Ctrl-D}{Char 127}{Char 255} {Enter}", " \x01\x04\x7f\xff ", 0},
      {"ab{Left}{Ins}{Ctrl-Z}X{Enter}", "aXb", 1},  // refused in insert mode too
  };
  for (const Case& c : cases) {
    ConsoleFixture f(c.keys);
    f.console.moveTo(5, 18);
    EXPECT_EQ(f.console.readFieldLine(""), c.field) << c.keys;
    EXPECT_EQ(f.terminal.beeps(), c.beeps) << c.keys;
    EXPECT_EQ(f.text(5, 18, c.field.size() + 1), c.field + " ") << c.keys << ": the echo shows only what was taken";
  }
}

TEST(FieldEntry, OtherEntriesStillTakeEveryCharacter) {
  ConsoleFixture f("ab{Ctrl-Z}cd{Enter}");
  EXPECT_EQ(f.console.readLine(""),
            "ab\x1a"
            "cd");
  EXPECT_EQ(f.terminal.beeps(), 0);
}

// Random keys of every kind typed into the sixteen fields of a card: whatever the entries
// accepted must come back byte for byte from the card file the store is written to.
TEST(FieldEntry, AnyAcceptedTextSurvivesTheCardFile) {
  const std::uint8_t scans[] = {scan::Left, scan::Right, scan::End,      scan::CtrlEnd,
                                scan::Del,  scan::Ins,   scan::CtrlPgDn, scan::Home};
  std::mt19937 random(20240601);
  for (int round = 0; round < 60; ++round) {
    std::string keys;
    for (int field = 0; field < FieldCount; ++field) {
      const int length = static_cast<int>(random() % 300);
      for (int k = 0; k < length; ++k) {
        Key key = Key::character(static_cast<std::uint8_t>(random() % 256));
        if (random() % 8 == 0) key = Key::scanCode(scans[random() % std::size(scans)]);
        // Break would end the program and Enter the entry; both have their own tests.
        if (key.isChar() && (key.code == chr::CtrlC || key.code == chr::Enter)) continue;
        keys += keyName(key);
      }
      keys += "{Enter}";
    }
    ConsoleFixture f(keys);
    CardStore store;
    initialiseStore(store);
    ProspectCard& card = store.card(0);
    for (std::string& text : card.fields) {
      f.console.moveTo(4, 18);
      text = f.console.readFieldLine("");
    }
    if (card.name().empty() || card.isEndMarker()) card.name() += "x";  // keep it a card
    store.endAt(1);

    CardStore back;
    readCardFileBytes(back, cardFileBytes(store));
    ASSERT_EQ(back.recordCount(), 1) << "round " << round;
    for (int field = 0; field < FieldCount; ++field) {
      EXPECT_EQ(back.card(0).fields[static_cast<std::size_t>(field)], card.fields[static_cast<std::size_t>(field)])
          << "round " << round << ", field " << field + 1;
    }
  }
}

}  // namespace
}  // namespace cardminder
