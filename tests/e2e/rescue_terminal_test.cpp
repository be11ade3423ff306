// Nothing typed is lost on a real terminal: Ctrl-C at a prompt, a hang-up and a request to
// stop each end the program with the terminal given back, the new card kept as
// A:RESCUE01.REC and listed in A's catalog, and words on standard error that say where it
// went; a printer that cannot be opened is a message and ends nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

std::string fileText(const std::filesystem::path& file) { return testing::TempFolder::contents(file); }

// One card entered through F1: NAME and ADDRESS typed, the CITY entry waiting.
void typeACard(VtermSession& session) {
  ASSERT_TRUE(reachMainMenu(session));
  session.send("\x1bOP");  // F1
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("NAME"); }));
  session.send("SMITH\r");
  session.send("12 Elm St\r");
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("12 Elm St"); }));
}

void expectRescued(VtermSession& session, int status) {
  ASSERT_EQ(session.waitForExit(), status);
  EXPECT_FALSE(session.alternateScreen()) << "the shell's screen must be back";
  EXPECT_TRUE(session.cursorLeftShown());
  const std::filesystem::path drive = std::filesystem::path(session.dataFolder()) / "data" / "A";
  const std::string rescue = fileText(drive / "RESCUE01.REC");
  EXPECT_EQ(rescue.rfind("SMITH\r\n12 Elm St\r\n\r\n", 0), 0u) << rescue;
  EXPECT_NE(fileText(drive / "index.key").find("RESCUE01\r\n"), std::string::npos);
  EXPECT_NE(session.output().find("1 card kept in A:RESCUE01.REC"), std::string::npos) << session.output();
}

TEST(RescueTerminal, CtrlCAtAPromptKeepsTheCardBeingTyped) {
  VtermSession session;
  typeACard(session);
  session.send("\x03");
  expectRescued(session, 130);
  EXPECT_TRUE(session.screenContains("*Break*"));
}

TEST(RescueTerminal, AHangUpKeepsTheCard) {
  VtermSession session;
  typeACard(session);
  session.hangUp();
  ASSERT_EQ(session.waitForExit(), 128 + SIGHUP);
  const std::filesystem::path drive = std::filesystem::path(session.dataFolder()) / "data" / "A";
  EXPECT_EQ(fileText(drive / "RESCUE01.REC").rfind("SMITH\r\n12 Elm St\r\n", 0), 0u);
  EXPECT_NE(fileText(drive / "index.key").find("RESCUE01\r\n"), std::string::npos);
}

TEST(RescueTerminal, ARequestToStopKeepsTheCard) {
  VtermSession session;
  typeACard(session);
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  expectRescued(session, 128 + SIGTERM);
}

TEST(RescueTerminal, APrinterThatCannotBeOpenedIsShownAndTheCardStaysInMemory) {
  VtermSession session({"--printer", "/nonexistent-folder/printer.prn"});
  typeACard(session);
  for (int field = 3; field <= 16; ++field) session.send("\r");  // the rest of the card empty
  session.send("\r");                                            // an empty NAME ends entry
  ASSERT_TRUE(reachMainMenu(session));
  session.send("\x1bOS");  // F4: the print-out menu
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("PRINT-OUT  MENU"); }));
  session.send("\x1bOP");  // F1: card sheets
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Adjust your paper"); }));
  session.send("\r");
  // The fault is a message on the full screen, not an end.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenContains("Disk not Ready at address") && session.screenContains("Hit ENTER to Continue");
  })) << session.output();
  // The host's words first, the printer file after them on the row below.
  EXPECT_TRUE(session.screenContains("No such file or directory - printer /nonexistent-folder/printer.prn"));
  EXPECT_FALSE(session.screenContains("0 of 1 card sheet")) << "a file never opened took nothing";
  EXPECT_TRUE(session.screenContains("/nonexistent-folder/printer.prn"));
  EXPECT_TRUE(session.alternateScreen()) << "the terminal stays in full-screen mode";
  session.send("\r");
  ASSERT_TRUE(reachMainMenu(session));
  // The card typed before the fault is still in memory: a request to stop keeps it.
  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  expectRescued(session, 128 + SIGTERM);
}

}  // namespace
}  // namespace cardminder::e2e
