// The fault screen's reason rows: the host's words lead, the place gives up its middle to
// "...", and nothing is longer than its row or takes more rows than it may.
#include <gtest/gtest.h>

#include "core/fault_rows.h"

namespace cardminder {
namespace {

ProgramEnd faultAt(const std::string& place, const std::string& reason) {
  try {
    hostFaultAt("Disk Write Protect", place, reason);
  } catch (const ProgramEnd& end) {
    return end;
  }
  return {};
}

TEST(FaultRows, TheWordsLeadAndTheMiddleOfAPathGoesFirst) {
  const std::string folder = "/home/agent/office-share/prospects/of-the-whole-team/2026/B";
  const std::string longFolder = "/home/agent/" + std::string(200, 'x') + "/B";
  const struct Case {
    const char* what;
    ProgramEnd fault;
    std::vector<std::string> rows;
  } cases[] = {
      {"one row", faultAt("drive B (/d/B)", "Read-only file system"), {"Read-only file system - drive B (/d/B)"}},
      {"two rows, broken at a blank",
       faultAt("drive B (" + folder + ")", "Permission denied"),
       {"Permission denied - drive B", "(" + folder + ")"}},
      {"no place apart",
       fatalEnd("Input past end", "B:JUNK.REC ends in the middle of a card"),
       {"B:JUNK.REC ends in the middle of a card"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> rows = faultReasonRows(c.fault, 79, 2);
    EXPECT_EQ(rows, c.rows);
    for (const std::string& row : rows) EXPECT_LE(row.size(), 79u);
  }
  // A path too long for both rows fills them, its beginning and end kept about "...".
  const std::vector<std::string> rows =
      faultReasonRows(faultAt("drive B (" + longFolder + ")", "Is a directory"), 79, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].starts_with("Is a directory - drive B (/home/agent/xx")) << rows[0];
  EXPECT_TRUE(rows[1].ends_with("xx/B)")) << rows[1];
  EXPECT_NE((rows[0] + rows[1]).find("x...x"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[0].size() + rows[1].size(), 158u) << "the place keeps all of the rows it can";
}

TEST(FaultRows, APlaceAddedLaterStaysBehindTheWords) {
  ProgramEnd fault = faultAt("drive A (/d/A)", "Is a directory");
  fault.addPlace("Card deleted; the temporary card file could not be written");
  EXPECT_EQ(fault.detail(),
            "Card deleted; the temporary card file could not be written: drive A (/d/A): Is a directory");
  const std::vector<std::string> rows = faultReasonRows(fault, 79, 2);
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows[0].starts_with("Is a directory - Card deleted;")) << rows[0];
  // A detail with no place apart longer than both rows gives up its middle the same way.
  const std::vector<std::string> cut =
      faultReasonRows(fatalEnd("Device Fault", "a" + std::string(300, 'w') + "z"), 79, 2);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(cut[0].starts_with("aww")) << cut[0];
  EXPECT_TRUE(cut[1].ends_with("wwz")) << cut[1];
  EXPECT_NE((cut[0] + cut[1]).find("w...w"), std::string::npos);
}

}  // namespace
}  // namespace cardminder
