// The end of a run on a real terminal: after F5, y and a key the program ends with status
// 0, the shell's own screen is back, and the closing screen stands on it to be read.
#include <gtest/gtest.h>

#include <string>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

void endThroughTheClosingScreen(VtermSession& session) {
  ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(5)));
  ASSERT_TRUE(session.waitForText(3, 36, "QUIT (Y/N)? ")) << session.allRows();
  session.send("y\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Thankyou for using CARDMINDER"); }))
      << session.allRows();
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));  // any key ends it, a function key too
  ASSERT_EQ(session.waitForExit(), 0) << session.allRows();
  EXPECT_FALSE(session.alternateScreen()) << "the shell's screen must be back";
}

TEST(ClosingScreenTerminal, StaysReadableOnTheShellsScreenAfterTheEnd) {
  VtermSession session;
  endThroughTheClosingScreen(session);
  // Rows 8 to 21 of the closing screen, from the top of the shell's screen.
  EXPECT_TRUE(session.shows(1, 23, "╔══════════════════════════════════╗")) << session.allRows();
  EXPECT_TRUE(session.shows(2, 23, "║  Thankyou for using CARDMINDER   ║")) << session.allRows();
  EXPECT_TRUE(session.shows(6, 23, "╟──────────────────────────────────╢")) << session.allRows();
  EXPECT_TRUE(session.shows(14, 23, "╚══════════════════════════════════╝")) << session.allRows();
  EXPECT_EQ(session.cursorRow(), 15) << "the shell goes on below the closing screen";
  EXPECT_EQ(session.cursorColumn(), 1);
  EXPECT_TRUE(session.cursorLeftShown());
}

TEST(ClosingScreenTerminal, LocaleWithoutUnicodeKeepsItInPlainCharacters) {
  VtermSession session({}, 25, 80, {{"LC_ALL", "C"}});
  endThroughTheClosingScreen(session);
  EXPECT_TRUE(session.shows(1, 23, "+----------------------------------+")) << session.allRows();
  EXPECT_TRUE(session.shows(2, 23, "|  Thankyou for using CARDMINDER   |")) << session.allRows();
  EXPECT_TRUE(session.shows(6, 23, "+----------------------------------+")) << session.allRows();
}

}  // namespace
}  // namespace cardminder::e2e
