// The console layer every screen uses: cursor and printing rules, frames, the three
// prompted line entries, the key poll with the soft keys, colours, date and time, the
// printer channel, rounding of typed numbers and the ends of the program. The keyboard,
// the printer channel and the clock texts are parts of their own that it hands on to.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/line_entry.h"
#include "console/print_items.h"
#include "console/printer_channel.h"
#include "core/clock.h"
#include "core/host/printer.h"
#include "core/host/terminal.h"
#include "core/program_end.h"
#include "core/screen.h"

namespace cardminder {

class Console {
 public:
  Console(Terminal& terminal, ProgramClock& clock, Printer& printer);

  // --- screen ---
  void clearScreen();
  void moveTo(int row, int column);  // "Illegal function call" outside 1..25 / 1..80
  void moveTo(Position at) { moveTo(at.row, at.column); }
  void printItems(std::span<const PrintItem> items, Ending ending);
  void printItems(std::initializer_list<PrintItem> items, Ending ending) {
    printItems(std::span<const PrintItem>(items.begin(), items.size()), ending);
  }
  void printAt(int row, int column, std::initializer_list<PrintItem> items, Ending ending) {
    moveTo(row, column);
    printItems(items, ending);
  }
  void printAt(Position at, std::initializer_list<PrintItem> items, Ending ending) {
    printAt(at.row, at.column, items, ending);
  }
  // Rubs out `width` columns from (row, column) with blanks.
  void blankAt(int row, int column, int width, Ending ending) {
    printAt(row, column, {std::string(static_cast<std::size_t>(width), ' ')}, ending);
  }
  void blankAt(Position at, int width, Ending ending) { blankAt(at.row, at.column, width, ending); }
  void drawFrame(int top, int left, int bottom, int right);
  void drawFrame(Area area) { drawFrame(area.top, area.left, area.bottom, area.right); }

  // --- prompted entry ---
  std::string readText(std::string_view prompt);
  float readNumber(std::string_view prompt);
  std::string readLine(std::string_view prompt);
  // readLine for a card's field: a byte that the card file cannot give back unchanged is
  // refused with a beep, as the editor refuses other keys.
  std::string readFieldLine(std::string_view prompt);

  // --- keys ---
  // 0, 1 or 2 characters; never waits. A key without a character is code 0 and its scan code.
  std::string pollKey() { return keyboard_.pollKey(); }
  // Rests until a key is waiting or the program clock reaches its next half second (where
  // the rounded time or the date can change); the idle loops call it between polls so that
  // waiting costs no processor time while the clock shown still follows the clock.
  void idleRest() { keyboard_.idleRest(); }
  // Shows the screen as it stands and lets `duration` of the program's clock go by; keys
  // typed meanwhile wait for the next poll or entry.
  void pause(std::chrono::milliseconds duration);
  void setSoftKey(int n, std::string_view text) { keyboard_.setSoftKey(n, text); }
  Keyboard& keyboard() { return keyboard_; }

  // --- colours ---
  void setColors(int foreground, int background);

  // --- clock ---
  std::string dateText();
  std::string timeText();
  // Set the program's clock from a typed text; false for a text they cannot use, which then
  // changes nothing.
  [[nodiscard]] bool setDateText(std::string_view text);
  [[nodiscard]] bool setTimeText(std::string_view text);

  // --- printer ---
  // The screen goes to the terminal before the printer is fed or waited for: what a print
  // screen says while the printer works is what the user sees meanwhile. A fault of the
  // printer is a fault of the host, raised so by the printer: the print run fails, the
  // program goes on.
  void printerLine(std::span<const PrintItem> items, Ending ending) {
    if (!holdingPrinter_) present();
    printer_.line(items, ending);
  }
  void printerLine(std::initializer_list<PrintItem> items, Ending ending) {
    printerLine(std::span<const PrintItem>(items.begin(), items.size()), ending);
  }
  // The printer lines that `lines` writes go out in one write, after it returns: a card
  // sheet or a label is one write of the printer.
  template <class Lines>
  void printerBlock(Lines&& lines) {
    printer_.hold();
    holdingPrinter_ = true;
    try {
      lines();
    } catch (...) {
      holdingPrinter_ = false;
      printer_.dropHeld();
      throw;
    }
    holdingPrinter_ = false;
    present();
    printer_.sendHeld();
  }
  void endPrintRun() {
    present();
    printer_.endRun();
  }
  // The program ends without waiting for the printer: a printer command still running and
  // what it started are ended.
  void abandonPrintRun() { printer_.abandonRun(); }
  // Whether print runs go to a printer command (see Printer::feedsACommand).
  bool printerFeedsACommand() const { return printer_.feedsACommand(); }

  // --- ends ---
  [[noreturn]] void endProgram();
  // Writes what an end of the run leaves on the screen (the fatal message, "*Break*", the
  // last line end), then makes the terminal show it.
  void showEnd(const struct ProgramEnd& end);

  // While another program holds the lock of `drive`: the last row says so, the terminal
  // shows it, and a Ctrl-Break typed meanwhile ends the program as at a prompt (other keys
  // wait for the next entry). Called with false once the lock is taken: the row is given
  // back as it was.
  void lockWait(char drive, bool waiting);

  void beep() { terminal_.beep(); }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // Makes the terminal show the screen as it stands. The screens call it before every wait
  // on the host (a drive's file or lock), which may take a while, so that what the screen
  // says meanwhile is on the terminal and not only in memory.
  void present(CursorShape cursor = CursorShape::Hidden) { terminal_.present(screen_, cursor); }

 private:
  std::string entry(std::string_view prompt, std::string_view suffix, EntryBytes bytes = EntryBytes::Any);

  Terminal& terminal_;
  ProgramClock& clock_;
  Screen screen_;
  Keyboard keyboard_;
  PrinterChannel printer_;
  std::optional<std::array<Cell, ScreenColumns>> rowUnderLockNotice_;
  bool holdingPrinter_ = false;
};

// The "Hit ENTER" waits of the screens: a number entry at (row, column) whose value is not
// used (a text that is not a number is refused and asked again, as any number entry).
void waitForEnter(Console& console, int row, int column, std::string_view prompt);
// The same wait where the cursor stands (the row after what the screen just printed).
void waitForEnter(Console& console, std::string_view prompt);

// Nearest whole number, halves away from zero; "Overflow" outside -32768 to 32767.
int roundToWhole(double x);

}  // namespace cardminder
