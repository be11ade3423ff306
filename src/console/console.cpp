// The console layer: the screen's printing rules, frames, prompted entries, colours and
// the ends of the program; keys, the printer and the clock texts are handed on.
#include "console/console.h"

#include <optional>

#include "console/line_entry.h"
#include "core/clock_text.h"
#include "core/glyphs.h"
#include "core/number_text.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

// The screen as a print list's output: the cursor's column, the character rules, a bell
// that sounds.
class ScreenOutput final : public ItemOutput {
 public:
  ScreenOutput(Screen& screen, Terminal& terminal) : screen_(screen), terminal_(terminal) {}
  int nextColumn() const override { return screen_.column(); }
  void put(std::uint8_t ch) override {
    if (ch == control::Bell) terminal_.beep();
    screen_.put(ch);
  }
  void lineEnd() override { screen_.lineEnd(); }

 private:
  Screen& screen_;
  Terminal& terminal_;
};

}  // namespace

Console::Console(Terminal& terminal, ProgramClock& clock, Printer& printer)
    : terminal_(terminal), clock_(clock), keyboard_(terminal, screen_, clock), printer_(printer) {
  // A Break typed while the printer keeps the program waiting ends the program there, as
  // it would at a key wait; the keys typed with it stay for later.
  printer_.watchWaits([this] {
    if (terminal_.restWatchingForBreak(std::chrono::milliseconds(0))) throw ProgramEnd{EndKind::Break, {}, {}, 0};
  });
}

void Console::clearScreen() { screen_.clear(); }

void Console::moveTo(int row, int column) {
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) fatalError("Illegal function call");
  screen_.setCursor(row, column);
}

void Console::printItems(std::span<const PrintItem> items, Ending ending) {
  ScreenOutput out(screen_, terminal_);
  writeItems(out, items, ending);
}

void Console::drawFrame(int top, int left, int bottom, int right) {
  auto edge = [&](int row, std::uint8_t first, std::uint8_t last) {
    moveTo(row, left);
    screen_.put(first);
    for (int c = left + 1; c < right; ++c) screen_.put(glyph::Horizontal);
    screen_.put(last);
  };
  edge(top, glyph::TopLeft, glyph::TopRight);
  for (int row = top + 1; row < bottom; ++row) {
    moveTo(row, left);
    screen_.put(glyph::Vertical);
    moveTo(row, right);
    screen_.put(glyph::Vertical);
  }
  edge(bottom, glyph::BottomLeft, glyph::BottomRight);
}

// ---------------------------------------------------------------- prompted entry

// The prompt goes out by the character rules alone, without the fit test of a print list.
std::string Console::entry(std::string_view prompt, std::string_view suffix, EntryBytes bytes) {
  ScreenOutput out(screen_, terminal_);
  for (char c : prompt) out.put(static_cast<std::uint8_t>(c));
  for (char c : suffix) out.put(static_cast<std::uint8_t>(c));
  return editLine(*this, bytes);
}

namespace {

// The item of a readText answer, or nothing when the answer must be typed again.
std::optional<std::string> textItem(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::string();
  std::string item;
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    item = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    const std::size_t comma = line.find(',', i);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    item = std::string(line.substr(i, end - i));
    while (!item.empty() && item.back() == ' ') item.pop_back();
    i = end;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  if (i != line.size()) return std::nullopt;
  return item;
}

}  // namespace

std::string Console::readText(std::string_view prompt) {
  for (;;) {
    const std::string line = entry(prompt, "? ");
    if (std::optional<std::string> item = textItem(line)) return *item;
    printItems({"?Redo from start"}, Ending::LineEnd);
  }
}

float Console::readNumber(std::string_view prompt) {
  for (;;) {
    const std::string line = entry(prompt, "? ");
    const TypedNumber number = parseTypedNumber(line);
    if (number.status == NumberStatus::Ok) return number.value;
    if (number.status == NumberStatus::Overflow) printItems({"Overflow"}, Ending::LineEnd);
    printItems({"?Redo from start"}, Ending::LineEnd);
  }
}

std::string Console::readLine(std::string_view prompt) { return entry(prompt, ""); }

std::string Console::readFieldLine(std::string_view prompt) { return entry(prompt, "", EntryBytes::CardField); }

// ---------------------------------------------------------------- colours

void Console::setColors(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) fatalError("Illegal function call");
  screen_.setAttr(makeAttr(foreground, background));
  screen_.setBorder(background);
}

// ---------------------------------------------------------------- date and time

std::string Console::dateText() { return cardminder::dateText(clock_); }

std::string Console::timeText() { return cardminder::timeText(clock_); }

bool Console::setDateText(std::string_view text) { return cardminder::setDateText(clock_, text); }

bool Console::setTimeText(std::string_view text) { return cardminder::setTimeText(clock_, text); }

void Console::pause(std::chrono::milliseconds duration) {
  present(CursorShape::Hidden);
  clock_.pause(duration);
}

// ---------------------------------------------------------------- ends

void Console::endProgram() { throw ProgramEnd{EndKind::Normal, {}, {}, 0}; }

void Console::showEnd(const ProgramEnd& end) {
  switch (end.kind) {
    case EndKind::Normal: screen_.lineEnd(); break;
    case EndKind::Fatal:
      screen_.lineEnd();
      screen_.putText(faultHeadline(end));
      screen_.lineEnd();
      screen_.lineEnd();
      break;
    case EndKind::Break:
      screen_.lineEnd();
      screen_.putText("*Break*");
      screen_.lineEnd();
      break;
    case EndKind::KeysExhausted:
    case EndKind::Signal: break;
  }
  present(CursorShape::Hidden);
}

void Console::lockWait(char drive, bool waiting) {
  if (!waiting) {
    if (rowUnderLockNotice_) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        screen_.at(ScreenRows, column) = (*rowUnderLockNotice_)[static_cast<std::size_t>(column - 1)];
      }
      rowUnderLockNotice_.reset();
      present();
    }
    return;
  }
  if (!rowUnderLockNotice_) {
    std::array<Cell, ScreenColumns> under{};
    for (int column = 1; column <= ScreenColumns; ++column) {
      under[static_cast<std::size_t>(column - 1)] = screen_.at(ScreenRows, column);
    }
    rowUnderLockNotice_ = under;
    // Drawn into the cells straight, so the cursor and the row's scrolling are untouched.
    std::string notice = "Waiting for another CARDMINDER on drive ";
    notice += drive;
    notice.resize(ScreenColumns - 1, ' ');
    for (std::size_t i = 0; i < notice.size(); ++i) {
      screen_.at(ScreenRows, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(notice[i]), screen_.attr()};
    }
    present();
  }
  if (terminal_.restWatchingForBreak(std::chrono::milliseconds(100))) throw ProgramEnd{EndKind::Break, {}, {}, 0};
}

void waitForEnter(Console& console, int row, int column, std::string_view prompt) {
  console.moveTo(row, column);
  waitForEnter(console, prompt);
}

void waitForEnter(Console& console, std::string_view prompt) { console.readNumber(prompt); }

int roundToWhole(double x) {
  // Halves away from zero: the size plus a half, its whole part taken by truncation, which is
  // its floor there (above 0.5, below the limit); past the limit, and for NaN, an overflow.
  // No floor() call, so that the program needs no maths library in any build.
  const bool negative = !(x >= 0);
  const double size = (negative ? -x : x) + 0.5;
  if (!(size < (negative ? 32769.0 : 32768.0))) fatalError("Overflow");
  const int whole = static_cast<int>(size);
  return negative ? -whole : whole;
}

}  // namespace cardminder
