// The ncursesw backend of the terminal: colour pairs for the display's colours, a shadow of
// the cells shown so that only changes go out, the rows a window shows, key translation,
// resize and suspend.
#include "platform/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/glyphs.h"
#include "core/program_end.h"
#include "platform/end_signals.h"
#include "platform/key_sequences.h"

#include <term.h>  // last: it defines the terminfo capability names as macros

namespace cardminder {
namespace {

// One terminal at a time: the curses screen it made, and whether curses mode is on.
SCREEN* activeScreen = nullptr;
std::atomic<bool> cursesActive{false};
// The terminal's cursor style commands (DECSCUSR), where it has them: curs_set alone
// shows the same block for both shapes on xterm and its kin. Written straight to the
// terminal (curses has nothing of its own buffered between updates), which a signal
// handler may do as well.
std::string underlineStyle;  // steady underline
std::string blockStyle;      // steady block, the nearest to the half block
std::string styleReset;      // DECSCUSR 0: the style the user keeps for the terminal

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? std::string() : std::string(value);
}

void writeToTerminal(const std::string& bytes) {
  if (!bytes.empty()) (void)!::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

// Leaves curses mode with the cursor style the terminal had before (set once the shell's
// screen is back, as some terminals keep a style with the screen they leave).
void leaveCurses() {
  endwin();
  writeToTerminal(styleReset);
}

// Display colour numbers 0 to 7 (black, blue, green, cyan, red, magenta, brown, light
// grey) as curses colours; 8 to 15 are the bright versions.
constexpr std::array<short, 8> CursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short cursesColour(int colour) {
  return static_cast<short>(colour < 8 ? CursesColour[static_cast<std::size_t>(colour)]
                                       : 8 + CursesColour[static_cast<std::size_t>(colour - 8)]);
}

// With 16 colours the border has pairs of its own after the cells' pairs (character and
// background in the border colour); with 8 it takes a cell pair, as the 64 pairs of such
// terminals leave none spare.
constexpr int BorderPairs16 = 8 * 16;
constexpr int PairsNeeded16 = BorderPairs16 + 16;

// Box characters 179 to 218 by shape: Vertical, Horizontal, F/U/L/J corners (upper left,
// upper right, lower left, lower right), E/R tees (left, right), T/B tees (top, bottom),
// P cross.
constexpr std::string_view BoxShapes = "VRRRUURVUJJJULBTEHPEELFBTEHPBBTTLLFFPPJF";

// Where the locale cannot show Unicode: the line-drawing set of the terminal for frames
// and blocks, plain ASCII for the rest.
chtype narrowGlyph(std::uint8_t code) {
  if (code >= 32 && code < 127) return code;
  if (code >= 179 && code <= 218) {
    switch (BoxShapes[code - 179]) {
      case 'V': return ACS_VLINE;
      case 'H': return ACS_HLINE;
      case 'F': return ACS_ULCORNER;
      case 'U': return ACS_URCORNER;
      case 'L': return ACS_LLCORNER;
      case 'J': return ACS_LRCORNER;
      case 'E': return ACS_LTEE;
      case 'R': return ACS_RTEE;
      case 'T': return ACS_TTEE;
      case 'B': return ACS_BTEE;
      default: return ACS_PLUS;
    }
  }
  switch (code) {
    case 0:
    case 255: return ' ';
    case 176:
    case 177:
    case 178: return ACS_CKBOARD;
    case 219:
    case 220:
    case 221:
    case 222:
    case 223: return ACS_BLOCK;
    case 4: return ACS_DIAMOND;
    case 7:
    case 249:
    case 250:
    case 254: return ACS_BULLET;
    case 16:
    case 26: return ACS_RARROW;
    case 17:
    case 27: return ACS_LARROW;
    case 24:
    case 30: return ACS_UARROW;
    case 25:
    case 31: return ACS_DARROW;
    case 156: return ACS_STERLING;
    case 227: return ACS_PI;
    case 240: return '=';
    case 241: return ACS_PLMINUS;
    case 242: return ACS_GEQUAL;
    case 243: return ACS_LEQUAL;
    case 248: return ACS_DEGREE;
    default: return '?';
  }
}

// A glyph as plain ASCII, for a terminal whose locale cannot show Unicode once curses and
// its line-drawing set are gone.
char asciiGlyph(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code == 0 || code == 255) return ' ';
  if (code >= 179 && code <= 218) {
    const char shape = BoxShapes[code - 179];
    return shape == 'V' ? '|' : shape == 'H' ? '-' : '+';
  }
  return code == glyph::BlockLetter ? '=' : '?';
}

}  // namespace

