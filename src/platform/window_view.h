// Which rows of the 80x25 screen a terminal window shows. A window of 25 rows or more
// shows them all; one of 24 rows (the size most terminals open at) shows the 24 rows that
// matter at the moment; anything smaller shows a notice of the size it needs.
#pragma once

#include <optional>
#include <string>

#include "core/screen.h"

namespace cardminder {

inline constexpr int SmallestWindowRows = ScreenRows - 1;
inline constexpr int SmallestWindowColumns = ScreenColumns;

struct WindowView {
  int firstRow = 1;       // the screen row on the window's top row
  int rows = ScreenRows;  // how many screen rows the window shows
  int lastRow() const { return firstRow + rows - 1; }
  bool shows(int row) const { return row >= firstRow && row <= lastRow(); }
  bool operator==(const WindowView&) const = default;
};

// The view of `screen` in a window of the given size; nothing when the window is too
// small. In 24 rows: rows 2 to 25 while the cursor stands on row 25 or row 1 holds no
// character (as on most screens, whose prompts stand low), else rows 1 to 24 (a frame
// drawn from row 1, a listing that has scrolled). A cursor shown on row 1 keeps row 1 in view.
std::optional<WindowView> windowView(int windowRows, int windowColumns, const Screen& screen, bool cursorShown);

// What a window too small for the screen shows instead.
std::string windowTooSmallNotice(int windowRows, int windowColumns);

}  // namespace cardminder
