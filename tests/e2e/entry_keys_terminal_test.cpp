// Keys as a real terminal sends them, through curses to the line editor of the menu's
// entry: what the entry then shows, where its cursor stands and whether it beeped.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "vterm_session.h"

namespace cardminder::e2e {
namespace {

// One key stroke: bytes as typed, or a key the emulated terminal encodes.
struct Stroke {
  // Sent only when key is VTERM_KEY_NONE; otherwise the key and its modifiers are pressed and
  // these bytes are ignored.
  std::string bytes;
  VTermKey key = VTERM_KEY_NONE;
  VTermModifier modifiers = VTERM_MOD_NONE;
};
// The bytes go out as they stand, so a row can send UTF-8, a character cut short, or an escape
// sequence that belongs to another terminal type.
Stroke typed(std::string bytes) { return {std::move(bytes)}; }
Stroke key(VTermKey k, VTermModifier m = VTERM_MOD_NONE) { return {"", k, m}; }
// The libvterm macro yields an int, which C++ does not convert to the enum without the cast.
Stroke function(int n) { return key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(n))); }

struct KeyCase {
  const char* name;
  std::vector<Stroke> strokes;
  // Blanks at the end count: "13 " also checks that the column the 3 moved out of was cleared.
  const char* entry;  // what stands from the entry's first column (23,70)
  // A screen column, not an offset in the entry: with the entry empty it is 70, after two
  // characters 72.
  int cursorColumn;
  // Only bells rung after the prompt has appeared are counted.
  int beeps;
  const char* terminalType = "xterm-256color";
};

// GoogleTest finds this by the argument's namespace and prints the row's name with a failure
// instead of the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Tied to the wait for "? " at column 68 in the test below: two characters of prompt, then the
// entry.
constexpr int EntryColumn = 70;

// The del row: 123 leaves the cursor at 73, two lefts bring it to 71 on the 2, and Del pulls the 3
// back, leaving 13, a blank and the cursor at 71. The last row sends rxvt's own sequences for
// Ctrl-End, which erases from 71 on, and Ctrl-Left, which gives the one beep. In "\0330" the octal
// escape stops after three digits, so the 0 is a typed character.
const KeyCase Cases[] = {
    {"typing", {typed("12")}, "12", 72, 0},
    {"left arrow", {typed("12"), key(VTERM_KEY_LEFT)}, "12", 71, 0},
    {"right arrow after left",
     {typed("12"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), key(VTERM_KEY_RIGHT)},
     "12",
     71,
     0},
    {"end", {typed("12"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), key(VTERM_KEY_END)}, "12", 72, 0},
    {"del", {typed("123"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), key(VTERM_KEY_DEL)}, "13 ", 71, 0},
    {"backspace key", {typed("123"), key(VTERM_KEY_BACKSPACE)}, "12 ", 72, 0},
    {"backspace as DEL byte", {typed("123"), typed("\x7f")}, "12 ", 72, 0},
    {"backspace as Ctrl-H", {typed("123"), typed("\x08")}, "12 ", 72, 0},
    {"ins then typing inserts", {typed("13"), key(VTERM_KEY_LEFT), key(VTERM_KEY_INS), typed("2")}, "123", 72, 0},
    {"esc erases the entry", {typed("123"), key(VTERM_KEY_ESCAPE)}, "   ", 70, 0},
    {"ctrl-end erases to the end",
     {typed("123"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), key(VTERM_KEY_END, VTERM_MOD_CTRL)},
     "1  ",
     71,
     0},
    {"ctrl-pgdn enters character 1", {typed("1"), key(VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL)}, "1☺", 72, 0},
    {"typed unicode letter in the code page", {typed("\xc3\xa9")}, "é", 71, 0},
    {"typed letters outside the code page are their nearest forms",
     {typed("\xe1\xbb\x85"), typed("\xc5\x99"), typed("\xe2\x80\x99")},
     "êr'",
     73,
     0},
    {"typed character without a near form in the code page beeps",
     {typed("1"), typed("\xe2\x82\xac"), typed("2")},
     "12",
     72,
     1},
    {"pasted quotes outside the code page are plain quotes",
     {typed("\xe2\x80\x9cquote\xe2\x80\x9d")},
     "\"quote\"",
     77,
     0},
    {"a character cut short types nothing", {typed("1"), typed("\xe2\x82"), typed("2")}, "12", 72, 1},
    {"home beeps", {typed("12"), key(VTERM_KEY_HOME)}, "12", 72, 1},
    {"up and down beep", {typed("1"), key(VTERM_KEY_UP), key(VTERM_KEY_DOWN)}, "1", 71, 2},
    {"page keys beep", {typed("1"), key(VTERM_KEY_PAGEUP), key(VTERM_KEY_PAGEDOWN)}, "1", 71, 2},
    {"ctrl-left and ctrl-right beep",
     {typed("12"), key(VTERM_KEY_LEFT, VTERM_MOD_CTRL), key(VTERM_KEY_RIGHT, VTERM_MOD_CTRL)},
     "12",
     72,
     2},
    {"ctrl-home beeps", {typed("12"), key(VTERM_KEY_HOME, VTERM_MOD_CTRL)}, "12", 72, 1},
    {"ctrl-enter beeps", {typed("1"), typed("\n")}, "1", 71, 1},
    {"function key without text beeps", {typed("1"), function(10)}, "1", 71, 1},
    {"alt with a letter is a key without a character", {typed("12"), typed("\033x")}, "12", 72, 1},
    {"alt-0 is F10, which has no text", {typed("1"), typed("\0330")}, "1", 71, 1},
    {"unknown escape sequence types nothing", {typed("1"), typed("\033[99~"), typed("2")}, "12", 72, 1},
    {"linux console function key under another type", {typed("1"), typed("\033[[A"), typed("2")}, "12", 72, 1},
    {"xterm F5 under TERM=vt100", {typed("1"), typed("\033[15~"), typed("2")}, "12", 72, 1, "vt100"},
    {"xterm Ctrl-F1 under TERM=vt100", {typed("1"), typed("\033[1;5P"), typed("2")}, "12", 72, 1, "vt100"},
    {"rxvt sequences the terminfo lacks",
     {typed("123"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), typed("\033[8^"), typed("\033Od")},
     "1  ",
     71,
     1},
};

