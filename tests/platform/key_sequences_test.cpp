// Terminal keys as PC keys without a terminal: what follows an Esc, Alt with a character
// (Alt-digits as the function keys) and typed characters.
#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace cardminder {
namespace {

// Checks in layers how terminal input becomes PC keys. First come the parts without a clock:
// EscapeReader fed one character at a time after an Esc, altKey for Alt with a character, and
// typedKeys for typed characters. Then KeyDecoder is given raw bytes with made-up arrival times,
// so that grouping by time is tested without waiting. A test hands it reads through arrived() and
// takes keys with next() until none is ready, naming the current time in each call. The last tests
// repeat this with 200,000 bytes, where keys are split between reads or dropped by Ctrl-C.
struct EscapeCase {
  const char* name;
  std::u32string following;  // what came at once after the Esc
  Key key;
  std::size_t taken;  // characters that belong to the key
  bool handedBack;    // the character after them was given back, to be read as a key of its own
};

// What a recognised but unknown sequence gives: one key without a meaning, so that its characters
// are not typed into the program one by one.
const Key Unknown = Key::scanCode(NoScanCode);

// In "[15~x" the reader takes 4 characters, since ~ ends the sequence, and x is never fed. In
// "[12\r" it takes 3 and hands the CR back, so an Enter typed after a broken sequence is not lost.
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
    // Acts as the reader's caller: it feeds characters until the reader is done or gives one back.
    // If the characters run out first, key() is asked for the key as it stands.
    for (const char32_t next : c.following) {
      const EscapeReader::Fed fed = reader.feed(next);
      // A returned character is not counted, as it belongs to the next key.
      if (fed == EscapeReader::Fed::Returned) {
        handedBack = true;
        break;
      }
      ++taken;
      // The character that completes the key is part of it, so it is counted before the loop ends.
      if (fed == EscapeReader::Fed::Done) break;
    }
    EXPECT_EQ(reader.key(), c.key) << c.name;
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(handedBack, c.handedBack) << c.name;
  }
}

// A caller can use insideSequence() to decide whether to wait. It is false before the first
// character, so a lone Esc is not held back, and true from the bracket on.
TEST(EscapeReader, WaitsForMoreOnlyInsideASequence) {
  EscapeReader reader;
  EXPECT_FALSE(reader.insideSequence()) << "a key typed after an Esc is not worth waiting for";
  ASSERT_EQ(reader.feed(U'['), EscapeReader::Fed::More);
  EXPECT_TRUE(reader.insideSequence());
  ASSERT_EQ(reader.feed(U'1'), EscapeReader::Fed::More);
  EXPECT_TRUE(reader.insideSequence());
}

TEST(AltKey, DigitsAreTheFunctionKeysAndLettersTheirAltCodes) {
  // Letters give the same code in both cases, as L shows. Punctuation has a code only for - and =
  // here, and the other two signs give the key without a meaning.
  const std::pair<char32_t, Key> cases[] = {
      {U'1', Key::function(1)},          {U'5', Key::function(5)},          {U'9', Key::function(9)},
      {U'0', Key::function(10)},         {U'q', Key::scanCode(16)},         {U'p', Key::scanCode(25)},
      {U'a', Key::scanCode(30)},         {U'L', Key::scanCode(38)},         {U'z', Key::scanCode(44)},
      {U'm', Key::scanCode(50)},         {U'-', Key::scanCode(130)},        {U'=', Key::scanCode(131)},
      {U'!', Key::scanCode(NoScanCode)}, {U'[', Key::scanCode(NoScanCode)},
  };
  for (const auto& [typed, key] : cases) EXPECT_EQ(altKey(typed), key) << static_cast<char>(typed);
}

