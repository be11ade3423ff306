// A Save on a real terminal over a card file another program rewrote while the cards were
// in memory: the field changed differently on both sides is asked about with both texts,
// the card file then holds every side's change, and NAME.BAK the file as it was on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void press(VtermSession& session, int functionKey) {
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(functionKey)));
}

// Bytes as the program closes a file: the end mark and padding to whole 128-byte blocks.
std::string closed(std::string data) {
  data.push_back('\x1a');
  data.append((128 - data.size() % 128) % 128, '\x1a');
  return data;
}

// A card file of cards given as NAME, CITY and ZIP; the other fields empty.
std::string cardFile(const std::vector<std::vector<std::string>>& cards) {
  std::string data;
  for (const std::vector<std::string>& card : cards) {
    data += card[0] + "\r\n\r\n" + card[1] + "\r\n\r\n" + card[2] + "\r\n";
    for (int field = 6; field <= 16; ++field) data += "\r\n";
  }
  data += "ZZZ\r\n";
  for (int field = 2; field <= 16; ++field) data += "\r\n";
  return closed(data);
}

TEST(SaveMergeTerminal, ASaveOverAFileRewrittenMeanwhileAsksAboutTheConflictAndKeepsBothSides) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  const fs::path drive = fs::path(session.dataFolder()) / "data" / "B";
  TempFolder::write(drive / "index.key", closed("LEADS\r\n"));
  TempFolder::write(drive / "LEADS.REC", cardFile({{"ANN", "Salem", "97301"}, {"BOB", "Keizer", "97303"}}));

  ASSERT_TRUE(loadCardFile(session, 'B', "LEADS")) << session.allRows();

  // At the desk: ANN's CITY becomes Turner.
  press(session, 2);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which item number to search on ?"); }))
      << session.allRows();
  session.send("1\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Type in the text you wish to search for:"); }));
  session.send("ANN\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("F3 - EDIT RECORD"); })) << session.allRows();
  press(session, 3);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("WHICH ITEM # DO YOU WISH TO EDIT"); }))
      << session.allRows();
  session.send("3\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("ENTER REPLACEMENT INFORMATION:"); }));
  session.send("Turner\r");
  ASSERT_TRUE(session.waitUntil(
      [&] { return session.screenContains("Turner") && session.screenContains("F3 - EDIT RECORD"); }));
  press(session, 5);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("MAIN MENU"); }));

  // Meanwhile a sync writes the phone's changes: ANN's CITY Aumsville, BOB's ZIP.
  const std::string onDisk = cardFile({{"ANN", "Aumsville", "97301"}, {"BOB", "Keizer", "97304"}});
  TempFolder::write(drive / "LEADS.REC", onDisk);

  press(session, 7);
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which Drive has your Data Disk"); }))
      << session.allRows();
  session.send("B\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Name of File to Save"); })) << session.allRows();
  session.send("LEADS\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Keep which text (H = here, D = on disk) ?"); }))
      << session.allRows();
  EXPECT_TRUE(session.shows(4, 1, "Card : ANN")) << session.allRows();
  EXPECT_TRUE(session.shows(5, 1, "Field: 3.  CITY"));
  EXPECT_TRUE(session.shows(8, 1, "Turner"));
  EXPECT_TRUE(session.shows(14, 1, "Aumsville"));
  session.send("\r");  // the text typed here
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenContains("LEADS on disk merged in: 1 card changed, 1 field asked");
  })) << session.allRows();
  session.send("\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("MAIN MENU"); }));

  EXPECT_EQ(TempFolder::contents(drive / "LEADS.REC"),
            cardFile({{"ANN", "Turner", "97301"}, {"BOB", "Keizer", "97304"}}));
  EXPECT_EQ(TempFolder::contents(drive / "LEADS.BAK"), onDisk);
}

}  // namespace
}  // namespace cardminder::e2e
