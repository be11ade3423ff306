// The program's output into libvterm, the keys libvterm encodes back to the program.
#include "vterm_session.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace cardminder::e2e {
namespace {

std::string makeDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cardminder-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The data folder is there, as after a first start: the note a first start writes on
  // the terminal before the screen is not what these tests read.
  std::filesystem::create_directory(std::filesystem::path(pattern) / "data");
  return pattern;
}

// The folder option goes in front of the test's own arguments: {"--printer", "x"} becomes --data
// <folder>/data --printer x.
std::vector<std::string> programArguments(const std::string& dataFolder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--data", dataFolder + "/data"});
  return arguments;
}

}  // namespace

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "╔═" is six bytes and counts
// 2. That equals screen columns only for glyphs one cell wide.
int glyphCount(std::string_view utf8) {
  int count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Members are initialised in the order of their declaration, so dataFolder_ must be declared
// before pty_, whose initialiser reads it. libvterm is handed `this`, so a session must stay at
// one address.
VtermSession::VtermSession(std::vector<std::string> arguments, int rows, int columns, Environment environment)
    : dataFolder_(makeDataFolder()),
      rows_(rows),
      columns_(columns),
      pty_(PtySession::program(programArguments(dataFolder_, std::move(arguments)),
                               PtyWindow{rows, columns, std::move(environment)})) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  // Carries what libvterm itself produces, encoded keys and answers to the program's queries, back
  // to the program.
  vterm_output_set_callback(vterm_, &VtermSession::onOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Without this second buffer libvterm ignores the switch to the alternate screen, and
  // alternateScreen_ would stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = &VtermSession::onTermProp;
  callbacks_.bell = &VtermSession::onBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // Comes after the callbacks are set, so that the properties a reset establishes reach
  // onTermProp.
  vterm_screen_reset(screen_, 1);
}

VtermSession::~VtermSession() {
  pty_.stop(SIGKILL);  // before its data folder goes
  vterm_free(vterm_);
  // The overload with an error code keeps a failed clean-up from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder_, ignored);
}

int VtermSession::onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermSession*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) self->alternateScreen_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
  return 1;
}

int VtermSession::onBell(void* user) {
  ++static_cast<VtermSession*>(user)->bells_;
  return 1;
}

void VtermSession::onOutput(const char* bytes, std::size_t length, void* user) {
  static_cast<VtermSession*>(user)->send(std::string_view(bytes, length));
}

void VtermSession::send(std::string_view bytes) { pty_.send(bytes); }

// Unlike send, this lets libvterm choose the bytes, which can depend on the modes the program has
// set; they leave through onOutput.
void VtermSession::press(VTermKey key, VTermModifier modifiers) { vterm_keyboard_key(vterm_, key, modifiers); }

void VtermSession::hangUp() { pty_.hangUp(); }

// rows_ and columns_ bound what text() reads, so they must change together with libvterm's size.
void VtermSession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  pty_.resize(rows, columns);
}

// The screen moves on only when output is read: between reads, every query answers from the state
// of the last one.
std::size_t VtermSession::readOnce(std::chrono::milliseconds wait) {
  const std::string_view got = pty_.readOnce(wait);
  vterm_input_write(vterm_, got.data(), got.size());
  return got.size();
}

void VtermSession::pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
    // Rounded up, because a remainder of 0.4 ms cut down to 0 would make the loop spin without
    // waiting.
    readOnce(std::min<std::chrono::milliseconds>(20ms, std::chrono::ceil<std::chrono::milliseconds>(end - now)));
  }
}

// The condition is tested before the clock, so one that already holds succeeds even with no time
// left, and the last read is still judged before giving up.
bool VtermSession::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    readOnce(20ms);
  }
  return true;
}

bool VtermSession::waitForText(int row, int column, std::string_view wanted, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return shows(row, column, wanted); }, timeout);
}

// This wait bypasses readOnce, so the output it collected, everything past `before`, is fed to
// libvterm afterwards. Last words such as *Break* then show on the screen, also when the time ran
// out.
std::optional<int> VtermSession::waitForExit(std::chrono::milliseconds timeout) {
  const std::size_t before = pty_.output().size();
  const std::optional<int> status = pty_.waitForExit(timeout);
  const std::string_view last = std::string_view(pty_.output()).substr(before);
  vterm_input_write(vterm_, last.data(), last.size());
  return status;
}

