// The console layer every screen uses: cursor and printing rules, frames, the three
// prompted line entries, the key poll with the soft keys, colours, date and time, the
// printer channel, rounding of typed numbers and the ends of the program.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/line_entry.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "core/screen.h"

namespace cardminder {

// One item of a print list: a text or a number, followed by the join (nothing) or the
// zone separator (on to the next 14-column print zone).
struct PrintItem {
  std::string text;
  bool isNumber = false;
  float number = 0;
  bool zoneAfter = false;

  PrintItem(std::string_view t) : text(t) {}  // NOLINT: texts convert implicitly
  PrintItem(const char* t) : text(t) {}       // NOLINT
  PrintItem(const std::string& t) : text(t) {}  // NOLINT
  PrintItem(std::string&& t) : text(std::move(t)) {}  // NOLINT
  static PrintItem num(float value) {
    PrintItem item{""};
    item.isNumber = true;
    item.number = value;
    return item;
  }
  PrintItem zone() && {
    zoneAfter = true;
    return std::move(*this);
  }
};

enum class Ending { LineEnd, Stay };

class Console {
 public:
  Console(Terminal& terminal, ProgramClock& clock, Printer& printer);

  // --- screen ---
  void clearScreen();
  void moveTo(int row, int column);  // "Illegal function call" outside 1..25 / 1..80
  void printItems(std::span<const PrintItem> items, Ending ending);
  void printItems(std::initializer_list<PrintItem> items, Ending ending) {
    printItems(std::span<const PrintItem>(items.begin(), items.size()), ending);
  }
  void printAt(int row, int column, std::initializer_list<PrintItem> items, Ending ending) {
    moveTo(row, column);
    printItems(items, ending);
  }
  void drawFrame(int top, int left, int bottom, int right);

  // --- prompted entry ---
  std::string readText(std::string_view prompt);
  float readNumber(std::string_view prompt);
  std::string readLine(std::string_view prompt);
  // readLine for a card's field: a byte that the card file cannot give back unchanged is
  // refused with a beep, as the editor refuses other keys.
  std::string readFieldLine(std::string_view prompt);

  // --- keys ---
  // 0, 1 or 2 characters; never waits. A key without a character is code 0 and its scan code.
  std::string pollKey();
  // Rests until a key is waiting or the program clock reaches its next half second (where
  // the rounded time or the date can change); the idle loops call it between polls so that
  // waiting costs no processor time while the clock shown still follows the clock.
  void idleRest();
  // Shows the screen as it stands and lets `duration` of the program's clock go by; keys
  // typed meanwhile wait for the next poll or entry.
  void pause(std::chrono::milliseconds duration);
  void setSoftKey(int n, std::string_view text);
  const std::string& softKey(int n) const { return softKeys_.at(static_cast<std::size_t>(n - 1)); }
  void hideSoftKeys() {}  // the soft-key line is never shown

  // --- colours ---
  void setColors(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // --- clock ---
  std::string dateText();
  std::string timeText();
  void setDateText(std::string_view text);  // "Illegal function call" for a date it cannot use
  void setTimeText(std::string_view text);  // "Illegal function call" for a time it cannot use
  // The same, giving false for a text they cannot use, which then changes nothing.
  [[nodiscard]] bool trySetDateText(std::string_view text);
  [[nodiscard]] bool trySetTimeText(std::string_view text);
  ProgramClock& clock() { return clock_; }

  // --- printer ---
  void printerLine(std::span<const PrintItem> items, Ending ending);
  void printerLine(std::initializer_list<PrintItem> items, Ending ending) {
    printerLine(std::span<const PrintItem>(items.begin(), items.size()), ending);
  }
  void endPrintRun() { printer_.endRun(); }
  int printerColumn() const { return printerColumn_; }

  // --- ends ---
  [[noreturn]] void endProgram();
  // Writes what an end of the run leaves on the screen (the fatal message, "*Break*", the
  // last line end), then makes the terminal show it.
  void showEnd(const struct ProgramEnd& end);

  void beep() { terminal_.beep(); }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // Makes the terminal show the screen as it stands.
  void present(CursorShape cursor = CursorShape::Hidden) { terminal_.present(screen_, cursor); }

 private:
  friend class LineEntry;
  // The next key for a line entry or poll: the soft-key queue first, then the terminal.
  // Waits for one when `wait` is true. A function key with a soft text queues its text.
  std::optional<Key> nextKey(bool wait, CursorShape cursor);
  std::string entry(std::string_view prompt, std::string_view suffix, EntryBytes bytes = EntryBytes::Any);
  // One character on the screen by the character rules; a bell beeps.
  void writeChar(std::uint8_t ch);
  void writeItems(std::span<const PrintItem> items, Ending ending, bool printer);

  Terminal& terminal_;
  ProgramClock& clock_;
  Printer& printer_;
  Screen screen_;
  std::array<std::string, 10> softKeys_{};
  std::deque<std::uint8_t> softQueue_;
  int foreground_ = 7;
  int background_ = 0;
  int printerColumn_ = 0;
};

// The "Hit ENTER" waits of the screens: a number entry at (row, column) whose value is not
// used (a text that is not a number is refused and asked again, as any number entry).
void waitForEnter(Console& console, int row, int column, std::string_view prompt);

// Nearest whole number, halves away from zero; "Overflow" outside -32768 to 32767.
int roundToWhole(double x);

}  // namespace cardminder
