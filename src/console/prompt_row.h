// A prompt asked again in its place after a refused answer: its row is put back before
// each asking, so the screen never shows an answer other than the one taken.
#pragma once

#include <array>

#include "console/console.h"

namespace cardminder {

class PromptRow {
 public:
  // Keeps the row of `at` as it stands; the prompt's place runs from `at` to `last`.
  PromptRow(Console& console, Position at, int last);
  // The cursor at the prompt; asked again, first the row as it stood and the prompt's place
  // blank: an old answer that ran past the place (over a frame's side) is gone as well.
  void ask();

 private:
  Console& console_;
  Position at_;
  int last_;
  std::array<Cell, ScreenColumns> row_{};
  bool asked_ = false;
};

}  // namespace cardminder
