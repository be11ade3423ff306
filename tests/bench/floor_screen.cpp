// The least a curses program can do, as the floor of the peer comparison: take the terminal,
// show one 80x25 screen of text, wait for one key, give the terminal back. Plain C calls
// only, so it links against ncursesw and the C library and nothing else.
#include <curses.h>

#include <clocale>
#include <cstdio>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  for (int row = 0; row < 25; ++row) {
    char line[81];
    std::snprintf(line, sizeof line, "%02d %-77.77s", row + 1,
                  row == 24 ? "the floor screen is whole" : "The quick brown fox jumps over the lazy dog, 0123456789.");
    // The last cell of the last row stays empty, so that nothing scrolls.
    mvaddnstr(row, 0, line, row == 24 ? 79 : 80);
  }
  refresh();
  getch();
  endwin();
  return 0;
}
