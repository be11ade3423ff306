// The row of a prompt asked in place, kept and put back before each asking.
#include "console/prompt_row.h"

namespace cardminder {

PromptRow::PromptRow(Console& console, Position at, int last) : console_(console), at_(at), last_(last) {
  for (int column = 1; column <= ScreenColumns; ++column) {
    row_[static_cast<std::size_t>(column - 1)] = console_.screen().at(at_.row, column);
  }
}

void PromptRow::ask() {
  // The first asking finds the row as the screen drew it.
  if (!asked_) {
    asked_ = true;
    console_.moveTo(at_);
    return;
  }
  Screen& screen = console_.screen();
  for (int column = 1; column <= ScreenColumns; ++column) {
    screen.at(at_.row, column) = row_[static_cast<std::size_t>(column - 1)];
  }
  // Drawn into the cells straight, so the cursor and the row's scrolling are untouched.
  for (int column = at_.column; column <= last_; ++column) {
    screen.at(at_.row, column) = Cell{static_cast<std::uint8_t>(' '), screen.attr()};
  }
  console_.moveTo(at_);
}

}  // namespace cardminder
