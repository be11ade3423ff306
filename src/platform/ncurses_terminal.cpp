// The ncursesw backend of the terminal: colour pairs for the display's colours, a shadow of
// the cells shown so that only changes go out, key translation, resize and suspend.
#include "platform/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/glyphs.h"

#include <term.h>  // last: it defines the terminfo capability names as macros

namespace cardminder {
namespace {

// One terminal at a time: the signal handlers need to find it without an object.
SCREEN* activeScreen = nullptr;
std::atomic<bool> cursesActive{false};
// The terminal's cursor style commands (DECSCUSR), where it has them: curs_set alone
// shows the same block for both shapes on xterm and its kin. Written straight to the
// terminal (curses has nothing of its own buffered between updates), which a signal
// handler may do as well.
std::string underlineStyle;  // steady underline
std::string blockStyle;      // steady block, the nearest to the half block
std::string styleReset;      // the terminal's own style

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

short cursesColour16(int colour) {
  return static_cast<short>(colour < 8 ? CursesColour[static_cast<std::size_t>(colour)]
                                       : 8 + CursesColour[static_cast<std::size_t>(colour - 8)]);
}

// Pair layout with 16 colours: 1 + background*16 + foreground for the cells, then one
// pair per border colour. With 8: background*8 + (7 - foreground), so that light grey on
// black, the commonest cell, is pair 0 and the 64 pairs of such terminals suffice.
constexpr int BorderPairs16 = 1 + 8 * 16;
constexpr int PairsNeeded16 = BorderPairs16 + 16;

// Terminal sequences of the Ctrl forms the line editor knows: the terminfo name of each,
// and the sequences of xterm and rxvt for terminfo entries that lack it.
struct CtrlKey {
  const char* capability;
  std::uint8_t scanCode;
  std::array<const char*, 2> sequences;
};
constexpr std::array<CtrlKey, 5> CtrlKeys = {{
    {"kLFT5", scan::CtrlLeft, {"\033[1;5D", "\033Od"}},
    {"kRIT5", scan::CtrlRight, {"\033[1;5C", "\033Oc"}},
    {"kHOM5", scan::CtrlHome, {"\033[1;5H", "\033[7^"}},
    {"kEND5", scan::CtrlEnd, {"\033[1;5F", "\033[8^"}},
    {"kNXT5", scan::CtrlPgDn, {"\033[6;5~", "\033[6^"}},
}};
// Key codes given to sequences defined here; far above those curses hands out itself.
constexpr int OwnKeyCodes = 0x6000;

// PC scan codes of keys the line editor has no name for (they only beep there).
constexpr std::uint8_t ScanShiftTab = 15;
constexpr std::uint8_t ScanF11 = 133;
constexpr std::uint8_t ScanF12 = 134;

std::optional<Key> namedKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::function(code - KEY_F0);
  switch (code) {
    case KEY_F(11): return Key::scanCode(ScanF11);
    case KEY_F(12): return Key::scanCode(ScanF12);
    case KEY_UP: return Key::scanCode(scan::Up);
    case KEY_DOWN: return Key::scanCode(scan::Down);
    case KEY_LEFT:
    case KEY_SLEFT: return Key::scanCode(scan::Left);
    case KEY_RIGHT:
    case KEY_SRIGHT: return Key::scanCode(scan::Right);
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND: return Key::scanCode(scan::Home);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT: return Key::scanCode(scan::End);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3: return Key::scanCode(scan::PgUp);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3: return Key::scanCode(scan::PgDn);
    case KEY_IC:
    case KEY_SIC: return Key::scanCode(scan::Ins);
    case KEY_DC:
    case KEY_SDC: return Key::scanCode(scan::Del);
    case KEY_BACKSPACE: return Key::character(chr::Backspace);
    case KEY_ENTER: return Key::character(chr::Enter);
    case KEY_BTAB: return Key::scanCode(ScanShiftTab);
    default: return std::nullopt;
  }
}

// A typed Unicode character as the display's code, when the code page has it.
std::optional<std::uint8_t> typedCode(char32_t typed) {
  if (typed < 127) return static_cast<std::uint8_t>(typed);
  for (int code = 128; code < 256; ++code) {
    if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == typed) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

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

bool terminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

NcursesTerminal::NcursesTerminal() {
  // Only the character type follows the user's locale: curses needs it for UTF-8, while
  // numbers must keep their decimal point whatever the locale writes.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::fflush(stdout);
  // Every screen is drawn at absolute positions: a terminal type that curses does not
  // know, or one that cannot place its cursor, cannot show them. (Asked before newterm,
  // which leaves memory behind when it fails.)
  int setupError = 0;
  bool addressable = false;
  if (setupterm(nullptr, STDOUT_FILENO, &setupError) == OK) {
    const char* cursorAddress = tigetstr("cup");
    addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
  }
  if (addressable) activeScreen = newterm(nullptr, stdout, stdin);
  if (activeScreen == nullptr) {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "cardminder: cannot use the terminal type \"%s\"\n", type == nullptr ? "" : type);
    std::exit(2);
  }
  set_term(activeScreen);
  cursesActive = true;
  if (const std::string style = capability("Ss"); !style.empty()) {
    underlineStyle = tiparm(style.c_str(), 4);
    blockStyle = tiparm(style.c_str(), 2);
    styleReset = capability("Se");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  leaveok(stdscr, TRUE);
  setUpColours();
  setUpKeys();
}

NcursesTerminal::~NcursesTerminal() {
  if (cursesActive.exchange(false)) leaveCurses();
  delscreen(activeScreen);
  activeScreen = nullptr;
}

void NcursesTerminal::endShowingLastScreen() {
  if (!cursesActive.exchange(false)) return;
  leaveCurses();
  std::array<std::string, ScreenRows> rowTexts;
  int first = 0;
  int last = -1;
  for (int row = 0; row < ScreenRows; ++row) {
    std::string bytes;
    for (int column = 0; column < ScreenColumns; ++column) {
      bytes += static_cast<char>(shown_[static_cast<std::size_t>(row * ScreenColumns + column)].ch);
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

void NcursesTerminal::emergencyRestore() {
  if (cursesActive.exchange(false)) leaveCurses();
}

void NcursesTerminal::setUpColours() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= PairsNeeded16) {
    colours_ = ColourMode::Sixteen;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        init_pair(static_cast<short>(1 + background * 16 + foreground), cursesColour16(foreground),
                  cursesColour16(background));
      }
    }
    for (int colour = 0; colour < 16; ++colour) {
      init_pair(static_cast<short>(BorderPairs16 + colour), cursesColour16(colour), cursesColour16(colour));
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = ColourMode::Eight;
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        const int pair = background * 8 + (7 - foreground);
        if (pair != 0) {
          init_pair(static_cast<short>(pair), CursesColour[static_cast<std::size_t>(foreground)],
                    CursesColour[static_cast<std::size_t>(background)]);
        }
      }
    }
  }
}