// curses writes after every cursor move, so a whole screen went out in dozens of writes, each
// a wake-up of the terminal and a moment at which it could show half a screen. While an
// update is drawn, standard output points at a memory file; the terminal then gets all of
// it in one write. Without a memory file curses writes straight to the terminal as before.
NcursesTerminal::GatheredOutput::GatheredOutput() {
  memory_ = memfd_create("cardminder-screen", MFD_CLOEXEC);
  if (memory_ < 0) return;
  terminal_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (terminal_ < 0) {
    ::close(memory_);
    memory_ = -1;
  }
}

NcursesTerminal::GatheredOutput::~GatheredOutput() {
  end();
  if (memory_ >= 0) ::close(memory_);
  if (terminal_ >= 0) ::close(terminal_);
}

void NcursesTerminal::GatheredOutput::begin() {
  if (memory_ < 0 || gathering_) return;
  std::fflush(stdout);  // what was written before belongs before this update
  gathering_ = dup2(memory_, STDOUT_FILENO) == STDOUT_FILENO;
}

void NcursesTerminal::GatheredOutput::end() {
  if (!gathering_) return;
  std::fflush(stdout);  // curses' low-level calls (the cursor's visibility) go through stdio
  gathering_ = false;
  // Standard output shares the memory file's offset: it stands at the end of the update.
  const off_t size = lseek(memory_, 0, SEEK_CUR);
  dup2(terminal_, STDOUT_FILENO);
  bytes_.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  std::size_t got = 0;
  while (got < bytes_.size()) {
    const ssize_t n = pread(memory_, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(got));
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  (void)!ftruncate(memory_, 0);
  lseek(memory_, 0, SEEK_SET);
  // A terminal gone takes nothing more; there is no one to tell.
  (void)writeAll(STDOUT_FILENO, std::string_view(bytes_).substr(0, got));
}

NcursesTerminal::NcursesTerminal() {
  // Only the character type follows the user's locale: curses needs it for UTF-8, while
  // numbers must keep their decimal point whatever the locale writes.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::fflush(stdout);
  // curses takes and sets the terminal's modes on the descriptor it writes to, and on
  // standard error where that is no terminal: standard output must be the terminal until
  // the modes are set, so the gathering of updates starts after them. The terminal's
  // description is read once, here.
  activeScreen = newterm(nullptr, stdout, stdin);
  // Every screen is drawn at absolute positions: a terminal type that curses does not know,
  // or one that cannot place its cursor, cannot show them.
  const char* cursorAddress = activeScreen == nullptr ? nullptr : tigetstr("cup");
  if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
    if (activeScreen != nullptr) {
      endwin();
      delscreen(activeScreen);
      activeScreen = nullptr;
    }
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "cardminder: cannot use the terminal type \"%s\"\n", type == nullptr ? "" : type);
    std::fflush(stdout);
    // Straight out: curses keeps what it took for a type it could not use, and nothing of
    // the program has started that an orderly exit would close.
    std::_Exit(2);
  }
  set_term(activeScreen);
  cursesActive = true;
  if (const std::string style = capability("Ss"); !style.empty()) {
    underlineStyle = tiparm(style.c_str(), 4);
    blockStyle = tiparm(style.c_str(), 2);
    styleReset = tiparm(style.c_str(), 0);  // DECSCUSR 0: whatever style the user has set
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Every update is sent whole, even with keys waiting: the screen must be up before the
  // program goes on to a printer or a drive.
  typeahead(-1);
  leaveok(stdscr, TRUE);
  setUpColours();
  setUpKeys();
  keypadMode(true);
  // What curses sends to take the terminal goes out with the first screen.
  output_.begin();
  input_ = std::make_unique<TerminalInput>(STDIN_FILENO);
}

NcursesTerminal::~NcursesTerminal() {
  input_.reset();
  output_.end();
  if (cursesActive.exchange(false)) {
    keypadMode(false);
    leaveCurses();
  }
  delscreen(activeScreen);
  activeScreen = nullptr;
}

