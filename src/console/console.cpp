// The console layer: printing rules, frames, prompted entries, keys and soft keys,
// colours, the printer channel and the ends of the program.
#include "console/console.h"

#include <cmath>

#include "core/glyphs.h"
#include "console/line_entry.h"
#include "core/number_text.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

constexpr int ZoneWidth = 14;
constexpr int LastZoneStart = 57;  // from here no whole zone is left after the next start
constexpr int PrinterWidth = 80;

std::string itemText(const PrintItem& item) { return item.isNumber ? numberText(item.number) : item.text; }

}  // namespace

Console::Console(Terminal& terminal, ProgramClock& clock, Printer& printer)
    : terminal_(terminal), clock_(clock), printer_(printer) {}

void Console::clearScreen() { screen_.clear(); }

void Console::moveTo(int row, int column) {
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) fatalError("Illegal function call");
  screen_.setCursor(row, column);
}

void Console::printItems(std::span<const PrintItem> items, Ending ending) { writeItems(items, ending, false); }

void Console::printerLine(std::span<const PrintItem> items, Ending ending) { writeItems(items, ending, true); }

// Screen and printer share the item rules; only the column and the way a character goes
// out differ. The printer's bytes for one call go out in one write.
void Console::writeItems(std::span<const PrintItem> items, Ending ending, bool printer) {
  std::string bytes;
  auto column = [&] { return printer ? printerColumn_ + 1 : screen_.column(); };
  auto lineEnd = [&] {
    if (printer) {
      bytes += "\r\n";
      printerColumn_ = 0;
    } else {
      screen_.lineEnd();
    }
  };
  auto put = [&](std::uint8_t ch) {
    if (!printer) {
      writeChar(ch);
      return;
    }
    bytes += static_cast<char>(ch);
    if (ch >= 32 && ++printerColumn_ == PrinterWidth) lineEnd();
  };

  bool endsInZone = false;
  for (const PrintItem& item : items) {
    const std::string text = itemText(item);
    if (static_cast<int>(text.size()) > ScreenColumns + 1 - column() && column() != 1) lineEnd();
    for (char c : text) put(static_cast<std::uint8_t>(c));
    endsInZone = item.zoneAfter;
    if (item.zoneAfter) {
      if (column() >= LastZoneStart) {
        lineEnd();
      } else {
        const int next = ((column() - 1) / ZoneWidth + 1) * ZoneWidth + 1;
        while (column() < next) put(' ');
      }
    }
  }
  if (ending == Ending::LineEnd && !endsInZone) lineEnd();
  if (printer && !bytes.empty()) printer_.write(bytes);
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

void Console::writeChar(std::uint8_t ch) {
  if (ch == 7) beep();
  screen_.put(ch);
}

std::string Console::entry(std::string_view prompt, std::string_view suffix, EntryBytes bytes) {
  for (char c : prompt) writeChar(static_cast<std::uint8_t>(c));
  for (char c : suffix) writeChar(static_cast<std::uint8_t>(c));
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

// ---------------------------------------------------------------- keys

std::optional<Key> Console::nextKey(bool wait, CursorShape cursor) {
  if (!softQueue_.empty()) {
    const std::uint8_t c = softQueue_.front();
    softQueue_.pop_front();
    return Key::character(c);
  }
  present(cursor);
  std::optional<Key> key = terminal_.readKey(wait ? std::nullopt : std::optional<std::chrono::milliseconds>(0));
  if (!key) return std::nullopt;
  if (key->isBreak()) {
    softQueue_.clear();
    return key;
  }
  if (const int n = key->functionNumber(); n != 0 && !softKey(n).empty()) {
    for (char c : softKey(n)) softQueue_.push_back(static_cast<std::uint8_t>(c));
    return nextKey(false, cursor);
  }
  return key;
}

std::string Console::pollKey() {
  const std::optional<Key> key = nextKey(false, CursorShape::Hidden);
  if (!key) return {};
  if (key->isBreak()) return std::string(1, static_cast<char>(chr::CtrlC));
  if (key->isChar()) return std::string(1, static_cast<char>(key->code));
  return std::string{'\0', static_cast<char>(key->code)};
}

void Console::idleRest() {
  if (!softQueue_.empty()) return;
  present(CursorShape::Hidden);
  terminal_.rest(std::chrono::milliseconds(clock_.centisecondsToNextHalfSecond() * 10));
}

void Console::setSoftKey(int n, std::string_view text) {
  if (n < 1 || n > 10) fatalError("Illegal function call");
  softKeys_[static_cast<std::size_t>(n - 1)] = std::string(text.substr(0, 15));
}

// ---------------------------------------------------------------- colours

void Console::setColors(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) fatalError("Illegal function call");
  foreground_ = foreground;
  background_ = background;
  screen_.setAttr(makeAttr(foreground, background));
  screen_.setBorder(background);
}

// ---------------------------------------------------------------- date and time

namespace {

std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Reads one or two digits at `i`; nothing when the part does not begin with a digit.
std::optional<int> readPart(std::string_view text, std::size_t& i) {
  auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (!digit(i)) return std::nullopt;
  int value = text[i++] - '0';
  if (digit(i)) value = value * 10 + (text[i++] - '0');
  return value;
}

}  // namespace

std::string Console::dateText() {
  const DateTime t = clock_.now();
  return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + twoDigits(t.year / 100) + twoDigits(t.year % 100);
}

std::string Console::timeText() {
  const std::int64_t now = clock_.nowCentiseconds();
  const DateTime t = civilFromCentiseconds((now + 50) / 100 * 100);
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

void Console::setDateText(std::string_view text) {
  if (!trySetDateText(text)) fatalError("Illegal function call");
}

void Console::setTimeText(std::string_view text) {
  if (!trySetTimeText(text)) fatalError("Illegal function call");
}

bool Console::trySetDateText(std::string_view text) {
  std::size_t i = 0;
  auto separator = [&] {
    if (i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
    ++i;
    return true;
  };
  const std::optional<int> month = readPart(text, i);
  if (!month || !separator()) return false;
  const std::optional<int> day = readPart(text, i);
  if (!day || !separator()) return false;
  const std::size_t yearStart = i;
  const std::optional<int> first = readPart(text, i);
  if (!first) return false;
  int year = 0;
  if (i - yearStart == 2 && i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Three digits or more: a century, then a year within it of one or two digits.
    const std::optional<int> within = readPart(text, i);
    year = *first * 100 + *within;
  } else {
    if (i != text.size()) return false;
    year = 1900 + *first;
  }
  return clock_.setDate(year, *month, *day);
}

bool Console::trySetTimeText(std::string_view text) {
  std::size_t i = 0;
  int parts[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= text.size()) break;
      if (text[i] != ':' && text[i] != '.') return false;
      ++i;
    }
    const std::optional<int> value = readPart(text, i);
    if (!value) return false;
    parts[p] = *value;
  }
  return clock_.setTime(parts[0], parts[1], parts[2]);
}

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
      screen_.putText(end.message);
      screen_.putText(" at address ");
      screen_.putText(end.location);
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

void waitForEnter(Console& console, int row, int column, std::string_view prompt) {
  console.moveTo(row, column);
  console.readNumber(prompt);
}

int roundToWhole(double x) {
  const double r = x >= 0 ? std::floor(x + 0.5) : -std::floor(-x + 0.5);
  if (!(r >= -32768.0 && r <= 32767.0)) fatalError("Overflow");
  return static_cast<int>(r);
}

}  // namespace cardminder
