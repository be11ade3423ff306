// Runs the built program in a pseudo-terminal and feeds what it writes into libvterm, so
// the tests read the screen a real terminal would show and type keys as a terminal sends.
#pragma once

#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/pty_session.h"

namespace cardminder::e2e {

using namespace std::chrono_literals;

// Generous waits: the tests run on slow machines too, and nothing here measures time.
inline constexpr std::chrono::milliseconds Patience = 15s;

// The window most terminals open at: one row short of the screen, so it shows 24 of its rows.
inline constexpr int ShortWindowRows = 24;

struct CellColours {
  int foreground = -1;  // palette index, -1 for the terminal's default
  int background = -1;
  bool blink = false;
  bool bold = false;
};

// The number of characters (terminal cells) in a UTF-8 text.
int glyphCount(std::string_view utf8);

class VtermSession {
 public:
  // Starts the program with TERM=xterm-256color and LC_ALL=C.UTF-8 (or the values in
  // `environment`) on a terminal of rows x columns, a fresh data folder (--data) and the
  // given further arguments.
  explicit VtermSession(std::vector<std::string> arguments = {}, int rows = 25, int columns = 80,
                        Environment environment = {});
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Bytes as typed on the keyboard, and keys as this terminal would encode them (in the
  // keypad mode the program has set).
  void send(std::string_view bytes);
  void press(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // Closes the terminal, as when its window is closed: the program gets a hangup.
  void hangUp();
  // A new window size, as when the user resizes the terminal window.
  void resize(int rows, int columns);

  // Reads the program's output until `condition` holds; false when it did not in time.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = Patience);
  bool waitForText(int row, int column, std::string_view text, std::chrono::milliseconds timeout = Patience);
  // Reads output for a while, whatever comes.
  void pump(std::chrono::milliseconds duration);
  // Waits for the program to end and reads what it wrote last; its exit status (128 + n
  // for death by signal n), or nothing when it is still running.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = Patience);

  int rows() const { return rows_; }
  // Rows and columns from 1. Text as UTF-8, an empty cell as a blank.
  std::string text(int row, int column, int length) const;
  std::string row(int row) const;
  // Every row of the window, each ending in a line feed: what a failed check prints.
  std::string allRows() const;
  // Whether `text` stands at (row, column).
  bool shows(int row, int column, std::string_view text) const;
  bool screenContains(std::string_view text) const;
  CellColours colours(int row, int column) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  // Whether the last cursor command the program sent shows the cursor. (Leaving the
  // alternate screen, libvterm brings back the visibility saved with the cursor, which
  // xterm does not do, so the byte stream says what a real terminal is left with.)
  bool cursorLeftShown() const;
  bool alternateScreen() const { return alternateScreen_; }
  // VTERM_PROP_CURSORSHAPE_BLOCK, _UNDERLINE or _BAR_LEFT, as the program last set it.
  int cursorShape() const { return cursorShape_; }
  int bells() const { return bells_; }
  std::size_t bytesReceived() const { return pty_.output().size(); }
  const std::string& output() const { return pty_.output(); }
  // Clears the emulated screen only, as if the terminal had lost what it showed.
  void forgetScreen();

  pid_t pid() const { return pty_.pid(); }
  const std::string& dataFolder() const { return dataFolder_; }

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user);
  static int onBell(void* user);
  static void onOutput(const char* bytes, std::size_t length, void* user);
  // One read of the pseudo-terminal, waiting at most `wait`, into the emulated terminal.
  std::size_t readOnce(std::chrono::milliseconds wait);

  std::string dataFolder_;
  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  PtySession pty_;
};

// Takes a fresh program to its main menu, through the title screen and the colour
// question when the program asks them (answering `colourAnswer`; `colourAsked` tells
// whether it was asked). True when the menu is there, waiting in its idle loop (in a
// window of 25 rows or more, or of 24).
bool reachMainMenu(VtermSession& session, char colourAnswer = 'n', bool* colourAsked = nullptr);

// From the main menu: F6, `drive` and `name`. True when the main menu is back showing the
// name of the card file loaded.
bool loadCardFile(VtermSession& session, char drive, const std::string& name);

}  // namespace cardminder::e2e