class EntryKeys : public ::testing::TestWithParam<KeyCase> {};

// Every row runs in a session of its own, so the insert mode or text one row leaves behind cannot
// reach the next.
TEST_P(EntryKeys, ReachTheLineEditorAsPcKeys) {
  const KeyCase& c = GetParam();
  VtermSession session({}, 25, 80, {{"TERM", c.terminalType}});
  ASSERT_TRUE(reachMainMenu(session));
  session.send("x");  // ends the idle loop; the entry waits at (23,70)
  // Keys are sent only once the prompt stands, so that they go to the entry and not to the menu
  // before it.
  ASSERT_TRUE(session.waitForText(23, 68, "? "));
  // Taken after the prompt appears, so bells from the way there are left out of the difference.
  const int bellsBefore = session.bells();
  for (const Stroke& stroke : c.strokes) {
    if (stroke.key != VTERM_KEY_NONE) {
      session.press(stroke.key, stroke.modifiers);
    } else {
      session.send(stroke.bytes);
    }
    // A lone Esc is only an Esc once no more bytes follow it for a moment.
    session.pump(stroke.key == VTERM_KEY_ESCAPE ? 300ms : 30ms);
  }
  // Text, cursor and beeps must all match at the same moment, as the screen may still be catching
  // up with the last stroke when the loop ends.
  const bool settled = session.waitUntil([&] {
    return session.shows(23, EntryColumn, c.entry) && session.cursorRow() == 23 &&
           session.cursorColumn() == c.cursorColumn && session.bells() - bellsBefore == c.beeps;
  });
  // The width is a glyph count because the expected text is UTF-8: "1☺" is four bytes but two
  // characters.
  EXPECT_TRUE(settled) << "entry \"" << session.text(23, EntryColumn, glyphCount(c.entry)) << "\", cursor at ("
                       << session.cursorRow() << "," << session.cursorColumn() << "), " << session.bells() - bellsBefore
                       << " beeps";
  EXPECT_TRUE(session.cursorVisible());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two row names must differ in more than punctuation: "ctrl-home beeps" becomes ctrl_home_beeps.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Makes one test per row, named like Table/EntryKeys.ReachTheLineEditorAsPcKeys/typing, so a row
// can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Table, EntryKeys, ::testing::ValuesIn(Cases), caseName);

}  // namespace
}  // namespace cardminder::e2e
