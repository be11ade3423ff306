// The ncurses terminal on a pseudo-terminal, read as raw bytes: which colours, blink and
// glyphs each attribute byte and character code go out as, and that a present with
// nothing new sends nothing while a changed cell sends little, each update in one write.
#include "platform/ncurses_terminal.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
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

// Each attribute is drawn once while the console writes in `pen`, the colours that take
// the terminal's pair 0.
void expectColours(const char* type, const ColourCase* cases, std::size_t count, std::uint8_t pen) {
  Screen screen;
  for (std::size_t i = 0; i < count; ++i) {
    screen.setCursor(5, static_cast<int>(1 + 2 * i));  // a grey blank between markers
    screen.setAttr(cases[i].attr);
    screen.put(static_cast<std::uint8_t>('A' + i));
  }
  screen.setAttr(pen);
  const std::string output = runOnTerminal(type, [&](NcursesTerminal& t) { t.present(screen, CursorShape::Hidden); });
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<Pen> drawn = penAt(output, static_cast<char>('A' + i));
    const std::string where =
        std::string(type) + ", attribute " + std::to_string(cases[i].attr) + ", pen " + std::to_string(pen);
    ASSERT_TRUE(drawn) << "never drawn: " << where;
    const Pen& want = cases[i].expected;
    EXPECT_EQ(drawn->foreground, want.foreground) << where;
    EXPECT_EQ(drawn->background, want.background) << where;
    EXPECT_EQ(drawn->blink, want.blink) << where;
    EXPECT_EQ(drawn->bold, want.bold) << where;
  }
}

// Light grey on black, the console's colours at start; blue on black, a colour monitor's;
// and one with a bright colour. Each must come out as colours, never as the terminal's
// default, which a light terminal theme would show dark on white.
constexpr std::uint8_t Pens[] = {0x07, 0x01, 0x1E};

TEST(NcursesTerminalColours, SixteenColoursWhereTheTerminalHasThem) {
  // Display colours 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey
  // are ANSI 0, 4, 2, 6, 1, 5, 3, 7; 8 to 15 the bright ANSI colours in the same order.
  const ColourCase cases[] = {
      {0x01, {4, 0, false, false, false}},  {0x14, {1, 4, false, false, false}}, {0x73, {6, 7, false, false, false}},
      {0x26, {3, 2, false, false, false}},  {0x35, {5, 6, false, false, false}}, {0x08, {8, 0, false, false, false}},
      {0x0D, {13, 0, false, false, false}}, {0x9E, {11, 4, true, false, false}}, {0x4F, {15, 1, false, false, false}},
      {0x87, {7, 0, true, false, false}},   {0x07, {7, 0, false, false, false}}, {0x1E, {11, 4, false, false, false}},
  };
  for (const std::uint8_t pen : Pens) expectColours("xterm-256color", cases, std::size(cases), pen);
}

TEST(NcursesTerminalColours, EightColoursShowTheBrightHalfAsBold) {
  const ColourCase cases[] = {
      {0x01, {4, 0, false, false, false}}, {0x0E, {3, 0, false, true, false}},  {0x1C, {1, 4, false, true, false}},
      {0xF9, {4, 7, true, true, false}},   {0x07, {7, 0, false, false, false}}, {0x1E, {3, 4, false, true, false}},
  };
  for (const std::uint8_t pen : Pens) expectColours("xterm", cases, std::size(cases), pen);
}

TEST(NcursesTerminalGlyphs, CodePageGlyphsGoOutAsUnicode) {
  struct Glyph {
    std::uint8_t code;
    const char* utf8;
  };
  constexpr Glyph Glyphs[] = {{1, "☺"},   {3, "♥"},   {24, "↑"},  {127, "⌂"}, {130, "é"},
                              {201, "╔"}, {219, "█"}, {227, "π"}, {240, "≡"}, {251, "√"}};
  Screen screen;
  for (const Glyph& g : Glyphs) screen.putGlyph(g.code);
  const std::string output =
      runOnTerminal("xterm-256color", [&](NcursesTerminal& t) { t.present(screen, CursorShape::Hidden); });
  std::string expected;
  for (const Glyph& g : Glyphs) expected += g.utf8;
  EXPECT_NE(output.find(expected), std::string::npos) << "the glyphs of row 1, in order";
}

TEST(NcursesTerminalUpdates, OnlyWhatChangedGoesOut) {
  // The child marks the stream after each present, so the bytes of each can be told apart.
  constexpr std::string_view First =
      "\x01"
      "first-done";
  constexpr std::string_view Second =
      "\x01"
      "second-done";
  constexpr std::string_view Third =
      "\x01"
      "third-done";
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
  const std::string_view change =
      std::string_view(output).substr(second + Second.size(), third - second - Second.size());
  EXPECT_NE(change.find('Z'), std::string_view::npos);
  EXPECT_LT(change.size(), 100u) << "one cell (a move, its colours and the glyph), not the screen";
}

// The writes waiting on a socket that keeps each write apart; they are taken.
int writesWaiting(int socket) {
  char buffer[1 << 16];
  int writes = 0;
  while (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) ++writes;
  return writes;
}