// The result is padded to `length` glyphs, with blanks for cells outside the window. In 80
// columns, column 79 with length 5 reads columns 79 and 80 and adds three blanks.
std::string VtermSession::text(int row, int column, int length) const {
  const int first = std::max(column, 1);
  const int last = std::min(column + length, columns_ + 1);  // one past the last column read
  std::string out(static_cast<std::size_t>(std::max(0, first - column)), ' ');
  if (row >= 1 && row <= rows_ && first < last) {
    // libvterm gives the cells as UTF-8, blanks between glyphs included, trailing ones not.
    std::string buffer(static_cast<std::size_t>(last - first) * VTERM_MAX_CHARS_PER_CELL * 4, '\0');
    // libvterm counts from 0 and excludes the end: column 70 with length 4 becomes columns 69 up
    // to, not including, 73.
    const VTermRect rect{row - 1, row, first - 1, last - 1};
    buffer.resize(vterm_screen_get_text(screen_, buffer.data(), buffer.size(), rect));
    out += buffer;
  }
  out.append(static_cast<std::size_t>(std::max(0, length - glyphCount(out))), ' ');
  return out;
}

std::string VtermSession::row(int row) const { return text(row, 1, columns_); }

std::string VtermSession::allRows() const {
  std::string all;
  for (int r = 1; r <= rows_; ++r) all += row(r) + "\n";
  return all;
}

// Blanks in `wanted` must match too, which lets a test prove that cells are empty.
bool VtermSession::shows(int row, int column, std::string_view wanted) const {
  return text(row, column, glyphCount(wanted)) == wanted;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool VtermSession::screenContains(std::string_view wanted) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(wanted) != std::string::npos) return true;
  }
  return false;
}

// Default and RGB colours leave the result's initial value; only palette indexes are copied.
CellColours VtermSession::colours(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  CellColours result;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg)) result.foreground = cell.fg.indexed.idx;
  if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg)) result.background = cell.bg.indexed.idx;
  result.blink = cell.attrs.blink != 0;
  result.bold = cell.attrs.bold != 0;
  return result;
}

int VtermSession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int VtermSession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

// Judged from the raw output: the last "show" must come after the last "hide", and a cursor never
// hidden counts as shown.
bool VtermSession::cursorLeftShown() const {
  const std::string& output = pty_.output();
  const std::size_t shown = output.rfind("\033[?25h");
  const std::size_t hidden = output.rfind("\033[?25l");
  return hidden == std::string::npos || (shown != std::string::npos && shown > hidden);
}

// Clears only libvterm's copy. The program is not told, so text seen afterwards was sent anew.
void VtermSession::forgetScreen() { vterm_input_write(vterm_, "\033[2J", 4); }

// Each question is answered once, since its text can still be on screen at the next poll and a
// second key would land in a later entry. `colourAsked` is only ever set to true, so the caller
// must start it at false.
bool reachMainMenu(VtermSession& session, char colourAnswer, bool* colourAsked) {
  bool titleAnswered = false;
  bool colourAnswered = false;
  // A 24-row window shows the menu's rows 2 to 25, each one row higher up.
  const int shift = session.rows() == ShortWindowRows ? 1 : 0;
  return session.waitUntil([&] {
    // Texts from the top, middle and bottom together keep a half-drawn menu from counting.
    if (session.shows(9 - shift, 35, "MAIN MENU") && session.shows(18 - shift, 24, "F8 - Utilities") &&
        session.shows(23 - shift, 17, "Use keys F1 through F8 to select a function")) {
      return true;
    }
    if (!titleAnswered && session.screenContains("Hit ENTER to Continue ?")) {
      session.send("\r");
      titleAnswered = true;
    }
    if (!colourAnswered && session.screenContains("Are you using a Color Monitor (Y/N) ?")) {
      session.send(std::string(1, colourAnswer));
      colourAnswered = true;
      if (colourAsked != nullptr) *colourAsked = true;
    }
    return false;
  });
}

// Needs the main menu already waiting, since F6 is sent at once.
bool loadCardFile(VtermSession& session, char drive, const std::string& name) {
  session.press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(6)));
  if (!session.waitUntil([&] { return session.screenContains("Which Drive has your Data Disk"); })) return false;
  session.send(std::string(1, drive) + "\r");
  if (!session.waitUntil([&] { return session.screenContains("Which file to Load"); })) return false;
  session.send(name + "\r");
  // The typed name alone could be the entry's echo; the menu beside it shows that the program has
  // moved on.
  return session.waitUntil([&] { return session.screenContains(name) && session.screenContains("MAIN MENU"); });
}

}  // namespace cardminder::e2e