void NcursesTerminal::setUpKeys() {
  for (std::size_t i = 0; i < CtrlKeys.size(); ++i) {
    const CtrlKey& key = CtrlKeys[i];
    const char* fromTerminfo = tigetstr(key.capability);
    if (fromTerminfo != nullptr && fromTerminfo != reinterpret_cast<char*>(-1)) {
      if (const int code = key_defined(fromTerminfo); code > 0) ctrlKeys_.try_emplace(code, key.scanCode);
    }
    for (std::size_t s = 0; s < key.sequences.size(); ++s) {
      const int code = key_defined(key.sequences[s]);
      if (code > 0) {
        ctrlKeys_.try_emplace(code, key.scanCode);
      } else if (code == 0) {
        const int own = OwnKeyCodes + static_cast<int>(i * key.sequences.size() + s);
        if (define_key(key.sequences[s], own) == OK) ctrlKeys_.try_emplace(own, key.scanCode);
      }
    }
  }
}

bool NcursesTerminal::fits() const { return getmaxy(stdscr) >= ScreenRows && getmaxx(stdscr) >= ScreenColumns; }

void NcursesTerminal::drawCell(int row, int column) {
  const Cell& cell = shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
  const int foreground = cell.attr & 0x0F;
  const int background = (cell.attr >> 4) & 0x07;
  attr_t attrs = (cell.attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  int pair = 0;
  switch (colours_) {
    case ColourMode::Sixteen: pair = 1 + background * 16 + foreground; break;
    case ColourMode::Eight:
      pair = background * 8 + (7 - foreground % 8);
      if (foreground >= 8) attrs |= A_BOLD;
      break;
    case ColourMode::None:
      if (foreground >= 8) attrs |= A_BOLD;
      if (background != 0) attrs |= A_REVERSE;
      break;
  }
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attrs, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &glyph);
  } else {
    mvwaddch(stdscr, row - 1, column - 1, narrowGlyph(cell.ch) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void NcursesTerminal::drawAll() {
  const int height = getmaxy(stdscr);
  const int width = getmaxx(stdscr);
  int pair = 0;
  attr_t attrs = A_NORMAL;
  switch (colours_) {
    case ColourMode::Sixteen: pair = BorderPairs16 + border_; break;
    case ColourMode::Eight: pair = (border_ % 8) * 8; break;
    case ColourMode::None: attrs = border_ % 8 != 0 ? A_REVERSE : A_NORMAL; break;
  }
  cchar_t blank;
  setcchar(&blank, L" ", attrs, static_cast<short>(pair), nullptr);
  for (int row = 0; row < height; ++row) {
    for (int column = row < ScreenRows ? ScreenColumns : 0; column < width; ++column) {
      mvwadd_wch(stdscr, row, column, &blank);
    }
  }
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) drawCell(row, column);
  }
  fullRedraw_ = false;
}