void NcursesTerminal::endShowingLastScreen() {
  input_.reset();
  output_.end();
  if (!cursesActive.exchange(false)) return;
  keypadMode(false);
  leaveCurses();
  std::array<std::string, ScreenRows> rowTexts;
  int first = 0;
  int last = -1;
  for (int row = 0; row < ScreenRows; ++row) {
    std::string bytes;
    for (int column = 0; column < ScreenColumns; ++column) {
      bytes += static_cast<char>(shown_.at(row + 1, column + 1).ch);
    }
    bytes.erase(bytes.find_last_not_of(std::string_view(" \0\xFF", 3)) + 1);
    if (bytes.empty()) continue;
    if (last < 0) first = row;
    last = row;
    if (utf8_) {
      rowTexts[static_cast<std::size_t>(row)] = cp437ToUtf8(bytes);
    } else {
      for (char c : bytes) rowTexts[static_cast<std::size_t>(row)] += asciiGlyph(static_cast<std::uint8_t>(c));
    }
  }
  std::string text;
  for (int row = first; row <= last; ++row) text += rowTexts[static_cast<std::size_t>(row)] + "\r\n";
  writeToTerminal(text);
}

void NcursesTerminal::setUpColours() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= PairsNeeded16) {
    colours_ = ColourMode::Sixteen;
    for (int colour = 0; colour < 16; ++colour) {
      init_pair(static_cast<short>(BorderPairs16 + colour), cursesColour(colour), cursesColour(colour));
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = ColourMode::Eight;
    pairs_ = ColourPairs(8);
  } else {
    return;
  }
  for (int pair = 1; pair < pairs_.count(); ++pair) {
    const CellColours colours = pairs_.coloursOf(pair);
    init_pair(static_cast<short>(pair), cursesColour(colours.foreground), cursesColour(colours.background));
  }
  // Pair 0 in the start colours, as colours the terminal is told rather than its default.
  const CellColours start = pairs_.pen();
  penMoves_ = assume_default_colors(cursesColour(start.foreground), cursesColour(start.background)) == OK;
}

bool NcursesTerminal::followPen(std::uint8_t attr) {
  if (colours_ == ColourMode::None || !penMoves_) return false;
  const int foreground = attr & 0x0F;
  const CellColours pen{colours_ == ColourMode::Eight ? foreground % 8 : foreground, (attr >> 4) & 0x07};
  if (pen == pairs_.pen()) return false;
  for (const int pair : pairs_.setPen(pen)) {
    const CellColours colours = pairs_.coloursOf(pair);
    init_pair(static_cast<short>(pair), cursesColour(colours.foreground), cursesColour(colours.background));
  }
  assume_default_colors(cursesColour(pen.foreground), cursesColour(pen.background));
  return true;
}

void NcursesTerminal::setUpKeys() {
  std::map<std::string, Key> sequences;
  const auto add = [&sequences](const std::string& sequence, Key key) {
    // Only escape sequences need the table: a key of one byte (Backspace as DEL or
    // Ctrl-H) is read as that typed character.
    if (sequence.size() >= 2 && sequence[0] == '\033') sequences.try_emplace(sequence, key);
  };
  for (const TerminalKey& key : terminalKeys()) add(capability(std::string(key.capability).c_str()), key.key);
  for (const TerminalKey& key : terminalKeys()) {
    for (const std::string_view fallback : key.fallbacks) add(std::string(fallback), key.key);
  }
  // Every other key the description names is a key without a character.
  for (int i = 0; strnames[i] != nullptr; ++i) {
    if (strnames[i][0] == 'k') add(capability(strnames[i]), Key::scanCode(NoScanCode));
  }
  decoder_ = std::make_unique<KeyDecoder>(std::move(sequences), utf8_);
}

void NcursesTerminal::keypadMode(bool on) {
  // Straight to the terminal: curses has nothing buffered between its updates.
  writeToTerminal(capability(on ? "smkx" : "rmkx"));
}

std::optional<WindowView> NcursesTerminal::viewOf(const Screen& screen, CursorShape cursor) const {
  return windowView(getmaxy(stdscr), getmaxx(stdscr), screen, cursor != CursorShape::Hidden);
}

