// A wait for another program's lock of a drive, on a real terminal: the last row says who
// it waits for until the lock is let go, and Ctrl-C ends the wait as a Break.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/held_folder_lock.h"
#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

constexpr const char* Notice = "Waiting for another CARDMINDER on drive B";

using HeldDriveLock = testing::HeldFolderLock;  // drive B's lock, as another program holds it

// The Load screen asks for drive B while another program holds its lock.
void waitOnDriveB(VtermSession& session, HeldDriveLock& held) {
  ASSERT_TRUE(held.locked());
  session.send("\x1b[17~");  // F6: Load
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("Which Drive has your Data Disk"); }));
  session.send("B\r");
  ASSERT_TRUE(session.waitForText(25, 1, Notice)) << session.allRows();
}

TEST(LockWaitTerminal, TheLastRowSaysWhoItWaitsForUntilTheLockIsLetGo) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  HeldDriveLock held(std::filesystem::path(session.dataFolder()) / "data" / "B");
  waitOnDriveB(session, held);
  held.release();
  ASSERT_TRUE(session.waitUntil([&] { return session.screenContains("The Following Files were found:"); }))
      << session.allRows();
  EXPECT_TRUE(session.waitUntil([&] { return !session.screenContains(Notice); })) << "the row is given back";
}

TEST(LockWaitTerminal, CtrlCEndsTheWaitAsABreak) {
  VtermSession session;
  ASSERT_TRUE(reachMainMenu(session));
  HeldDriveLock held(std::filesystem::path(session.dataFolder()) / "data" / "B");
  waitOnDriveB(session, held);
  session.send("\x03");
  EXPECT_EQ(session.waitForExit(), 130);
  EXPECT_TRUE(session.screenContains("*Break*"));
}

}  // namespace
}  // namespace cardminder::e2e
