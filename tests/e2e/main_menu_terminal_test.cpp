// The main menu on a real terminal: its frames and texts as the terminal shows them, the
// function keys answering by themselves, the running clock, and Break and SIGTERM giving
// the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <regex>
#include <string_view>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

// Whether `text` has the shape of `pattern`, where 9 stands for any digit.
bool hasShape(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// The parameter of the last cursor style command (DECSCUSR, Esc [ n SP q) sent.
std::string lastCursorStyle(const std::string& output) {
  static const std::regex Style("\x1b\\[([0-9]*) q");
  std::string last = "none";
  for (auto match = std::sregex_iterator(output.begin(), output.end(), Style); match != std::sregex_iterator();
       ++match) {
    last = (*match)[1];
  }
  return last;
}

class MainMenuTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(reachMainMenu(session, 'y', &colourAsked)) << screen(); }

  std::string screen() const { return session.allRows(); }
  // Ends the idle loop with a key that is lost, so that the menu's entry waits.
  void openEntry() {
    session.send("x");
    ASSERT_TRUE(session.waitForText(23, 68, "? ")) << screen();
  }

  VtermSession session;
  bool colourAsked = false;
};

TEST_F(MainMenuTerminal, FramesAndTextsStandWhereTheMenuDrawsThem) {
  struct Expected {
    int row, column;
    const char* text;
  };
  constexpr Expected Cells[] = {
      {2, 34, "╔════════════╗"},
      {3, 34, "║ CARDMINDER ║"},
      {4, 34, "╚════════════╝"},
      {6, 21, "The Realtor's Prospect Card Filing System"},
      {8, 23, "╔"},
      {8, 58, "╗"},
      {9, 23, "║"},
      {9, 35, "MAIN MENU"},
      {11, 24, "F1 - ADD a new record"},
      {18, 24, "F8 - Utilities"},
      {21, 23, "╚"},
      {21, 58, "╝"},
      {15, 1, "╔══════════╗"},
      {16, 2, "Work File:"},
      {17, 1, "╠══════════╣"},
      {19, 1, "╚══════════╝"},
      {17, 65, "╠══════════╣"},
      {23, 17, "Use keys F1 through F8 to select a function         "},
  };
  for (const Expected& cell : Cells) {
    EXPECT_TRUE(session.shows(cell.row, cell.column, cell.text))
        << cell.text << " not at (" << cell.row << "," << cell.column << ")\n"
        << screen();
  }
  EXPECT_TRUE(session.alternateScreen());
  EXPECT_FALSE(session.cursorVisible()) << "the cursor is hidden while the menu waits";
}

TEST_F(MainMenuTerminal, ColoursOfTheTextAreTheDisplaysColours) {
  // Blue on black after a colour monitor was chosen, light grey on black otherwise.
  const CellColours menu = session.colours(9, 35);
  EXPECT_EQ(menu.foreground, colourAsked ? 4 : 7);
  EXPECT_EQ(menu.background, 0);
  EXPECT_FALSE(menu.blink);
}

TEST_F(MainMenuTerminal, FunctionKeyAnswersTheMenuByItself) {
  session.send("\033OQ");  // F2 as xterm sends it
  // The key after it then meets a waiting menu again (or the search screen, once the
  // search is part of the program); it must not land in an entry the F2 left open.
  session.send("x");
  ASSERT_TRUE(session.waitUntil([&] {
    const bool searchScreen = session.shows(3, 38, "SEARCH");
    const bool menuEntryEmpty = session.shows(9, 35, "MAIN MENU") && session.shows(23, 68, "?  ");
    return searchScreen || menuEntryEmpty;
  })) << screen();
}

TEST_F(MainMenuTerminal, AltWithADigitIsTheFunctionKey) {
  // Alt-7 as terminals send it, for a terminal that keeps F7 for itself: F7's text picks
  // the Save screen.
  session.send("\0337");
  ASSERT_TRUE(session.waitForText(3, 3, "Which Drive has your Data Disk ? ")) << screen();
}

