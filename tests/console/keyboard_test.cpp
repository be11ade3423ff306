// The keyboard on its own, in front of a terminal that records what it is asked: the
// soft-key queue ahead of the keys typed, what the terminal is shown before a key is taken,
// and the idle rest.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "core/clock_text.h"
#include "support/fatal_message.h"

namespace cardminder {
namespace {

using namespace std::string_literals;

// A terminal whose keys are all typed ahead; it notes every present, read and rest.
class RecordingTerminal final : public Terminal {
 public:
  explicit RecordingTerminal(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

  void present(const Screen& screen, CursorShape cursor) override {
    shownText = screen.rowBytes(1);
    shownCursor = cursor;
    ++presents;
  }
  std::optional<Key> readKey(std::optional<std::chrono::milliseconds>) override {
    ++reads;
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void rest(std::chrono::milliseconds timeout) override { rests.push_back(timeout.count()); }
  bool restWatchingForBreak(std::chrono::milliseconds timeout) override {
    rest(timeout);
    return false;
  }
  void beep() override {}

  std::string shownText;
  CursorShape shownCursor = CursorShape::Hidden;
  int presents = 0;
  int reads = 0;
  std::vector<long> rests;  // milliseconds asked for

 private:
  std::deque<Key> keys_;
};

struct KeyboardFixture {
  explicit KeyboardFixture(std::vector<Key> keys, const char* start = "03-07-1988 10:20:30")
      : terminal(std::move(keys)), host(*parseClockText(start)), clock(host), keyboard(terminal, screen, clock) {
    keyboard.setSoftKey(1, " 1\r");
    keyboard.setSoftKey(2, "AB");
  }
  std::vector<std::string> polls(int count) {
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) got.push_back(keyboard.pollKey());
    return got;
  }

  RecordingTerminal terminal;
  Screen screen;
  FixedClock host;
  ProgramClock clock;
  Keyboard keyboard;
};

const Key F1 = Key::function(1);
const Key F2 = Key::function(2);
const Key F3 = Key::function(3);  // no soft text

TEST(Keyboard, SoftTextIsReadBeforeTheKeysTypedAfterIt) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::vector<std::string> polls;
  } cases[] = {
      {"a soft text, then the key typed after it", {F1, Key::character('x')}, {" ", "1", "\r", "x", ""}},
      {"two function keys, each text whole and in order", {F2, F1}, {"A", "B", " ", "1", "\r", ""}},
      {"a function key without a text is a key without a character", {F3, F2}, {"\0\x3d"s, "A", "B"}},
      {"Break between two soft texts is character 3", {F2, Key::ctrlBreak(), F2}, {"A", "B", "\x03", "A", "B"}},
  };
  for (const Case& c : cases) {
    KeyboardFixture f(c.keys);
    EXPECT_EQ(f.polls(static_cast<int>(c.polls.size())), c.polls) << c.what;
  }
}

TEST(Keyboard, QueuedTextIsTheTextAsItStoodWhenTheKeyWasPressed) {
  KeyboardFixture f({F1, F1});
  EXPECT_EQ(f.keyboard.pollKey(), " ");
  f.keyboard.setSoftKey(1, "zz");
  EXPECT_EQ(f.polls(4), (std::vector<std::string>{"1", "\r", "z", "z"}));
}

TEST(Keyboard, QueuedCharactersComeWithoutAskingTheTerminal) {
  KeyboardFixture f({F1});
  f.screen.putText("shown");
  ASSERT_EQ(f.keyboard.nextKey(Keyboard::Wait::ForKey, CursorShape::Underline), Key::character(' '));
  EXPECT_EQ(f.terminal.reads, 1);
  EXPECT_EQ(f.terminal.presents, 1);
  EXPECT_EQ(f.terminal.shownText.substr(0, 5), "shown") << "the terminal shows the screen before a key is taken";
  EXPECT_EQ(f.terminal.shownCursor, CursorShape::Underline);
  // The rest of the text is already there: no read, nothing shown, no rest.
  EXPECT_EQ(f.keyboard.nextKey(Keyboard::Wait::ForKey, CursorShape::HalfBlock), Key::character('1'));
  f.keyboard.idleRest();
  EXPECT_EQ(f.keyboard.nextKey(Keyboard::Wait::No, CursorShape::Hidden), Key::character('\r'));
  EXPECT_EQ(f.terminal.reads, 1);
  EXPECT_EQ(f.terminal.presents, 1);
  EXPECT_TRUE(f.terminal.rests.empty());
  // With the queue empty the terminal is asked again, and finds nothing.
  EXPECT_EQ(f.keyboard.nextKey(Keyboard::Wait::No, CursorShape::Hidden), std::nullopt);
  EXPECT_EQ(f.terminal.reads, 2);
}

TEST(Keyboard, IdleRestEndsWhenTheShownSecondTurns) {
  // Hundredths past 10:20:30 and the rest that follows: the time shown turns at the half
  // second, once a second.
  const std::pair<int, long> cases[] = {{0, 500}, {1, 490}, {49, 10}, {50, 1000}, {51, 990}, {75, 750}, {99, 510}};
  for (auto [within, milliseconds] : cases) {
    KeyboardFixture f({});
    f.host = FixedClock(f.host.now() + within);
    f.keyboard.idleRest();
    EXPECT_EQ(f.terminal.rests, std::vector<long>{milliseconds}) << within;
    EXPECT_EQ(f.terminal.presents, 1) << "the screen is shown before the rest";
  }
}

TEST(Keyboard, SoftTextsAreCutTo15AndOnlyF1ToF10HaveOne) {
  KeyboardFixture f({Key::function(10)});
  f.keyboard.setSoftKey(10, "12345678901234567890");
  EXPECT_EQ(f.keyboard.softKey(10), "123456789012345");
  EXPECT_EQ(f.polls(16),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", ""}));
  for (int n : {0, 11, -1}) {
    EXPECT_EQ(fatalMessage([&] { f.keyboard.setSoftKey(n, "x"); }), "Illegal function call") << n;
  }
}

}  // namespace
}  // namespace cardminder