void NcursesTerminal::drawNotice() {
  const std::string notice = "CARDMINDER needs at least 80 x 25 (now " + std::to_string(getmaxx(stdscr)) + " x " +
                             std::to_string(getmaxy(stdscr)) + ")";
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), getmaxx(stdscr));
  if (cursorShown_ != 0) cursorShown_ = curs_set(0) == ERR ? -1 : 0;
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  fullRedraw_ = true;  // the model has to be drawn again once the terminal is large enough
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
  wmove(stdscr, cursorRow_ - 1, cursorColumn_ - 1);
  if (cursorShown_ != wanted) writeToTerminal(wanted == 1 ? underlineStyle : blockStyle);
  wnoutrefresh(stdscr);
  doupdate();
  // Shown only once it stands in its place.
  if (cursorShown_ != wanted && curs_set(wanted) != ERR) cursorShown_ = wanted;
}

void NcursesTerminal::present(const Screen& screen, CursorShape cursor) {
  bool changed = fullRedraw_;
  const bool drawable = fits();
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      Cell& shown = shown_[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
      const Cell& now = screen.at(row, column);
      if (shown == now) continue;
      shown = now;
      changed = true;
      if (drawable && !fullRedraw_) drawCell(row, column);
    }
  }
  if (screen.border() != border_) {
    border_ = screen.border();
    fullRedraw_ = changed = true;
  }
  const int row = std::clamp(screen.row(), 1, ScreenRows);
  const int column = std::clamp(screen.column(), 1, ScreenColumns);
  if (cursor != cursor_ || (cursor != CursorShape::Hidden && (row != cursorRow_ || column != cursorColumn_))) {
    changed = true;
  }
  cursor_ = cursor;
  cursorRow_ = row;
  cursorColumn_ = column;
  if (!changed) return;  // the idle loop presents several times a second; most find nothing new
  if (!drawable) {
    drawNotice();
    return;
  }
  if (fullRedraw_) drawAll();
  placeCursor();
}

