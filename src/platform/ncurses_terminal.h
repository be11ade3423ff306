// The real terminal through ncursesw: draws the 80x25 screen with its colours and glyphs,
// sends only the cells that changed, and turns the terminal's key sequences into PC keys.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <optional>

#include "platform/terminal.h"

namespace cardminder {

class NcursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard input and output (curses mode, raw keys, no
  // echo, keypad, colours) until destroyed. When the terminal type is unknown to curses
  // or cannot place its cursor, says so on standard error and ends the process with
  // status 2, as for a missing terminal: nothing has been typed yet that could be lost.
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Screen& screen, CursorShape cursor) override;
  std::optional<Key> readKey(std::optional<std::chrono::milliseconds> timeout) override;
  void rest(std::chrono::milliseconds timeout) override;
  void beep() override;

  // Gives the terminal back and writes the screen as it was last shown there, as plain
  // lines from its first to its last row with anything on it: the shell's own screen comes
  // back as after any end, and the closing words of a finished run stay readable below it.
  void endShowingLastScreen();

  // Gives the terminal back from a signal handler (SIGTERM, SIGHUP) before the process
  // goes: leaves curses mode, so the shell finds its screen and cursor as they were.
  static void emergencyRestore();

 private:
  enum class ColourMode { Sixteen, Eight, None };
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  void setUpColours();
  void setUpKeys();
  bool fits() const;
  // Draws one cell of the model, or the whole terminal (model, border and all) afresh.
  void drawCell(int row, int column);
  void drawAll();
  void drawNotice();
  void placeCursor();
  void redrawEverything();
  void suspend();
  // The next key from the terminal before the deadline (none: wait for ever); a resize
  // or a suspend is dealt with on the way and is no key.
  std::optional<Key> waitForKey(Deadline deadline);
  std::optional<Key> translate(int status, unsigned wide);
  std::optional<Key> escapeOrAlt();

  ColourMode colours_ = ColourMode::None;
  bool utf8_ = true;
  std::array<Cell, ScreenRows * ScreenColumns> shown_{};  // the model as last presented
  int border_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  CursorShape cursor_ = CursorShape::Hidden;
  int cursorShown_ = -1;     // the curs_set value in force (-1: not set yet)
  bool fullRedraw_ = true;   // the terminal does not show `shown_` yet
  std::deque<Key> waiting_;  // keys taken by rest() for the next readKey
  std::map<int, std::uint8_t> ctrlKeys_;  // curses key codes of the Ctrl forms -> scan codes
};

}  // namespace cardminder