TEST(NcursesTerminalUpdates, OneUpdateReachesTheTerminalInOneWrite) {
  // Standard output is a packet socket, which keeps every write apart (curses sets the
  // modes of the terminal behind standard error then); the child counts the writes of an
  // update that changes cells all over the screen, and exits with that count.
  PtySession session(
      [] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0 || ::dup2(ends[0], STDOUT_FILENO) < 0) return 100;
        Screen screen;
        screen.putText("CARDMINDER");
        NcursesTerminal terminal;
        terminal.present(screen, CursorShape::Hidden);
        writesWaiting(ends[1]);
        for (int row = 2; row <= ScreenRows; row += 3) {
          for (int column = 1; column <= ScreenColumns; column += 7) screen.at(row, column) = Cell{'Z', 0x1E};
        }
        terminal.present(screen, CursorShape::Hidden);
        return writesWaiting(ends[1]);
      },
      PtyWindow{25, 80, {{"TERM", "xterm-256color"}}});
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(15)), 1) << "writes of one update";
}

TEST(NcursesTerminalUpdates, ADigitRedrawnInTheConsolesColoursSendsNoColourChange) {
  // The idle clock redraws one digit a second in the colours the console writes in. (A
  // bright colour on 8 colours is bold, an attribute curses resets after every update.)
  struct PenCase {
    const char* type;
    std::uint8_t pen;
  };
  constexpr PenCase Cases[] = {
      {"xterm-256color", 0x07}, {"xterm-256color", 0x01}, {"xterm-256color", 0x1E}, {"xterm", 0x07}, {"xterm", 0x01}};
  constexpr std::string_view Before =
      "\x01"
      "before";
  constexpr std::string_view After =
      "\x01"
      "after";
  const auto mark = [](std::string_view text) {
    EXPECT_EQ(write(STDOUT_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  for (const PenCase& c : Cases) {
    Screen screen;
    screen.setAttr(c.pen);
    screen.clear();
    screen.setCursor(18, 67);
    screen.putText("10:20:30");
    const std::string output = runOnTerminal(c.type, [&](NcursesTerminal& t) {
      t.present(screen, CursorShape::Hidden);
      screen.at(18, 74) = Cell{'1', c.pen};
      t.present(screen, CursorShape::Hidden);
      mark(Before);
      screen.at(18, 74) = Cell{'Q', c.pen};
      t.present(screen, CursorShape::Hidden);
      mark(After);
    });
    const std::size_t before = output.find(Before);
    const std::size_t after = output.find(After);
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    const std::string_view update =
        std::string_view(output).substr(before + Before.size(), after - before - Before.size());
    const std::string where = std::string(c.type) + ", pen " + std::to_string(c.pen);
    EXPECT_NE(update.find('Q'), std::string_view::npos) << where;
    EXPECT_EQ(update.find("\033["), std::string_view::npos) << where << ": only a cursor step and the digit";
    EXPECT_LE(update.size(), 4u) << where;
    // And the digit still stands in the pen's colours, set as colours.
    const std::optional<Pen> drawn = penAt(output, 'Q');
    ASSERT_TRUE(drawn) << where;
    EXPECT_GE(drawn->foreground, 0) << where;
    EXPECT_GE(drawn->background, 0) << where;
  }
}

TEST(NcursesTerminalViews, A24RowWindowMovesItsViewWithoutDrawingTheScreenAgain) {
  // Every row full, so that a redraw of the screen would be thousands of bytes.
  Screen screen;
  for (int row = 1; row <= ScreenRows; ++row) {
    screen.setCursor(row, 1);
    screen.putText("row " + std::to_string(row) + std::string(60, row % 2 == 0 ? '=' : '-'));
  }
  constexpr std::string_view Down =
      "\x01"
      "down";
  constexpr std::string_view Up =
      "\x01"
      "up";
  const auto mark = [](std::string_view text) {
    EXPECT_EQ(write(STDOUT_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  const std::string output = runOnTerminal(
      "xterm-256color",
      [&](NcursesTerminal& t) {
        screen.setCursor(12, 5);
        t.present(screen, CursorShape::Underline);  // rows 1 to 24
        mark(Down);
        screen.setCursor(25, 5);
        t.present(screen, CursorShape::Underline);  // rows 2 to 25
        mark(Up);
        screen.setCursor(12, 5);
        t.present(screen, CursorShape::Underline);  // rows 1 to 24 again
      },
      24, 80);
  const std::size_t down = output.find(Down);
  const std::size_t up = output.find(Up);
  ASSERT_NE(down, std::string::npos);
  ASSERT_NE(up, std::string::npos);
  const std::string_view toLower = std::string_view(output).substr(down, up - down);
  const std::string_view toUpper = std::string_view(output).substr(up);
  EXPECT_NE(toLower.find("row 25"), std::string_view::npos) << "row 25 comes into view";
  EXPECT_EQ(toLower.find("row 12"), std::string_view::npos) << "the rows already shown move, not drawn again";
  EXPECT_LT(toLower.size(), 200u);
  EXPECT_NE(toUpper.find("row 1-"), std::string_view::npos) << "row 1 comes back into view";
  EXPECT_EQ(toUpper.find("row 12"), std::string_view::npos);
}

}  // namespace
}  // namespace cardminder