void NcursesTerminal::drawCell(int row, int column) {
  if (!view_ || !view_->shows(row)) return;
  const Cell& cell = shown_.at(row, column);
  const int foreground = cell.attr & 0x0F;
  const int background = (cell.attr >> 4) & 0x07;
  attr_t attrs = (cell.attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  int pair = 0;
  switch (colours_) {
    case ColourMode::Sixteen: pair = pairs_.pairOf({foreground, background}); break;
    case ColourMode::Eight:
      pair = pairs_.pairOf({foreground % 8, background});
      if (foreground >= 8) attrs |= A_BOLD;
      break;
    case ColourMode::None:
      if (foreground >= 8) attrs |= A_BOLD;
      if (background != 0) attrs |= A_REVERSE;
      break;
  }
  const int y = row - view_->firstRow;
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attrs, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, y, column - 1, &glyph);
  } else {
    mvwaddch(stdscr, y, column - 1, narrowGlyph(cell.ch) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void NcursesTerminal::drawAll() {
  const int height = getmaxy(stdscr);
  const int width = getmaxx(stdscr);
  const int border = shown_.border();
  int pair = 0;
  attr_t attrs = A_NORMAL;
  switch (colours_) {
    case ColourMode::Sixteen: pair = BorderPairs16 + border; break;
    case ColourMode::Eight: pair = pairs_.pairOf({7, border % 8}); break;
    case ColourMode::None: attrs = border % 8 != 0 ? A_REVERSE : A_NORMAL; break;
  }
  cchar_t blank;
  setcchar(&blank, L" ", attrs, static_cast<short>(pair), nullptr);
  for (int row = 0; row < height; ++row) {
    for (int column = row < view_->rows ? ScreenColumns : 0; column < width; ++column) {
      mvwadd_wch(stdscr, row, column, &blank);
    }
  }
  for (int row = view_->firstRow; row <= view_->lastRow(); ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) drawCell(row, column);
  }
  fullRedraw_ = false;
}

void NcursesTerminal::drawNotice() {
  werase(stdscr);
  mvwaddstr(stdscr, 0, 0, windowTooSmallNotice(getmaxy(stdscr), getmaxx(stdscr)).c_str());
  if (cursorShown_ != 0) cursorShown_ = curs_set(0) == ERR ? -1 : 0;
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  fullRedraw_ = true;  // the model has to be drawn again once the window is large enough
}

void NcursesTerminal::placeCursor() {
  const int wanted = cursor_ == CursorShape::Hidden ? 0 : cursor_ == CursorShape::Underline ? 1 : 2;
  if (wanted == 0) {
    // Hidden before the cells go out, and left where the drawing ends: no moves to send.
    if (cursorShown_ != 0 && curs_set(0) != ERR) cursorShown_ = 0;
    leaveok(stdscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  leaveok(stdscr, FALSE);
  const int row = std::clamp(shown_.row(), view_->firstRow, view_->lastRow());
  wmove(stdscr, row - view_->firstRow, shown_.column() - 1);
  if (cursorShown_ != wanted) writeToTerminal(wanted == 1 ? underlineStyle : blockStyle);
  wnoutrefresh(stdscr);
  doupdate();
  // Shown only once it stands in its place.
  if (cursorShown_ != wanted && curs_set(wanted) != ERR) cursorShown_ = wanted;
}

void NcursesTerminal::present(const Screen& screen, CursorShape cursor) {
  const int row = std::clamp(screen.row(), 1, ScreenRows);
  const int column = std::clamp(screen.column(), 1, ScreenColumns);
  bool changed = fullRedraw_ || cursor != cursor_ ||
                 (cursor != CursorShape::Hidden && (row != shown_.row() || column != shown_.column()));
  // Which rows the window shows and which pair each colour takes may change with the
  // screen; either way every cell is drawn again (curses still sends only what differs).
  if (const std::optional<WindowView> view = viewOf(screen, cursor); view != view_) {
    view_ = view;
    fullRedraw_ = changed = true;
  }
  if (followPen(screen.attr())) fullRedraw_ = changed = true;
  if (screen.border() != shown_.border()) {
    shown_.setBorder(screen.border());
    fullRedraw_ = changed = true;
  }
  for (int r = 1; r <= ScreenRows; ++r) {
    for (int c = 1; c <= ScreenColumns; ++c) {
      Cell& shown = shown_.at(r, c);
      const Cell& now = screen.at(r, c);
      if (shown == now) continue;
      shown = now;
      changed = true;
      if (!fullRedraw_) drawCell(r, c);
    }
  }
  cursor_ = cursor;
  shown_.setCursor(row, column);
  if (!changed) return;  // the idle loop presents several times a second; most find nothing new
  const OneWrite oneWrite(output_);
  if (!view_) {
    drawNotice();
    return;
  }
  if (fullRedraw_) drawAll();
  placeCursor();
}

void NcursesTerminal::redrawEverything() {
  const OneWrite oneWrite(output_);
  keypadMode(true);
  fullRedraw_ = true;
  cursorShown_ = -1;
  view_ = viewOf(shown_, cursor_);
  if (!view_) {
    drawNotice();
    return;
  }
  clearok(curscr, TRUE);
  drawAll();
  placeCursor();
}

void NcursesTerminal::suspend() {
  output_.end();
  keypadMode(false);
  leaveCurses();
  struct sigaction stop {};
  struct sigaction previous {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &previous);
  sigset_t tstp;
  sigset_t mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &mask);
  std::raise(SIGTSTP);  // stops here until the shell continues the program
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &previous, nullptr);
  // The program's modes again, while standard output is still the terminal itself (the
  // redraw gathers its bytes elsewhere).
  reset_prog_mode();
  redrawEverything();
}

void NcursesTerminal::followWindowSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  redrawEverything();
}

