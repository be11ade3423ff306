// The scripted terminal: keys from the script, the screen and attribute dumps at the next
// key, and the end of a run whose keys ran out.
#include <gtest/gtest.h>

#include <sstream>

#include "core/program_end.h"
#include "platform/scripted_terminal.h"
#include "support/text.h"

namespace cardminder {
namespace {

TEST(ScriptedTerminal, DumpsTheScreenWhenTheNextKeyIsTakenAndEndsWhenKeysRunOut) {
  std::ostringstream out;
  int waited = 0;
  ScriptedTerminal terminal(parseKeyScript("x{Screen}{Attrs}{Wait 3}y").events, out,
                            [&waited](int seconds) { waited += seconds; });
  Screen screen;
  screen.setCursor(1, 1);
  screen.putText("\xC9\xCD hi");
  screen.setAttr(0x9E);
  screen.put('!');
  terminal.present(screen, CursorShape::Hidden);
  EXPECT_EQ(terminal.readKey(std::nullopt), Key::character('x'));
  EXPECT_EQ(out.str(), "");
  // A zero-timeout poll meets the screen and attribute dumps, then the wait: no key.
  EXPECT_EQ(terminal.readKey(std::chrono::milliseconds(0)), std::nullopt);
  EXPECT_EQ(waited, 3);
  const std::string dump = out.str();
  const std::string firstLine = dump.substr(0, dump.find('\n'));
  EXPECT_EQ(firstLine, "╔═ hi!" + std::string(74, ' '));
  EXPECT_EQ(testing::splitLines(dump).size(), 50u);
  EXPECT_NE(dump.find("\n07070707079E07"), std::string::npos);
  EXPECT_EQ(terminal.readKey(std::nullopt), Key::character('y'));
  try {
    terminal.readKey(std::nullopt);
    ADD_FAILURE() << "a run out of keys went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.kind, EndKind::KeysExhausted);
    EXPECT_EQ(end.exitStatus(), 3);
  }
}

}  // namespace
}  // namespace cardminder