TEST(TypedKeys, CharactersAsTheDisplaysCodesOrTheirNearestForms) {
  // One character can give one key, several or none, hence the vector. The last two have glyphs in
  // the code page, but at codes that act as control keys when typed, so they must give nothing.
  const std::pair<char32_t, std::vector<Key>> cases[] = {
      {U'a', {Key::character('a')}},
      {U'\r', {Key::character(13)}},
      {U'\x03', {Key::ctrlBreak()}},
      {U'\x7f', {Key::character(8)}},
      {U'\x08', {Key::character(8)}},
      {U'\x01', {Key::character(1)}},
      {U'\u00e9', {Key::character(130)}},                                            // é
      {U'\u00a3', {Key::character(156)}},                                            // £
      {U'\u2591', {Key::character(176)}},                                            // ░
      {U'\u03c0', {Key::character(227)}},                                            // π
      {U'\u1ec5', {Key::character(136)}},                                            // ễ as ê
      {U'\u0159', {Key::character('r')}},                                            // ř as r
      {U'\u2019', {Key::character('\'')}},                                           // ’ as '
      {U'\u201c', {Key::character('"')}},                                            // “ as "
      {U'\u2026', {Key::character('.'), Key::character('.'), Key::character('.')}},  // … as ...
      {U'\u20ac', {}},  // € has no near form in the code page
      {U'\u263a', {}},  // ☺ is the glyph of code 1, which typed is Ctrl-A
      {U'\u266a', {}},  // ♪ is the glyph of CR: typed, it must not be Enter
  };
  for (const auto& [typed, keys] : cases) EXPECT_EQ(typedKeys(typed), keys) << static_cast<unsigned>(typed);
}

// ---------------------------------------------------------------- the decoder

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

// A few sequences as a terminal description gives them (xterm in keypad mode).
std::map<std::string, Key> xtermKeys() {
  // In these literals \033 is the Esc byte. An octal escape ends after three digits, so "\0331"
  // further down is Esc followed by the digit 1.
  return {{"\033OP", Key::function(1)},
          {"\033[15~", Key::function(5)},
          {"\033OA", Key::scanCode(scan::Up)},
          {"\033[1;5D", Key::scanCode(scan::CtrlLeft)},
          {"\033[3~", Key::scanCode(scan::Del)}};
}

struct Arrival {
  std::string bytes;
  // Counted from the start and not from the read before, so the times in a case must not go down.
  std::chrono::milliseconds at;  // after the first read
};

struct DecodeCase {
  const char* name;
  std::vector<Arrival> reads;
  // Compared only at the end, so a case says nothing about when each key became ready.
  std::vector<Key> keys;  // read once every byte has come and no more can join
  // When false, each byte is taken as one character without joining: byte E9 alone is then é, code
  // 130.
  bool utf8 = true;
};

