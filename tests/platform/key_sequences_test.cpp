// Terminal keys as PC keys without a terminal: what follows an Esc, Alt with a character
// (Alt-digits as the function keys) and typed characters.
#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace cardminder {
namespace {

struct EscapeCase {
  const char* name;
  std::u32string following;  // what came at once after the Esc
  Key key;
  std::size_t taken;  // characters that belong to the key
  bool handedBack;    // the character after them was given back, to be read as a key of its own
};

const Key Unknown = Key::scanCode(NoScanCode);

const EscapeCase EscapeCases[] = {
    {"Esc alone is the Esc key", U"", Key::character(27), 0, false},
    {"Alt with a letter", U"x", Key::scanCode(45), 1, false},
    {"Alt with a capital", U"Q", Key::scanCode(16), 1, false},
    {"Alt-7 is F7", U"7", Key::function(7), 1, false},
    {"Alt-0 is F10", U"0", Key::function(10), 1, false},
    {"xterm F5 under another terminal type", U"[15~", Unknown, 4, false},
    {"a sequence with parameters", U"[1;5P", Unknown, 5, false},
    {"the key typed after a sequence is not part of it", U"[15~x", Unknown, 4, false},
    {"a Linux console function key", U"[[A", Unknown, 3, false},
    {"an SS3 sequence", U"Ow", Unknown, 2, false},
    {"an SS3 sequence with a modifier", U"O5P", Unknown, 3, false},
    {"Alt-O when nothing follows", U"O", Key::scanCode(24), 1, false},
    {"a sequence cut short types nothing", U"[12", Unknown, 3, false},
    {"a sequence cut by a control character", U"[12\r", Unknown, 3, true},
    {"Esc before Esc", U"\x1b", Key::character(27), 0, true},
    {"Esc before a character outside ASCII", U"\u00e9", Key::character(27), 0, true},
    {"Esc before a control character", U"\r", Key::character(27), 0, true},
};

TEST(EscapeReader, TakesAltKeysAndWholeSequences) {
  for (const EscapeCase& c : EscapeCases) {
    EscapeReader reader;
    std::size_t taken = 0;
    bool handedBack = false;
    for (const char32_t next : c.following) {
      const EscapeReader::Fed fed = reader.feed(next);
      if (fed == EscapeReader::Fed::Returned) {
        handedBack = true;
        break;
      }
      ++taken;
      if (fed == EscapeReader::Fed::Done) break;
    }
    EXPECT_EQ(reader.key(), c.key) << c.name;
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(handedBack, c.handedBack) << c.name;
  }
}

TEST(EscapeReader, WaitsForMoreOnlyInsideASequence) {
  EscapeReader reader;
  EXPECT_FALSE(reader.insideSequence()) << "a key typed after an Esc is not worth waiting for";
  ASSERT_EQ(reader.feed(U'['), EscapeReader::Fed::More);
  EXPECT_TRUE(reader.insideSequence());
  ASSERT_EQ(reader.feed(U'1'), EscapeReader::Fed::More);
  EXPECT_TRUE(reader.insideSequence());
}

TEST(AltKey, DigitsAreTheFunctionKeysAndLettersTheirAltCodes) {
  const std::pair<char32_t, Key> cases[] = {
      {U'1', Key::function(1)},     {U'5', Key::function(5)},     {U'9', Key::function(9)},
      {U'0', Key::function(10)},    {U'q', Key::scanCode(16)},    {U'p', Key::scanCode(25)},
      {U'a', Key::scanCode(30)},    {U'L', Key::scanCode(38)},    {U'z', Key::scanCode(44)},
      {U'm', Key::scanCode(50)},    {U'-', Key::scanCode(130)},   {U'=', Key::scanCode(131)},
      {U'!', Key::scanCode(NoScanCode)}, {U'[', Key::scanCode(NoScanCode)},
  };
  for (const auto& [typed, key] : cases) EXPECT_EQ(altKey(typed), key) << static_cast<char>(typed);
}

TEST(TypedKey, CharactersAsTheDisplaysCodes) {
  const std::pair<char32_t, std::optional<Key>> cases[] = {
      {U'a', Key::character('a')},
      {U'\r', Key::character(13)},
      {U'\x03', Key::ctrlBreak()},
      {U'\x7f', Key::character(8)},
      {U'\x08', Key::character(8)},
      {U'\x01', Key::character(1)},
      {U'\u00e9', Key::character(130)},  // é
      {U'\u00a3', Key::character(156)},  // £
      {U'\u2591', Key::character(176)},  // ░
      {U'\u03c0', Key::character(227)},  // π
      {U'\u20ac', std::nullopt},         // € has no glyph in the code page
  };
  for (const auto& [typed, key] : cases) EXPECT_EQ(typedKey(typed), key) << static_cast<unsigned>(typed);
}

}  // namespace
}  // namespace cardminder
