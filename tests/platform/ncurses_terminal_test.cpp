// The ncurses terminal on a pseudo-terminal, read as raw bytes: which colours, blink and
// glyphs each attribute byte and character code go out as, and that a present with
// nothing new sends nothing while a changed cell sends little.
#include "platform/ncurses_terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "support/pty_session.h"

namespace cardminder {
namespace {

// Runs `draw` with a terminal of the given type on a pseudo-terminal window in a child
// process; everything the child wrote to it.
std::string runOnTerminal(const char* type, const std::function<void(NcursesTerminal&)>& draw, int rows = 25,
                          int columns = 80) {
  PtySession session(
      [&] {
        NcursesTerminal terminal;
        draw(terminal);
        return 0;
      },
      PtyWindow{rows, columns, {{"TERM", type}}});
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(15)), 0);
  return session.output();
}

// The graphic rendition in force where `marker` is first printed (outside escape
// sequences), following the SGR sequences before it: palette indexes, -1 for default.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

void applySgr(Pen& pen, std::string_view parameters) {
  if (parameters.empty()) parameters = "0";
  std::size_t start = 0;
  while (start <= parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const int n = std::atoi(std::string(parameters.substr(start, end - start)).c_str());
    if (n == 0) pen = Pen{};
    if (n == 1) pen.bold = true;
    if (n == 5) pen.blink = true;
    if (n == 7) pen.reverse = true;
    if (n >= 30 && n <= 37) pen.foreground = n - 30;
    if (n == 39) pen.foreground = -1;
    if (n >= 40 && n <= 47) pen.background = n - 40;
    if (n == 49) pen.background = -1;
    if (n >= 90 && n <= 97) pen.foreground = n - 90 + 8;
    if (n >= 100 && n <= 107) pen.background = n - 100 + 8;
    start = end + 1;
  }
}

std::optional<Pen> penAt(std::string_view stream, char marker) {
  Pen pen;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == marker) return pen;
    if (stream[i] != '\033' || i + 1 >= stream.size()) continue;
    if (stream[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < stream.size() && (stream[end] < 0x40 || stream[end] > 0x7E)) ++end;
      if (end < stream.size() && stream[end] == 'm') applySgr(pen, stream.substr(i + 2, end - i - 2));
      i = end;
    } else {
      i += stream[i + 1] == '(' || stream[i + 1] == ')' ? 2 : 1;  // charset choice, or a two-byte escape
    }
  }
  return std::nullopt;
}

struct ColourCase {
  std::uint8_t attr;
  Pen expected;
};

void expectColours(const char* type, const ColourCase* cases, std::size_t count) {
  Screen screen;
  for (std::size_t i = 0; i < count; ++i) {
    screen.setCursor(5, static_cast<int>(1 + 2 * i));  // a grey blank between markers
    screen.setAttr(cases[i].attr);
    screen.put(static_cast<std::uint8_t>('A' + i));
  }
  const std::string output = runOnTerminal(type, [&](NcursesTerminal& t) { t.present(screen, CursorShape::Hidden); });
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<Pen> pen = penAt(output, static_cast<char>('A' + i));
    ASSERT_TRUE(pen) << "attribute " << int{cases[i].attr} << " never drawn on " << type;
    const Pen& want = cases[i].expected;
    EXPECT_EQ(pen->foreground, want.foreground) << type << ", attribute " << std::hex << int{cases[i].attr};
    EXPECT_EQ(pen->background, want.background) << type << ", attribute " << std::hex << int{cases[i].attr};
    EXPECT_EQ(pen->blink, want.blink) << type << ", attribute " << std::hex << int{cases[i].attr};
    EXPECT_EQ(pen->bold, want.bold) << type << ", attribute " << std::hex << int{cases[i].attr};
  }
}

TEST(NcursesTerminalColours, SixteenColoursWhereTheTerminalHasThem) {
  // Display colours 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey
  // are ANSI 0, 4, 2, 6, 1, 5, 3, 7; 8 to 15 the bright ANSI colours in the same order.
  const ColourCase cases[] = {
      {0x01, {4, 0, false, false, false}},  {0x14, {1, 4, false, false, false}},
      {0x73, {6, 7, false, false, false}},  {0x26, {3, 2, false, false, false}},
      {0x35, {5, 6, false, false, false}},  {0x08, {8, 0, false, false, false}},
      {0x0D, {13, 0, false, false, false}}, {0x9E, {11, 4, true, false, false}},
      {0x4F, {15, 1, false, false, false}}, {0x87, {7, 0, true, false, false}},
  };
  expectColours("xterm-256color", cases, std::size(cases));
}

TEST(NcursesTerminalColours, EightColoursShowTheBrightHalfAsBold) {
  const ColourCase cases[] = {
      {0x01, {4, 0, false, false, false}},
      {0x0E, {3, 0, false, true, false}},
      {0x1C, {1, 4, false, true, false}},
      {0xF9, {4, 7, true, true, false}},
  };
  expectColours("xterm", cases, std::size(cases));
}

TEST(NcursesTerminalGlyphs, CodePageGlyphsGoOutAsUnicode) {
  struct Glyph {
    std::uint8_t code;
    const char* utf8;
  };
  constexpr Glyph Glyphs[] = {{1, "☺"}, {3, "♥"}, {24, "↑"}, {127, "⌂"}, {130, "é"},
                              {201, "╔"}, {219, "█"}, {227, "π"}, {240, "≡"}, {251, "√"}};
  Screen screen;
  for (const Glyph& g : Glyphs) screen.putGlyph(g.code);
  const std::string output = runOnTerminal("xterm-256color", [&](NcursesTerminal& t) { t.present(screen, CursorShape::Hidden); });
  std::string expected;
  for (const Glyph& g : Glyphs) expected += g.utf8;
  EXPECT_NE(output.find(expected), std::string::npos) << "the glyphs of row 1, in order";
}

TEST(NcursesTerminalUpdates, OnlyWhatChangedGoesOut) {
  // The child marks the stream after each present, so the bytes of each can be told apart.
  constexpr std::string_view First = "\x01" "first-done";
  constexpr std::string_view Second = "\x01" "second-done";
  constexpr std::string_view Third = "\x01" "third-done";
  const auto mark = [](std::string_view text) {
    EXPECT_EQ(write(STDOUT_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  Screen screen;
  screen.putText("CARDMINDER");
  const std::string output = runOnTerminal("xterm-256color", [&](NcursesTerminal& t) {
    t.present(screen, CursorShape::Hidden);
    mark(First);
    t.present(screen, CursorShape::Hidden);
    mark(Second);
    screen.at(12, 40) = Cell{'Z', 0x07};  // written as the line editor does, past the version count
    t.present(screen, CursorShape::Hidden);
    mark(Third);
  });
  const std::size_t first = output.find(First);
  const std::size_t second = output.find(Second);
  const std::size_t third = output.find(Third);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_EQ(second, first + First.size()) << "an unchanged screen sends nothing";
  const std::string_view change = std::string_view(output).substr(second + Second.size(), third - second - Second.size());
  EXPECT_NE(change.find('Z'), std::string_view::npos);
  EXPECT_LT(change.size(), 100u) << "one cell (a move, its colours and the glyph), not the screen";
}

}  // namespace
}  // namespace cardminder
