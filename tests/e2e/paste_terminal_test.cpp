// A paste on a real terminal: a long run of keys sent at once is taken whole and in order,
// and a Ctrl-C sent behind it ends the program.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

constexpr int EntryColumn = 70;

// About 100 kB of typing at the menu's entry: digits typed and rubbed out again, so that the
// entry never fills and every key acts, then the text the entry is left with.
std::string pastedTyping(std::string_view kept) {
  const std::string word = "1234567890" + std::string(10, '\x7f');
  std::string paste;
  while (paste.size() < 100'000) paste += word;
  return paste + std::string(kept);
}

class PasteTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
    session.send("x");  // ends the idle loop; the entry waits at (23,70)
    ASSERT_TRUE(session.waitForText(23, 68, "? ")) << session.allRows();
  }

  VtermSession session;
};

TEST_F(PasteTerminal, EveryKeyOfALongPasteIsTakenInOrder) {
  session.send(pastedTyping("4711"));
  // The bound only says that the paste is taken at all (reading each key once copied every
  // key behind it, and a paste of this size then took half a minute or more).
  const bool taken = session.waitUntil(
      [&] { return session.shows(23, EntryColumn, "4711       ") && session.cursorColumn() == EntryColumn + 4; }, 60s);
  EXPECT_TRUE(taken) << "entry \"" << session.text(23, EntryColumn, 11) << "\", cursor at column "
                     << session.cursorColumn();
  session.send("\x03");
  EXPECT_EQ(session.waitForExit(), 130);
}

// A Ctrl-C does not wait for the keys typed before it: as Ctrl-Break on the PC keyboard, it
// empties the type-ahead, so the program ends within the usual patience however long the
// paste in front of it.
TEST_F(PasteTerminal, CtrlCBehindALongPasteEndsTheProgram) {
  session.send(pastedTyping("4711") + "\x03");
  EXPECT_EQ(session.waitForExit(), 130);
  EXPECT_TRUE(session.screenContains("*Break*")) << session.allRows();
}

}  // namespace
}  // namespace cardminder::e2e