TEST_F(MainMenuTerminal, SoftKeyTextEndsTheEntryAndTheMenuAsksAgain) {
  openEntry();
  EXPECT_TRUE(session.waitUntil([&] { return session.cursorVisible(); })) << "the entry shows the cursor";
  EXPECT_EQ(session.cursorRow(), 23);
  EXPECT_EQ(session.cursorColumn(), 70);
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(9)));  // types " 9 " and Enter: choice 9 selects nothing
  ASSERT_TRUE(session.waitUntil([&] { return session.shows(23, 68, "     ") && !session.cursorVisible(); }))
      << screen();
  EXPECT_TRUE(session.shows(23, 17, "Use keys F1 through F8 to select a function"));
  // Back in the idle loop: the next key opens the entry again.
  openEntry();
}

TEST_F(MainMenuTerminal, EntryCursorIsAnUnderlineAndABlockInInsertMode) {
  openEntry();
  ASSERT_TRUE(session.waitUntil([&] { return session.cursorVisible(); }));
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  session.press(VTERM_KEY_INS);
  EXPECT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  session.press(VTERM_KEY_INS);
  EXPECT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  EXPECT_TRUE(session.cursorVisible());
}

TEST_F(MainMenuTerminal, CtrlCWhileTheMenuWaitsOnlyEndsTheIdleLoop) {
  session.send("\x03");
  ASSERT_TRUE(session.waitForText(23, 68, "? ")) << screen();
  EXPECT_FALSE(session.waitForExit(300ms)) << "the program must still run";
}

TEST_F(MainMenuTerminal, ClockChangesSecondBySecond) {
  constexpr std::string_view TimeShape = "99:99:99";
  const std::string first = session.text(18, 67, 8);
  ASSERT_TRUE(hasShape(first, TimeShape)) << first;
  EXPECT_TRUE(hasShape(session.text(16, 66, 10), "99-99-9999")) << session.text(16, 66, 10);
  session.pump(1200ms);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(18, 67, 8) != first; })) << "the clock stood still";
  const std::string second = session.text(18, 67, 8);
  EXPECT_TRUE(hasShape(second, TimeShape)) << second;
  ASSERT_TRUE(session.waitUntil([&] { return session.text(18, 67, 8) != second; })) << "the clock stopped";
}

TEST_F(MainMenuTerminal, WaitingSendsOnlyTheChangingClock) {
  const std::size_t wholeMenu = session.bytesReceived();
  session.pump(1s);
  const std::size_t before = session.bytesReceived();
  session.pump(3s);
  const std::size_t idle = session.bytesReceived() - before;
  EXPECT_GT(idle, 0u) << "the clock must be drawn";
  // A few seconds of clock are a few cells; a repaint of the menu would be far more.
  EXPECT_LT(idle * 4, wholeMenu) << idle << " bytes while waiting, " << wholeMenu << " for the whole menu";
}

TEST_F(MainMenuTerminal, CtrlCInTheEntryBreaksAndGivesTheTerminalBack) {
  openEntry();
  session.send("\x03");
  ASSERT_EQ(session.waitForExit(), 130);
  EXPECT_FALSE(session.alternateScreen()) << "the shell's screen must be back";
  EXPECT_TRUE(session.cursorLeftShown());
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK) << "the terminal's own cursor style is back";
  EXPECT_EQ(lastCursorStyle(session.output()), "0") << "the style the user chose, not a fixed one";
  EXPECT_TRUE(session.screenContains("*Break*")) << screen();
}

TEST_F(MainMenuTerminal, TerminateSignalGivesTheTerminalBack) {
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  ASSERT_EQ(session.waitForExit(), 128 + SIGTERM);
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorLeftShown());
}

TEST_F(MainMenuTerminal, ClosedTerminalEndsTheProgram) {
  openEntry();
  session.hangUp();
  EXPECT_EQ(session.waitForExit(), 128 + SIGHUP);
}

}  // namespace
}  // namespace cardminder::e2e
