// The key-file notation both ways and the directives of a scripted run.
#include <gtest/gtest.h>

#include "core/key_script.h"

namespace cardminder {
namespace {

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
    EXPECT_EQ(parsed->length, name.size()) << name;
  }
}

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

TEST(KeyScript, UnknownNamesAreErrorsThatNameThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab{Foo}c", "unknown key name {Foo}"}, {"{F11}", "unknown key name {F11}"},
      {"{Char 256}", "unknown key name {Char 256}"}, {"{Wait x}", "unknown key name {Wait x}"},
      {"{Enter", "unknown key name {Enter"}, {"{Ctrl-a}", "unknown key name {Ctrl-a}"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(parseKeyScript(text).error, error) << text;
}

}  // namespace
}  // namespace cardminder
