// The rows of a prompt asked in place, kept and put back before each asking.
#include "console/prompt_row.h"

namespace cardminder {

PromptRow::PromptRow(Console& console, Position at, int last) : console_(console), at_(at), last_(last) {
  for (int row = at_.row; row <= ScreenRows; ++row) {
    std::array<Cell, ScreenColumns>& kept = rows_.emplace_back();
    for (int column = 1; column <= ScreenColumns; ++column) {
      kept[static_cast<std::size_t>(column - 1)] = console_.screen().at(row, column);
    }
  }
}

void PromptRow::ask() {
  // The first asking finds the rows as the screen drew them.
  if (!asked_) {
    asked_ = true;
    console_.moveTo(at_);
    return;
  }
  Screen& screen = console_.screen();
  // Nothing else is drawn below the prompt while it is asked: all of that is the old
  // answers, their wrapped tails and the refusals said of them.
  for (int row = at_.row; row <= ScreenRows; ++row) {
    const std::array<Cell, ScreenColumns>& kept = rows_[static_cast<std::size_t>(row - at_.row)];
    for (int column = 1; column <= ScreenColumns; ++column) {
      screen.at(row, column) = kept[static_cast<std::size_t>(column - 1)];
    }
  }
  // Drawn into the cells straight, so the cursor and the row's scrolling are untouched.
  for (int column = at_.column; column <= last_; ++column) {
    screen.at(at_.row, column) = Cell{static_cast<std::uint8_t>(' '), screen.attr()};
  }
  console_.moveTo(at_);
}

}  // namespace cardminder
