// The real terminal through ncursesw: draws the 80x25 screen with its colours and glyphs
// (24 rows of it in a 24-row window), sends only the cells that changed, and turns the
// terminal's key sequences into PC keys.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host/terminal.h"
#include "platform/colour_pairs.h"
#include "platform/key_sequences.h"
#include "platform/terminal_input.h"
#include "platform/window_view.h"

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
  bool restWatchingForBreak(std::chrono::milliseconds timeout) override;
  void rest(std::chrono::milliseconds timeout) override;
  void beep() override;

  // Gives the terminal back and writes the screen as it was last shown there, as plain
  // lines from its first to its last row with anything on it: the shell's own screen comes
  // back as after any end, and the closing words of a finished run stay readable below it.
  void endShowingLastScreen();

 private:
  enum class ColourMode { Sixteen, Eight, None };
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  void setUpColours();
  // The key decoder for the sequences of the terminal's description and the fallbacks.
  void setUpKeys();
  // Sends the keypad mode the description's key sequences are for (curses' own key
  // reading, which would send it, is not used).
  void keypadMode(bool on);
  // Pair 0 to the colours the console now writes in (see colour_pairs.h); true when the
  // pairs of cells on the screen changed with it.
  bool followPen(std::uint8_t attr);
  std::optional<WindowView> viewOf(const Screen& screen, CursorShape cursor) const;
  // Draws one cell of the model where the window shows it, or the whole window (model,
  // border and all) afresh.
  void drawCell(int row, int column);
  void drawAll();
  void drawNotice();
  void placeCursor();
  void redrawEverything();
  void suspend();
  void followWindowSize();
  // The next key from the terminal before the deadline (none: wait for ever); a resize
  // or a suspend is dealt with on the way and is no key.
  std::optional<Key> waitForKey(Deadline deadline);
  // The terminal's reads to the key decoder.
  void feed(const std::vector<TerminalInput::Read>& reads);

  // What curses sends for one screen update, gathered in a memory file while standard
  // output points there, then given to the terminal in one write.
  class GatheredOutput {
   public:
    GatheredOutput();
    ~GatheredOutput();
    GatheredOutput(const GatheredOutput&) = delete;
    GatheredOutput& operator=(const GatheredOutput&) = delete;
    void begin();
    void end();  // the terminal gets what was gathered

   private:
    int memory_ = -1;    // the memory file; -1: none could be made, output goes straight out
    int terminal_ = -1;  // the terminal, kept while standard output points at the memory file
    bool gathering_ = false;
    std::string bytes_;
  };

  // Gathers the output of a scope, the drawing of one update.
  struct OneWrite {
    explicit OneWrite(GatheredOutput& output) : output_(output) { output_.begin(); }
    ~OneWrite() { output_.end(); }
    OneWrite(const OneWrite&) = delete;
    OneWrite& operator=(const OneWrite&) = delete;
    GatheredOutput& output_;
  };

  GatheredOutput output_;
  ColourMode colours_ = ColourMode::None;
  ColourPairs pairs_{16};
  bool penMoves_ = false;  // whether curses lets pair 0 take other colours
  bool utf8_ = true;
  Screen shown_;  // the model as last presented: its cells, border and cursor position
  CursorShape cursor_ = CursorShape::Hidden;
  std::optional<WindowView> view_;  // what the window shows; nothing: the too-small notice
  int cursorShown_ = -1;            // the curs_set value in force (-1: not set yet)
  bool fullRedraw_ = true;          // the window does not show `shown_` yet
  std::deque<Key> waiting_;         // keys taken by rest() for the next readKey
  std::unique_ptr<KeyDecoder> decoder_;
  std::unique_ptr<TerminalInput> input_;  // last: it stops reading before curses ends
};

}  // namespace cardminder