std::optional<Key> NcursesTerminal::waitForKey(Deadline deadline) {
  using std::chrono::steady_clock;
  for (;;) {
    feed(input_->take());
    if (input_->takeResize()) followWindowSize();
    const KeyDecoder::Next next = decoder_->next(steady_clock::now());
    if (next.key) {
      if (*next.key != Key::character(control::EndOfFile)) return next.key;
      suspend();  // Ctrl-Z
      continue;
    }
    if (!next.waitUntil && input_->gone()) {
      // The terminal went away: the hangup signal usually says so; should it not have
      // come, the program ends as if it had, so that no loop waits on a terminal that is gone.
      std::raise(SIGHUP);
      endOnPendingSignal();
      throw ProgramEnd{EndKind::Signal, {}, {}, SIGHUP};
    }
    const steady_clock::time_point now = steady_clock::now();
    if (deadline && now >= *deadline && !next.waitUntil) return std::nullopt;
    // No wait is longer than a second, so that a signal that ends the program (a request
    // to stop) is seen within that time; the rest of a key on its way is waited for even
    // by a poll, as it is part of a key already typed.
    steady_clock::time_point until = now + std::chrono::seconds(1);
    if (deadline) until = std::min(until, *deadline);
    if (next.waitUntil) until = *next.waitUntil;
    feed(input_->wait(until));
    // A signal that ends the program (a hang-up, a request to stop) ends the run here,
    // through the program's one end path.
    endOnPendingSignal();
  }
}

void NcursesTerminal::feed(const std::vector<TerminalInput::Read>& reads) {
  for (const TerminalInput::Read& read : reads) {
    // A Ctrl-C drops the keys typed before it, those a rest took as well.
    if (decoder_->arrived(read.bytes, read.at)) waiting_.clear();
  }
}

std::optional<Key> NcursesTerminal::readKey(std::optional<std::chrono::milliseconds> timeout) {
  feed(input_->take());
  if (!waiting_.empty()) {
    const Key key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  return waitForKey(timeout ? Deadline(std::chrono::steady_clock::now() + *timeout) : std::nullopt);
}

void NcursesTerminal::rest(std::chrono::milliseconds timeout) {
  if (!waiting_.empty()) return;
  if (std::optional<Key> key = waitForKey(std::chrono::steady_clock::now() + timeout)) waiting_.push_back(*key);
}

bool NcursesTerminal::restWatchingForBreak(std::chrono::milliseconds timeout) {
  // The Break is taken: the wait it ends is where it acts.
  const auto isBreak = [](const Key& key) { return key.isBreak(); };
  if (const auto kept = std::find_if(waiting_.begin(), waiting_.end(), isBreak); kept != waiting_.end()) {
    waiting_.erase(kept);
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::optional<Key> key = waitForKey(deadline)) {
    if (key->isBreak()) return true;
    waiting_.push_back(*key);
  }
  return false;
}

void NcursesTerminal::beep() { ::beep(); }

}  // namespace cardminder
