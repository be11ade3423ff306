// The key-file notation both ways and the directives of a scripted run.
#include <gtest/gtest.h>

#include "core/key_script.h"

namespace cardminder {
namespace {

// These tests check the text notation for keys in both directions, then whole scripts written in
// it. keyName turns a Key into text and parseKeyName reads one key from text, giving the key and
// the length it used. parseKeyScript turns a whole text into a list of events, which are keys or
// directives, or else reports an error. An empty error string means the script was read, so the
// tests look at it before they look at the events.
TEST(KeyNotation, NamesReadBackAsTheSameKey) {
  std::vector<Key> keys = {Key::ctrlBreak()};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int c = 0; c < 256; ++c) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  for (int n = 1; n <= 10; ++n) keys.push_back(Key::function(n));
  for (std::uint8_t s :
       {scan::Home, scan::Up, scan::PgUp, scan::Left, scan::Right, scan::End, scan::Down, scan::PgDn, scan::Ins,
        scan::Del, scan::CtrlLeft, scan::CtrlRight, scan::CtrlEnd, scan::CtrlPgDn, scan::CtrlHome}) {
    keys.push_back(Key::scanCode(s));
  }
  for (const Key& key : keys) {
    const std::string name = keyName(key);
    const std::optional<ParsedKey> parsed = parseKeyName(name);
    // Stops here on failure, since reading through an empty optional below would be undefined
    // behaviour.
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(parsed->key, key) << name;
    // The length must cover the whole name; a shorter one would leave the rest of the name to be
    // read as further keys.
    EXPECT_EQ(parsed->length, name.size()) << name;
  }
}

TEST(KeyNotation, NamedKeysGiveThePcKeys) {
  // Fixed codes are needed beside the round trip, which would still pass if keyName and
  // parseKeyName shared the same wrong code. A doubled opening brace stands for one brace, while a
  // closing brace on its own stands for itself.
  const std::pair<const char*, Key> cases[] = {
      {"{Enter}", Key::character(13)},    {"{Esc}", Key::character(27)},        {"{Tab}", Key::character(9)},
      {"{Backspace}", Key::character(8)}, {"{Ctrl-Enter}", Key::character(10)}, {"{Ctrl-A}", Key::character(1)},
      {"{Ctrl-Z}", Key::character(26)},   {"{Char 0}", Key::character(0)},      {"{Char 255}", Key::character(255)},
      {"{{", Key::character('{')},        {"}", Key::character('}')},           {"{F1}", Key::scanCode(59)},
      {"{F10}", Key::scanCode(68)},       {"{Del}", Key::scanCode(83)},         {"{Ctrl-PgDn}", Key::scanCode(118)},
      {"{Ctrl-Break}", Key::ctrlBreak()},
  };
  for (const auto& [text, key] : cases) {
    const std::optional<ParsedKey> parsed = parseKeyName(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->key, key) << text;
  }
}

TEST(KeyScript, LineEndsAreIgnoredAndDirectivesAreKept) {
  // The CR LF after a and the LF after b give no events, so six remain: a, b, Screen, Wait, Attrs
  // and the brace written as {{.
  const KeyScript script = parseKeyScript("a\r\nb\n{Screen}{Wait 5}{Attrs}{{");
  ASSERT_EQ(script.error, "");
  // The count is asserted first because the lines below index up to events[5].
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
  // The message quotes the name as written, braces included, and leaves out the text around it:
  // ab{Foo}c reports {Foo}. An unclosed name is quoted without a closing brace. Letter case
  // counts, so {Ctrl-a} is unknown although {Ctrl-A} is a key.
  const std::pair<const char*, const char*> cases[] = {
      {"ab{Foo}c", "unknown key name {Foo}"},        {"{F11}", "unknown key name {F11}"},
      {"{Char 256}", "unknown key name {Char 256}"}, {"{Wait x}", "unknown key name {Wait x}"},
      {"{Enter", "unknown key name {Enter"},         {"{Ctrl-a}", "unknown key name {Ctrl-a}"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(parseKeyScript(text).error, error) << text;
}

}  // namespace
}  // namespace cardminder

namespace cardminder {
namespace {

// A key file is UTF-8 text, as the screen dumps are: what a terminal would send for each
// character is the key it types.
TEST(KeyScript, Utf8CharactersTypeTheirCodePageCodeOrNearestFormAndOthersAreRefusedKeys) {
  // A refused character is no script error and still takes its place in the events: x, the euro
  // sign and y give three keys with this one in the middle.
  const Key refused = Key::scanCode(0);  // a key without a character: the entry beeps
  const struct Case {
    const char* text;
    // A list, because one character of text may type several keys, as the ellipsis does.
    std::vector<Key> keys;
  } cases[] = {
      {"é", {Key::character(0x82)}},
      {"aéb", {Key::character('a'), Key::character(0x82), Key::character('b')}},
      {"Ñ½ß", {Key::character(0xA5), Key::character(0xAB), Key::character(0xE1)}},
      {"╔", {Key::character(0xC9)}},
      {"\u201c", {Key::character('"')}},  // a quotation mark the code page lacks, as its nearest form
      {"Nguy\u1ec5n",
       {Key::character('N'), Key::character('g'), Key::character('u'), Key::character('y'), Key::character(0x88),
        Key::character('n')}},                                                      // ễ as ê
      {"\u2026", {Key::character('.'), Key::character('.'), Key::character('.')}},  // the ellipsis as three keys
      {"x\u20acy", {Key::character('x'), refused, Key::character('y')}},            // the euro sign
      {"\u263a", {refused}},  // shown as code 1, but typed it is no Ctrl-A
      {"{Char 130}", {Key::character(0x82)}},
      {"{Char 1}", {Key::character(1)}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parseKeyScript(c.text);
    SCOPED_TRACE(c.text);
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.events.size(), c.keys.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(script.events[i].kind, ScriptEvent::Kind::Key);
      EXPECT_EQ(script.events[i].key, c.keys[i]) << i;
    }
  }
}

TEST(KeyScript, BytesThatAreNotUtf8AreAnErrorNamingTheirLine) {
  const struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"\x82", "bytes that are not UTF-8 on line 1"},
      {"ab\r\n{Enter}\r\nc\xe9z", "bytes that are not UTF-8 on line 3"},  // Latin-1 é
      {"\n\n\xc3", "bytes that are not UTF-8 on line 3"},                 // cut off at the end
      {"\xc0\xa9", "bytes that are not UTF-8 on line 1"},                 // an overlong form
      {"\xed\xa0\x80", "bytes that are not UTF-8 on line 1"},             // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseKeyScript(c.text).error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace cardminder