// Goes through an unsigned byte because char may be signed, and a value above 127 would otherwise
// turn negative.
Key ch(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
const Key Esc = Key::character(27);

// Time decides in pairs of cases: "\033[1" and "5~" 5 ms apart are one F5, while Esc and "1" 300
// ms apart are two keys. Bytes that form no character give one key without a meaning and leave the
// following letter whole. The literals with "a" on its own line are split because a hex escape
// would otherwise take the a as another digit.
const DecodeCase DecodeCases[] = {
    {"Esc and 1 in one read are Alt-1, F1", {{"\0331", 0ms}}, {Key::function(1)}},
    {"Esc then 1 a moment later are two keys", {{"\033", 0ms}, {"1", 300ms}}, {Esc, ch('1')}},
    {"a sequence split by a slow line is one key", {{"\033[1", 0ms}, {"5~", 5ms}}, {Key::function(5)}},
    {"a sequence of the description", {{"\033OA", 0ms}}, {Key::scanCode(scan::Up)}},
    {"sequences one after another in one read",
     {{"\033OA\033[3~\033[1;5D", 0ms}},
     {Key::scanCode(scan::Up), Key::scanCode(scan::Del), Key::scanCode(scan::CtrlLeft)}},
    {"a burst typed apart keeps its Esc",
     {{"abc", 0ms}, {"\033", 100ms}, {"de", 400ms}},
     {ch('a'), ch('b'), ch('c'), Esc, ch('d'), ch('e')}},
    {"Esc typed twice", {{"\033", 0ms}, {"\033", 200ms}}, {Esc, Esc}},
    {"Esc before a sequence in one read", {{"\033\033OP", 0ms}}, {Esc, Key::function(1)}},
    {"an unknown sequence is one key without a character", {{"\033[99~x", 0ms}}, {Key::scanCode(NoScanCode), ch('x')}},
    {"Esc and [ apart are Esc and the bracket", {{"\033", 0ms}, {"[A", 300ms}}, {Esc, ch('['), ch('A')}},
    {"a sequence cut short and nothing after", {{"\033[1", 0ms}}, {Key::scanCode(NoScanCode)}},
    {"UTF-8 in the code page", {{"\xc3\xa9\xcf\x80", 0ms}}, {Key::character(130), Key::character(227)}},
    {"UTF-8 split between reads", {{"\xe2\x96", 0ms}, {"\x91", 3ms}}, {Key::character(176)}},
    {"characters outside the code page are their nearest forms",
     {{"\xe2\x80\x9cq\xe2\x80\xa6", 0ms}},
     {ch('"'), ch('q'), ch('.'), ch('.'), ch('.')}},
    {"characters without a near form are keys without a character",
     {{"\xe2\x82\xacq\xe2\x98\xba", 0ms}},
     {Key::scanCode(NoScanCode), ch('q'), Key::scanCode(NoScanCode)}},
    {"a stray continuation byte",
     {{"\x80"
       "a",
       0ms}},
     {Key::scanCode(NoScanCode), ch('a')}},
    {"an overlong form",
     {{"\xe0\x80\xaf"
       "a",
       0ms}},
     {Key::scanCode(NoScanCode), ch('a')}},
    {"a character cut short by the next one",
     {{"\xe2\x82"
       "a",
       0ms}},
     {Key::scanCode(NoScanCode), ch('a')}},
    {"a character cut short by time", {{"\xe2\x82", 0ms}, {"a", 300ms}}, {Key::scanCode(NoScanCode), ch('a')}},
    {"one byte a character without UTF-8", {{"\xe9", 0ms}}, {Key::character(130)}, false},
    {"Ctrl-C and DEL", {{"\x03\x7f", 0ms}}, {Key::ctrlBreak(), Key::character(8)}},
};

TEST(KeyDecoder, ReadsKeysInTheGroupingTheyCameIn) {
  for (const DecodeCase& c : DecodeCases) {
    KeyDecoder decoder(xtermKeys(), c.utf8);
    const Clock::time_point start{};
    // The clock is never read. Any fixed starting point will do, as only the differences between
    // times count.
    for (const Arrival& read : c.reads) decoder.arrived(read.bytes, start + read.at);
    // A second after the last read nothing more can join, so an unfinished key is given as it
    // stands and the loop below empties the decoder.
    const Clock::time_point later = start + c.reads.back().at + 1s;
    std::vector<Key> keys;
    while (const std::optional<Key> key = decoder.next(later).key) keys.push_back(*key);
    EXPECT_EQ(keys, c.keys) << c.name;
    // Bytes left behind without a key would otherwise go unnoticed, as the list of keys could
    // still be right.
    EXPECT_TRUE(decoder.empty()) << c.name;
  }
}

TEST(KeyDecoder, WaitsForTheRestOfAKeyOnlyWhileItCanStillCome) {
  const Clock::time_point start{};
  struct WaitCase {
    const char* name;
    std::string bytes;
  };
  // Four kinds of unfinished input, each of which could still become a different key if more bytes
  // came soon.
  const WaitCase cases[] = {
      {"a lone Esc", "\033"},
      {"the start of a known sequence", "\033O"},
      {"an unknown sequence begun", "\033[12"},
      {"the first byte of a character", "\xe2"},
  };
  for (const WaitCase& c : cases) {
    KeyDecoder decoder(xtermKeys(), true);
    decoder.arrived(c.bytes, start);
    const KeyDecoder::Next soon = decoder.next(start + 5ms);
    EXPECT_FALSE(soon.key) << c.name;
    // The wait is counted from the arrival of the bytes and not from the call 5 ms later, so
    // asking again does not put the end off.
    EXPECT_EQ(soon.waitUntil, start + KeyDecoder::SequenceGap) << c.name;
    // The limit itself already counts as over: at exactly SequenceGap the key is given, and a
    // caller that wakes at waitUntil does not have to wait again.
    const KeyDecoder::Next after = decoder.next(start + KeyDecoder::SequenceGap);
    EXPECT_TRUE(after.key) << c.name << ": read as it stands once nothing more can join it";
    EXPECT_FALSE(after.waitUntil) << c.name;
  }
  // A complete key is given at once, though more could still join the read.
  KeyDecoder decoder(xtermKeys(), true);
  decoder.arrived("\0331", start);
  // Asked at the very moment of arrival: Alt-1 is complete, so it must not wait for the gap as a
  // lone Esc does.
  EXPECT_EQ(decoder.next(start).key, Key::function(1));
  decoder.arrived("x", start);
  // The x came at the same time as the bytes before it, yet it is a key of its own because Alt-1
  // was already finished.
  EXPECT_EQ(decoder.next(start).key, ch('x'));
  EXPECT_EQ(decoder.next(start).key, std::nullopt);
  EXPECT_EQ(decoder.next(start).waitUntil, std::nullopt) << "nothing waits";
}

// ---------------------------------------------------------------- a long backlog

// 200,000 bytes that came as a paste comes: reads of 4096 bytes, each a millisecond after
// the one before, so that all of them are one run of bytes that belong together. Plain
// letters, with a case's bytes placed across the boundary of two reads or at the very end.
constexpr std::size_t BacklogSize = 200'000;
// 200,000 bytes make 48 full reads and a last one of 3392 bytes.
constexpr std::size_t ReadSize = 4096;
// Byte 98,304: the 24th read ends just before it and the 25th starts with it.
constexpr std::size_t Boundary = 24 * ReadSize;  // where two reads meet, in the middle
// A mark and not a count: the largest size there is, which no case's number of bytes can reach.
constexpr std::size_t AtTheEnd = std::string::npos;

// The case's bytes stand among plain letters, so a key read wrongly also shows in the letters
// around it.
struct BacklogCase {
  const char* name;
  std::string bytes;
  std::size_t beforeBoundary;  // how many of them end a read; AtTheEnd: they end the backlog
  std::vector<Key> keys;
  bool waitsAtTheEnd = false;          // the last key may still grow, and is read only once it cannot
  std::chrono::milliseconds pause{0};  // between the read they start in and the next one
};

// The number after the bytes is the split: F5 with 3 has Esc, [ and 1 in one read and 5~ in the
// next. With 0 the key starts a read and with its full length it ends one. The case with a pause
// of 100 ms is the one where the two parts must not be joined.
const BacklogCase BacklogCases[] = {
    {"F5 split after its Esc", "\033[15~", 1, {Key::function(5)}},
    {"F5 split inside", "\033[15~", 3, {Key::function(5)}},
    {"F1 ending a read", "\033OP", 3, {Key::function(1)}},
    {"F1 starting a read", "\033OP", 0, {Key::function(1)}},
    {"Ctrl-Left split before its last byte", "\033[1;5D", 5, {Key::scanCode(scan::CtrlLeft)}},
    {"Alt-1 split between Esc and the digit", "\0331", 1, {Key::function(1)}},
    {"an unknown sequence split", "\033[99;5~", 3, {Key::scanCode(NoScanCode)}},
    {"an Esc ending a read typed apart from the next", "\033[A", 1, {Esc, ch('['), ch('A')}, false, 100ms},
    {"a letter split after its first byte", "\xc3\xa9", 1, {Key::character(130)}},
    {"a folded letter split after two bytes", "\xe1\xbb\x85", 2, {Key::character(136)}},
    {"an ellipsis split, three points", "\xe2\x80\xa6", 1, {ch('.'), ch('.'), ch('.')}},
    {"F5 at the end", "\033[15~", AtTheEnd, {Key::function(5)}},
    {"a lone Esc at the end", "\033", AtTheEnd, {Esc}, true},
    {"a sequence begun at the end", "\033[1", AtTheEnd, {Key::scanCode(NoScanCode)}, true},
    {"the first byte of a letter at the end", "\xe2", AtTheEnd, {Key::scanCode(NoScanCode)}, true},
};

std::string keyList(const std::vector<Key>& keys, std::size_t from, std::size_t count) {
  std::string text;
  // Stops at the end of the list, so a mismatch near the last key can be shown without reading
  // past it.
  for (std::size_t i = from; i < std::min(keys.size(), from + count); ++i) text += keyName(keys[i]);
  return text;
}

TEST(KeyDecoder, ReadsEveryKeyOfALongBacklogWhereItStands) {
  for (const BacklogCase& c : BacklogCases) {
    // F5 with 3 bytes before the boundary starts at 98,304 - 3 = 98,301. At the end it starts at
    // 200,000 - 5 = 199,995, so the backlog has the same length in both.
    const std::size_t start = c.beforeBoundary == AtTheEnd ? BacklogSize - c.bytes.size() : Boundary - c.beforeBoundary;
    std::string backlog;
    std::vector<Key> expected;
    // The index counts bytes and not keys: it jumps over the whole of the case's bytes, which may
    // give fewer keys than bytes, or more.
    for (std::size_t i = 0; i < BacklogSize;) {
      if (i == start) {
        backlog += c.bytes;
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        i += c.bytes.size();
      } else {
        // The letter follows from its position, so a key that is lost, doubled or moved differs
        // from its neighbours. Equal letters would hide a swap.
        const char letter = static_cast<char>('a' + i % 26);
        backlog += letter;
        expected.push_back(ch(letter));
        ++i;
      }
    }
    KeyDecoder decoder(xtermKeys(), true);
    Clock::time_point at{};
    for (std::size_t from = 0; from < backlog.size(); from += ReadSize) {
      decoder.arrived(std::string_view(backlog).substr(from, ReadSize), at);
      at += 1ms;
      // True for one read alone, the one from 94,208 that ends at the boundary. The pause
      // therefore falls between the two parts of the case's bytes.
      if (from < Boundary && from + ReadSize >= Boundary) at += c.pause;
    }
    // Soon after the last read, while more could still join it, and once nothing can.
    std::vector<Key> keys;
    // This is 1 ms after the last read, too soon for the gap to be over. Keys that are complete
    // come out now, and one that may still grow is held back.
    KeyDecoder::Next next = decoder.next(at);
    for (; next.key; next = decoder.next(at)) keys.push_back(*next.key);
    // Looks at the answer that ended the loop: with no key ready it names a time to wait for only
    // if something unfinished is left.
    EXPECT_EQ(next.waitUntil.has_value(), c.waitsAtTheEnd) << c.name;
    while (const std::optional<Key> key = decoder.next(at + 1s).key) keys.push_back(*key);
    EXPECT_TRUE(decoder.empty()) << c.name;
    // Must stop the test on a difference, because the comparison below walks both lists by the
    // length of the first.
    ASSERT_EQ(keys.size(), expected.size()) << c.name;
    const auto differ = std::mismatch(keys.begin(), keys.end(), expected.begin());
    const std::size_t first = static_cast<std::size_t>(differ.first - keys.begin());
    // Compares the place of the first difference instead of the lists, so a failure prints eight
    // keys from there and not 200,000.
    EXPECT_EQ(first, keys.size()) << c.name << ": from key " << first << " read " << keyList(keys, first, 8)
                                  << ", typed " << keyList(expected, first, 8);
  }
}

TEST(KeyDecoder, CtrlCIsTheNextKeyDroppingTheBacklogBeforeIt) {
  KeyDecoder decoder(xtermKeys(), true);
  const Clock::time_point start{};
  const std::string letters(ReadSize, 'a');
  // 49 reads of 4096 letters, all at the same time. The return value tells whether a read held a
  // Ctrl-C, and here none does.
  for (std::size_t from = 0; from < BacklogSize; from += ReadSize) {
    EXPECT_FALSE(decoder.arrived(letters, start)) << "no Ctrl-C came";
  }
  // Takes one key first, so that the Ctrl-C is met with the decoder partway through its backlog.
  ASSERT_EQ(decoder.next(start).key, ch('a'));
  decoder.arrived("\033", start);  // a key begun, its rest still to come
  // The Ctrl-C drops the letters still waiting, the Esc just begun and the "bc" before it in the
  // same read. The x came after it and stays.
  EXPECT_TRUE(decoder.arrived("bc\x03x", start)) << "a Ctrl-C came";
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.next(start + 1s).key) keys.push_back(*key);
  // The Esc must not come out as a key, nor join the b as Alt-B.
  EXPECT_EQ(keys, (std::vector<Key>{Key::ctrlBreak(), ch('x')}));
}

}  // namespace
}  // namespace cardminder
