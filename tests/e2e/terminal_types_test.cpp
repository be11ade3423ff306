// The program on other terminal types and locales: fewer colours or none, a locale that
// cannot show Unicode, and terminal types it cannot work with at all.
#include <gtest/gtest.h>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

TEST(TerminalTypes, MenuIsDrawnWithWhateverColoursTheTerminalHas) {
  // 256 colours, 8 colours with 64 pairs, 8 colours of the Linux console, none at all.
  for (const char* type : {"xterm-256color", "xterm", "linux", "vt100"}) {
    VtermSession session({}, 25, 80, {{"TERM", type}});
    ASSERT_TRUE(reachMainMenu(session)) << type;
    EXPECT_TRUE(session.shows(2, 34, "╔════════════╗")) << type;
    EXPECT_TRUE(session.shows(17, 65, "╠══════════╣")) << type;
    EXPECT_TRUE(session.shows(11, 24, "F1 - ADD a new record")) << type;
  }
}

TEST(TerminalTypes, LocaleWithoutUnicodeDrawsFramesWithTheLineDrawingSet) {
  VtermSession session({}, 25, 80, {{"LC_ALL", "C"}});
  ASSERT_TRUE(reachMainMenu(session));
  EXPECT_TRUE(session.shows(2, 34, "┌────────────┐"));
  EXPECT_TRUE(session.shows(3, 34, "│ CARDMINDER │"));
  EXPECT_TRUE(session.shows(17, 1, "├──────────┤"));
  EXPECT_TRUE(session.shows(9, 35, "MAIN MENU"));
}

TEST(TerminalTypes, TerminalThatCannotPlaceItsCursorIsRefused) {
  for (const char* type : {"no-such-terminal", "dumb"}) {
    VtermSession session({}, 25, 80, {{"TERM", type}});
    EXPECT_EQ(session.waitForExit(), 2) << type;
    EXPECT_TRUE(session.screenContains("cannot use the terminal type")) << type;
  }
}

}  // namespace
}  // namespace cardminder::e2e
