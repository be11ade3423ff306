// The three prompted entries and the line editor behind them: parsing and refusals,
// every editing key, the length limit, wrapping and scrolling, and Break.
#include <gtest/gtest.h>

#include "console/line_entry.h"
#include "core/program_end.h"
#include "support/console_fixture.h"

namespace cardminder {
namespace {

using testing::ConsoleFixture;

std::string typedLine(std::string_view keys, int* beeps = nullptr) {
  ConsoleFixture f(keys);
  f.console.moveTo(5, 1);
  std::string line = f.console.readLine("");
  if (beeps != nullptr) *beeps = f.terminal.beeps();
  return line;
}

struct EditCase {
  const char* keys;
  const char* result;
  int beeps;
};

TEST(LineEditor, KeysEditTheEntry) {
  const EditCase cases[] = {
      {"abc{Enter}", "abc", 0},
      {"abc{Left}{Left}X{Enter}", "aXc", 0},          // overwrite mode at the start
      {"abc{Left}{Left}{Ins}XY{Enter}", "aXYbc", 0},  // insert mode
      {"ab{Left}{Ins}{Left}X{Enter}", "Xb", 0},       // Left switches insert mode off
      {"abc{Backspace}{Enter}", "ab", 0},
      {"{Backspace}a{Enter}", "a", 0},  // nothing to delete at the start
      {"abc{Left}{Left}{Del}{Enter}", "ac", 0},
      {"abc{Del}{Enter}", "abc", 0},  // nothing under the cursor at the end
      {"abc{Esc}xy{Enter}", "xy", 0},
      {"abcdef{Left}{Left}{Left}{Ctrl-End}{Enter}", "abc", 0},
      {"ab{Left}{Left}{End}c{Enter}", "abc", 0},
      {"abc{Left}{Left}{Left}{Left}{Right}Z{Enter}", "aZc", 0},  // never before the start
      {"ab{Right}{Right}c{Enter}", "abc", 0},                    // never past the end
      {"abcdef{Left}{Left}{Left}{Ctrl-E}{Enter}", "abc", 0},     // 5 acts as Ctrl-End
      {"ab{Left}{Left}{Ctrl-N}c{Enter}", "abc", 0},              // 14 acts as End
      {"ab{Left}{Ctrl-R}X{Enter}", "aXb", 0},                    // 18 acts as Ins
      {"ab{Char 29}{Char 29}{Char 28}X{Enter}", "aX", 0},        // 29 left, 28 right
      {"a{Home}{Ctrl-Home}{Up}{Down}{Ctrl-Left}{Ctrl-Right}{Ctrl-Enter}{PgUp}b{Enter}", "ab", 8},
      {"a{Ctrl-B}{Ctrl-F}{Ctrl-J}{Ctrl-K}{Ctrl-L}{Char 30}{Char 31}b{Enter}", "ab", 7},
      {"a{F10}b{Enter}", "ab", 1},  // F10 has no soft text here
      {"{Ctrl-PgDn}{Ctrl-A}{Ctrl-D}{Char 200}{Enter}", "\x01\x01\x04\xC8", 0},
      {"  a , \"b\" {Enter}", "  a , \"b\" ", 0},  // readLine keeps everything
  };
  for (const EditCase& c : cases) {
    int beeps = 0;
    EXPECT_EQ(typedLine(c.keys, &beeps), c.result) << c.keys;
    EXPECT_EQ(beeps, c.beeps) << c.keys;
  }
}

TEST(LineEditor, TabFillsBlanksToTheNextTabStop) {
  ConsoleFixture f("{Tab}x{Tab}y{Enter}");
  f.console.moveTo(5, 1);
  // The entry starts at column 3 after the prompt: the first tab stop is column 9, then 17.
  EXPECT_EQ(f.console.readLine("ab"), std::string(6, ' ') + "x" + std::string(7, ' ') + "y");
}

TEST(LineEditor, EntryStopsAt255CharactersWithABeep) {
  int beeps = 0;
  const std::string line = typedLine(std::string(300, 'q') + "{Enter}", &beeps);
  EXPECT_EQ(line, std::string(255, 'q'));
  EXPECT_EQ(beeps, 45);
  EXPECT_EQ(typedLine(std::string(255, 'q') + "{Left}{Ins}Z{Enter}", &beeps), std::string(255, 'q'));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(typedLine(std::string(250, 'q') + "{Tab}{Enter}", &beeps).size(), 250u);
  EXPECT_EQ(beeps, 1);
}

TEST(LineEditor, EchoShowsTheBufferAndBlanksWhatWasDeleted) {
  ConsoleFixture f("abcdef{Left}{Left}{Left}{Ctrl-End}");
  f.console.moveTo(5, 10);
  EXPECT_THROW(f.console.readLine("Name:"), ProgramEnd);  // the keys run out mid-entry
  EXPECT_EQ(f.trimmed(5), std::string(9, ' ') + "Name:abc");
  EXPECT_EQ(f.console.screen().column(), 18);
  EXPECT_EQ(f.terminal.cursor(), CursorShape::Underline);
}

TEST(LineEditor, CursorShapeShowsInsertMode) {
  ConsoleFixture f("ab{Ins}");
  f.console.moveTo(5, 1);
  EXPECT_THROW(f.console.readLine(""), ProgramEnd);
  EXPECT_EQ(f.terminal.cursor(), CursorShape::HalfBlock);
}

TEST(LineEditor, LongEntryOnRow24WrapsAndScrolls) {
  ConsoleFixture f(std::string(20, 'w') + "{Enter}");
  f.console.printAt(1, 1, {"first row"}, Ending::Stay);
  f.console.printAt(2, 1, {"second row"}, Ending::Stay);
  f.console.moveTo(24, 70);
  EXPECT_EQ(f.console.readLine(""), std::string(20, 'w'));
  // Writing past (24,80) scrolled once; the entry's line end on row 24 scrolled again.
  EXPECT_EQ(f.trimmed(1), "");
  EXPECT_EQ(f.trimmed(22), std::string(69, ' ') + std::string(11, 'w'));
  EXPECT_EQ(f.trimmed(23), std::string(9, 'w'));
  EXPECT_EQ(f.trimmed(24), "");
  EXPECT_EQ(f.console.screen().row(), 24);
  EXPECT_EQ(f.console.screen().column(), 1);
}

TEST(LineEditor, EntryFillingItsRowEndsOneRowLower) {
  // The 78th character lands in column 80: its echo moves the cursor to the next row, and the
  // line end of Enter goes from there.
  ConsoleFixture f(std::string(78, 'f') + "{Enter}");
  f.console.moveTo(10, 1);
  EXPECT_EQ(f.console.readText(""), std::string(78, 'f'));
  EXPECT_EQ(f.console.screen().row(), 12);
  EXPECT_EQ(f.console.screen().column(), 1);

  ConsoleFixture bottom(std::string(78, 'f') + "{Enter}");
  bottom.console.printAt(1, 1, {"top"}, Ending::Stay);
  bottom.console.printAt(2, 1, {"second"}, Ending::Stay);
  bottom.console.moveTo(24, 1);
  bottom.console.readText("");
  EXPECT_EQ(bottom.trimmed(22), "? " + std::string(78, 'f')) << "scrolled by the echo and by Enter";
  EXPECT_EQ(bottom.trimmed(1), "");
}

TEST(LineEditor, BellsBeepInTheEchoAndInPrompts) {
  ConsoleFixture f("a{Ctrl-G}b{Enter}");
  f.console.moveTo(5, 1);
  EXPECT_EQ(f.console.readLine("ring\a:"), "a\ab");
  EXPECT_EQ(f.terminal.beeps(), 2);
  EXPECT_EQ(f.trimmed(5), "ring:a b");
}

TEST(LineEditor, EntryOnRow25ContinuesOnRow24) {
  ConsoleFixture f(std::string(15, 'v') + "{Backspace}{Enter}");
  f.console.moveTo(25, 71);
  EXPECT_EQ(f.console.readLine(""), std::string(14, 'v'));
  EXPECT_EQ(f.trimmed(25), std::string(70, ' ') + std::string(10, 'v'));
  EXPECT_EQ(f.trimmed(23), std::string(4, 'v'));  // written on row 24, moved up by the last line end
  EXPECT_EQ(f.console.screen().row(), 24);
}

TEST(LineEditor, BreakAndCtrlCEndTheProgram) {
  for (const char* keys : {"ab{Ctrl-Break}", "ab{Ctrl-C}"}) {
    ConsoleFixture f(keys);
    try {
      f.console.readText("Name");
      ADD_FAILURE() << keys << " did not end the program";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, EndKind::Break) << keys;
      EXPECT_EQ(end.exitStatus(), 130);
    }
  }
}

TEST(ReadText, TakesOneItemAndRefusesTheRest) {
  struct Case {
    const char* keys;
    const char* result;
    int refusals;
  } cases[] = {
      {"  abc  {Enter}", "abc", 0},
      {"     {Enter}", "", 0},
      {"{Enter}", "", 0},
      {"\"Smith, John\"{Enter}", "Smith, John", 0},
      {"  \" padded \"  {Enter}", " padded ", 0},
      {"\"open quote, to the end {Enter}", "open quote, to the end ", 0},
      {"Smith, John{Enter}Smith{Enter}", "Smith", 1},
      {"a,{Enter}b{Enter}", "b", 1},
      {"\"a\"b{Enter}\"a\" {Enter}", "a", 1},
      {"it's{Enter}", "it's", 0},
  };
  for (const Case& c : cases) {
    ConsoleFixture f(c.keys);
    f.console.moveTo(3, 1);
    EXPECT_EQ(f.console.readText("Who"), c.result) << c.keys;
    EXPECT_EQ(f.console.screen().row(), 4 + 2 * c.refusals) << c.keys;
  }
}

TEST(ReadText, RefusalIsWrittenBelowAndThePromptAskedAgain) {
  ConsoleFixture f("Smith, John{Enter}\"Smith, John\"{Enter}");
  f.console.moveTo(10, 5);
  EXPECT_EQ(f.console.readText("Name"), "Smith, John");
  EXPECT_EQ(f.trimmed(10), "    Name? Smith, John");
  EXPECT_EQ(f.trimmed(11), "?Redo from start");
  EXPECT_EQ(f.trimmed(12), "Name? \"Smith, John\"");
  EXPECT_EQ(f.console.screen().row(), 13);
}

TEST(ReadNumber, ReadsNumbersAndRefusesEverythingElse) {
  struct Case {
    const char* keys;
    float value;
    const char* secondRow;  // what stands on the row below the first entry
  } cases[] = {
      {"{Enter}", 0, ""},
      {"1 2{Enter}", 12, ""},
      {" -2.5 {Enter}", -2.5f, ""},
      {"abc{Enter}7{Enter}", 7, "?Redo from start"},
      {"5,{Enter}7{Enter}", 7, "?Redo from start"},
      {"5x{Enter}7{Enter}", 7, "?Redo from start"},
      {"1E39{Enter}7{Enter}", 7, "Overflow"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f(c.keys);
    f.console.moveTo(3, 1);
    EXPECT_EQ(f.console.readNumber("How many"), c.value) << c.keys;
    EXPECT_EQ(f.trimmed(4), c.secondRow) << c.keys;
  }
}

TEST(ReadNumber, OverflowIsFollowedByTheRefusal) {
  ConsoleFixture f("1E39{Enter}{Enter}");
  f.console.moveTo(3, 1);
  EXPECT_EQ(f.console.readNumber(""), 0);
  EXPECT_EQ(f.trimmed(4), "Overflow");
  EXPECT_EQ(f.trimmed(5), "?Redo from start");
  EXPECT_EQ(f.trimmed(6), "?");
}

}  // namespace
}  // namespace cardminder
