// The key-file notation both ways, the directives of a scripted run and its dumps.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/scripted_terminal.h"
#include "core/program_end.h"
#include "support/text.h"

namespace cardminder {
namespace {

// Checks the key notation in both directions, then scripted runs built on it. keyName and
// parseKeyName are held against each other and against fixed codes. parseKeyScript turns a text
// into a list of events, keys and directives in order, and the last test hands such a list to a
// ScriptedTerminal, whose readKey works through it, writing dumps to a stream and ending the run
// by an exception.
TEST(KeyNotation, NamesReadBackAsTheSameKey) {
  std::vector<Key> keys = {Key::ctrlBreak()};
  for (int c = 0; c < 256; ++c) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  for (int n = 1; n <= 10; ++n) keys.push_back(Key::function(n));
  for (std::uint8_t s : {scan::Home, scan::Up, scan::PgUp, scan::Left, scan::Right, scan::End, scan::Down,
                         scan::PgDn, scan::Ins, scan::Del, scan::CtrlLeft, scan::CtrlRight, scan::CtrlEnd,
                         scan::CtrlPgDn, scan::CtrlHome}) {
    keys.push_back(Key::scanCode(s));
  }
  for (const Key& key : keys) {
    const std::string name = keyName(key);
    const std::optional<ParsedKey> parsed = parseKeyName(name);
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(parsed->key, key) << name;
    // The parsed length must cover the whole name; a parser that stopped early would leave the
    // rest to be read as further keys.
    EXPECT_EQ(parsed->length, name.size()) << name;
  }
}

// A brace opens a name, so a literal one is doubled, while a closing brace alone stands for
// itself. Function keys run on from scan code 59, so F10 is 59 + 9 = 68.
TEST(KeyNotation, NamedKeysGiveThePcKeys) {
  const std::pair<const char*, Key> cases[] = {
      {"{Enter}", Key::character(13)},      {"{Esc}", Key::character(27)},
      {"{Tab}", Key::character(9)},         {"{Backspace}", Key::character(8)},
      {"{Ctrl-Enter}", Key::character(10)}, {"{Ctrl-A}", Key::character(1)},
      {"{Ctrl-Z}", Key::character(26)},     {"{Char 0}", Key::character(0)},
      {"{Char 255}", Key::character(255)},  {"{{", Key::character('{')},
      {"}", Key::character('}')},           {"{F1}", Key::scanCode(59)},
      {"{F10}", Key::scanCode(68)},         {"{Del}", Key::scanCode(83)},
      {"{Ctrl-PgDn}", Key::scanCode(118)},  {"{Ctrl-Break}", Key::ctrlBreak()},
  };
  for (const auto& [text, key] : cases) {
    const std::optional<ParsedKey> parsed = parseKeyName(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->key, key) << text;
  }
}

TEST(KeyScript, LineEndsAreIgnoredAndDirectivesAreKept) {
  const KeyScript script = parseKeyScript("a\r\nb\n{Screen}{Wait 5}{Attrs}{{");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 6u);
  EXPECT_EQ(script.events[0].key, Key::character('a'));
  EXPECT_EQ(script.events[1].key, Key::character('b'));
  EXPECT_EQ(script.events[2].kind, ScriptEvent::Kind::Screen);
  EXPECT_EQ(script.events[3].kind, ScriptEvent::Kind::Wait);
  EXPECT_EQ(script.events[3].seconds, 5);
  EXPECT_EQ(script.events[4].kind, ScriptEvent::Kind::Attrs);
  EXPECT_EQ(script.events[5].key, Key::character('{'));
}

// The message quotes from the opening brace to its closing one, so the a, b and c around {Foo}
// stay out of it; without a closing brace it quotes {Enter as it stands. Names are case-sensitive:
// {Ctrl-a} fails where {Ctrl-A} is a key.
TEST(KeyScript, UnknownNamesAreErrorsThatNameThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab{Foo}c", "unknown key name {Foo}"}, {"{F11}", "unknown key name {F11}"},
      {"{Char 256}", "unknown key name {Char 256}"}, {"{Wait x}", "unknown key name {Wait x}"},
      {"{Enter", "unknown key name {Enter"}, {"{Ctrl-a}", "unknown key name {Ctrl-a}"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(parseKeyScript(text).error, error) << text;
}

TEST(ScriptedTerminal, DumpsTheScreenWhenTheNextKeyIsTakenAndEndsWhenKeysRunOut) {
  std::ostringstream out;
  int waited = 0;
  // The callback stands in for the pause, adding up the seconds so that the test does not sleep.
  ScriptedTerminal terminal(parseKeyScript("x{Screen}{Attrs}{Wait 3}y").events, out,
                            [&waited](int seconds) { waited += seconds; });
  Screen screen;
  screen.setCursor(1, 1);
  screen.putText("\xC9\xCD hi");
  screen.setAttr(0x9E);
  screen.put('!');
  terminal.present(screen, CursorShape::Hidden);
  EXPECT_EQ(terminal.readKey(std::nullopt), Key::character('x'));
  // Directives after x are not carried out until another key is asked for, so nothing is written
  // yet.
  EXPECT_EQ(out.str(), "");
  // A zero-timeout poll meets the screen and attribute dumps, then the wait: no key.
  EXPECT_EQ(terminal.readKey(std::chrono::milliseconds(0)), std::nullopt);
  EXPECT_EQ(waited, 3);
  const std::string dump = out.str();
  const std::string firstLine = dump.substr(0, dump.find('\n'));
  // Five characters and the exclamation mark fill 6 columns, and 74 blanks make up the 80.
  EXPECT_EQ(firstLine, "╔═ hi!" + std::string(74, ' '));
  // 25 rows of text and 25 of attributes.
  EXPECT_EQ(testing::splitLines(dump).size(), 50u);
  // Two hex digits a cell: five cells of 07, the mark in 9E, then 07 again.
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
