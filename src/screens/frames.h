// Dividers that screens draw over the edges of a frame: a row across it (the main menu's
// boxes, the found-card menu) and a column down it (the status box of card entry).
#pragma once

#include "console/console.h"

namespace cardminder {

// 204 at (row,left), 205 up to right-1, 185 at (row,right).
void drawRowDivider(Console& console, int row, int left, int right);

// 203 at (top,column), 186 on the rows between, 202 at (bottom,column).
void drawColumnDivider(Console& console, int column, int top, int bottom);

}  // namespace cardminder