void NcursesTerminal::redrawEverything() {
  fullRedraw_ = true;
  cursorShown_ = -1;
  if (!fits()) {
    drawNotice();
    return;
  }
  clearok(curscr, TRUE);
  drawAll();
  placeCursor();
}

void NcursesTerminal::suspend() {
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
  redrawEverything();
}

namespace {

// The PC scan code of Alt with a typed character: the letter's or digit's key, as the PC
// keyboard reports it; 0 for a character whose key has no Alt code of its own.
std::uint8_t altScanCode(unsigned typed) {
  static constexpr std::string_view Letters = "qwertyuiop....asdfghjkl.....zxcvbnm";  // from scan 16
  const unsigned lower = typed >= 'A' && typed <= 'Z' ? typed - 'A' + 'a' : typed;
  if (lower >= 'a' && lower <= 'z') return static_cast<std::uint8_t>(16 + Letters.find(static_cast<char>(lower)));
  if (typed >= '1' && typed <= '9') return static_cast<std::uint8_t>(120 + (typed - '1'));
  if (typed == '0') return 129;
  if (typed == '-') return 130;
  if (typed == '=') return 131;
  return 0;
}

}  // namespace

// Esc followed at once by a character is how terminals send Alt with that character; Esc
// alone, or followed by anything else, is the Esc key (what followed is read next).
std::optional<Key> NcursesTerminal::escapeOrAlt() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  const int status = wget_wch(stdscr, &next);
  if (status == OK && next >= 32 && next < 127) return Key::scanCode(altScanCode(static_cast<unsigned>(next)));
  if (status == KEY_CODE_YES) ungetch(static_cast<int>(next));
  if (status == OK) unget_wch(static_cast<wchar_t>(next));
  return Key::character(chr::Esc);
}

std::optional<Key> NcursesTerminal::translate(int status, unsigned wide) {
  if (status == KEY_CODE_YES) {
    if (wide == KEY_RESIZE) {
      redrawEverything();
      return std::nullopt;
    }
    if (std::optional<Key> key = namedKey(static_cast<int>(wide))) return key;
    if (const auto found = ctrlKeys_.find(static_cast<int>(wide)); found != ctrlKeys_.end()) {
      return Key::scanCode(found->second);
    }
    return std::nullopt;  // keys the PC keyboard has no code for
  }
  switch (wide) {
    case 3: return Key::ctrlBreak();
    case 26: suspend(); return std::nullopt;
    case 27: return escapeOrAlt();
    case 127: return Key::character(chr::Backspace);
    default: break;
  }
  if (const std::optional<std::uint8_t> code = typedCode(static_cast<char32_t>(wide))) return Key::character(*code);
  return std::nullopt;
}

std::optional<Key> NcursesTerminal::waitForKey(Deadline deadline) {
  using std::chrono::steady_clock;
  for (;;) {
    int wait = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - steady_clock::now());
      wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    wtimeout(stdscr, wait);
    wint_t wide = 0;
    const int status = wget_wch(stdscr, &wide);
    if (status == ERR) {
      if (terminalGone()) {
        // The terminal went away: the hangup signal usually says so; should it not end the
        // program, Break does, so that no loop waits on a terminal that is gone.
        std::raise(SIGHUP);
        return Key::ctrlBreak();
      }
      if (deadline && steady_clock::now() >= *deadline) return std::nullopt;
      continue;  // a signal cut the wait short
    }
    if (std::optional<Key> key = translate(status, static_cast<unsigned>(wide))) return key;
    if (deadline && steady_clock::now() >= *deadline) return std::nullopt;
  }
}

std::optional<Key> NcursesTerminal::readKey(std::optional<std::chrono::milliseconds> timeout) {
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

void NcursesTerminal::beep() { ::beep(); }

}  // namespace cardminder
