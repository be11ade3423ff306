// The sync state's text form: every text comes back as it went in, the escapes included,
// and bytes of another form are no state.
#include "exchange/sync_state.h"

#include <gtest/gtest.h>

namespace cardminder {
namespace {

TEST(SyncState, EveryTextComesBackAsItWentIn) {
  ProspectCard awkward;
  awkward[CardField::Name] = "Back\\slash \\t not a tab";
  awkward[CardField::City] = "tab\there";
  awkward[CardField::Comments] = "cr\rlf\ncrlf\r\n\\\\ and \\n, \\ at the end\\";
  awkward[CardField::HomePhone] = "\t\t";
  ProspectCard plain;
  plain[CardField::Name] = "Plain";
  const SyncState state{"B:LE\\ADS\t", {{"we\\ird\tfile\n.vcf", awkward}, {"plain.vcf", plain}, {"empty.vcf", {}}}};
  const std::string bytes = syncStateBytes(state);
  // One line a card after the form's line: no line end or tab of a text is written as itself.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_EQ(syncStateOf(bytes), state);
}

TEST(SyncState, BytesOfAnotherFormAreNoState) {
  const std::string good = syncStateBytes({"B:LEADS", {{"a.vcf", {}}}});
  const std::string form = good.substr(0, good.find('\n') + 1);
  const std::string fields15(15, '\t');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no form line", "B:LEADS\n"},
      {"another form", "cardminder sync state 2\tB:LEADS\n"},
      {"no last line end", good.substr(0, good.size() - 1)},
      {"a stray escape", form + "a.vcf" + fields15 + "\\x\tx\n"},
      {"a backslash at a line's end", form + "a.vcf" + fields15 + "\t\\\n"},
      {"a field too few", form + "a.vcf" + fields15 + "\n"},
      {"a field too many", form + "a.vcf" + fields15 + "\t\t\n"},
      {"a card without its file", form + fields15 + "\t\n"},
  };
  ASSERT_TRUE(syncStateOf(good));
  for (const auto& c : cases) EXPECT_FALSE(syncStateOf(c.bytes)) << c.what;
}

}  // namespace
}  // namespace cardminder
