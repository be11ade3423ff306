// The screens beyond the main menu in the 24-row window most terminals open at: the title
// screen with its frame from row 1, and the Add and delete screens whose last lines stand
// on row 25, each with what matters in view and the entry's cursor where it types.
#include <gtest/gtest.h>

#include <string>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

// Window row of screen row `row` while the window shows rows 2 to 25.
constexpr int lower(int row) { return row - 1; }

std::string frameEdge(const char* left, const char* right) {
  std::string edge = left;
  for (int column = 2; column <= 79; ++column) edge += "═";
  return edge + right;
}

bool cursorAt(const VtermSession& session, int row, int column) {
  return session.cursorVisible() && session.cursorRow() == row && session.cursorColumn() == column;
}

// F1, one card of NAME `name` and fifteen empty fields, and the next card's screen.
void addCard(VtermSession& session, const std::string& name) {
  session.send(name + "\r");
  ASSERT_TRUE(session.waitForText(lower(5), 1, "2.  ADDRESS     :")) << session.allRows();
  for (int field = 2; field <= 16; ++field) session.send("\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(2), 13, ">>>>>     Hit <ENTER> to Return to Main Menu     <<<<<") &&
           session.shows(lower(4), 1, "1.  NAME        :                ");
  })) << session.allRows();
}

TEST(ShortWindowScreens, TitleScreenShowsRows1To24WithItsFrameAndPrompt) {
  VtermSession session({}, ShortWindowRows, 80);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(24, 28, "Hit ENTER to Continue ? ") && cursorAt(session, 24, 52);
  })) << session.allRows();
  // Window row r shows screen row r: the whole outer frame of rows 1 to 23 and the prompt.
  EXPECT_TRUE(session.shows(1, 1, frameEdge("╔", "╗"))) << session.allRows();
  EXPECT_TRUE(session.shows(23, 1, frameEdge("╚", "╝"))) << session.allRows();
  EXPECT_TRUE(session.shows(12, 1, "║") && session.shows(12, 80, "║")) << session.allRows();
  EXPECT_TRUE(session.shows(4, 43, "╔") && session.shows(8, 65, "╝")) << session.allRows();
  EXPECT_TRUE(session.shows(18, 61, "Version 4.7")) << session.allRows();

  // A refused answer scrolls the screen twice; the frame's row 3 is now on top, and the
  // message and the prompt asked again stand on the last two rows.
  session.send("abc\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(23, 1, "?Redo from start") && session.shows(24, 1, "Hit ENTER to Continue ? ") &&
           cursorAt(session, 24, 25);
  })) << session.allRows();
  EXPECT_TRUE(session.shows(22, 28, "Hit ENTER to Continue ? abc")) << session.allRows();
  EXPECT_TRUE(session.shows(1, 1, "║") && session.shows(1, 80, "║")) << session.allRows();
  EXPECT_TRUE(session.shows(21, 1, frameEdge("╚", "╝"))) << session.allRows();
}

TEST(ShortWindowScreens, AddShowsTheLastNameEnteredOnRow25) {
  VtermSession session({}, ShortWindowRows, 80);
  ASSERT_TRUE(reachMainMenu(session));
  session.send("\033OP");  // F1
  // The screen is drawn from the top down: its record count is the last line to come.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(4), 1, "1.  NAME        :") && session.shows(lower(22), 52, "< 0 > records in file");
  })) << session.allRows();
  EXPECT_EQ(session.row(lower(25)), std::string(80, ' ')) << "no card entered yet, no last name";
  ASSERT_NO_FATAL_FAILURE(addCard(session, "SMITH"));
  // The second card begun: rows 2 to 25 in view, the last-name line on the bottom row.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(25), 10, "Last name entered: SMITH") &&
           session.shows(lower(22), 52, "< 1 > records in file");
  })) << session.allRows();
  EXPECT_TRUE(session.shows(lower(21), 5, "╔") && session.shows(lower(23), 75, "╝")) << session.allRows();
  EXPECT_TRUE(cursorAt(session, lower(4), 18)) << session.cursorRow() << "," << session.cursorColumn();
  session.send("JONES");
  EXPECT_TRUE(session.waitForText(lower(4), 18, "JONES")) << session.allRows();
}

class ShortWindowDelete : public ::testing::Test {
 protected:
  // Two cards entered, a search on NAME for the second, and its found-card screen.
  void SetUp() override {
    ASSERT_TRUE(reachMainMenu(session));
    session.send("\033OP");  // F1
    ASSERT_TRUE(session.waitForText(lower(4), 1, "1.  NAME        :")) << session.allRows();
    ASSERT_NO_FATAL_FAILURE(addCard(session, "SMITH"));
    ASSERT_NO_FATAL_FAILURE(addCard(session, "JONES"));
    session.send("\r");  // an empty NAME ends entry
    ASSERT_TRUE(reachMainMenu(session)) << session.allRows();
    session.send("\033OQ");  // F2
    ASSERT_TRUE(session.waitForText(lower(10), 37, "Which item number to search on ? ")) << session.allRows();
    session.send("1\r");
    ASSERT_TRUE(session.waitForText(lower(20), 31, "Type in the text you wish to search for:")) << session.allRows();
    session.send("JONES\r");
    ASSERT_TRUE(session.waitUntil([&] {
      return session.shows(lower(2), 1, "1.  NAME        :JONES") &&
             session.shows(lower(14), 41, "to select Function? ");
    })) << session.allRows();
  }

  VtermSession session{{}, ShortWindowRows, 80};
};

TEST_F(ShortWindowDelete, QuestionAndTheContinuePromptAreInView) {
  session.send("\033OS");  // F4
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(21), 10, "Do you really want to DELETE this (Y/N)? ") &&
           cursorAt(session, lower(21), 51);
  })) << session.allRows();
  EXPECT_TRUE(session.shows(lower(6), 41, "F1 - CONTINUE SEARCH")) << session.allRows();
  session.send("y\r");
  // The working screen after the compaction: its prompt on row 25 in view.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(25), 28, "Hit ENTER to Continue ? ") && cursorAt(session, lower(25), 52);
  })) << session.allRows();
  EXPECT_TRUE(session.shows(lower(11), 30, "S O R T I N G   F I L E")) << session.allRows();
  EXPECT_TRUE(session.shows(lower(15), 28, "This may take a few moments")) << session.allRows();
  session.send("\r");
  ASSERT_TRUE(session.waitForText(lower(10), 37, "Which item number to search on ? ")) << session.allRows();
}

TEST_F(ShortWindowDelete, DeclinedQuestionIsBlankedAndTheChoiceAskedAgain) {
  session.send("\033OS");  // F4
  ASSERT_TRUE(session.waitForText(lower(21), 10, "Do you really want to DELETE this (Y/N)? ")) << session.allRows();
  session.send("n\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.shows(lower(21), 10, std::string(44, ' ')) &&
           session.shows(lower(14), 41, "to select Function?    ") && cursorAt(session, lower(14), 61);
  })) << session.allRows();
  EXPECT_TRUE(session.shows(lower(2), 1, "1.  NAME        :JONES")) << "the card stays\n" << session.allRows();
}

}  // namespace
}  // namespace cardminder::e2e
