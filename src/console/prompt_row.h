// A prompt asked again in its place after a refused answer: the rows from the prompt's
// down are put back before each asking, so the screen never shows an answer other than
// the one taken, also where a long answer ran on into the rows below.
#pragma once

#include <array>
#include <vector>

#include "console/console.h"

namespace cardminder {

class PromptRow {
 public:
  // Keeps the rows from that of `at` down as they stand; the prompt's place runs from `at`
  // to `last` on its row.
  PromptRow(Console& console, Position at, int last);
  // The cursor at the prompt; asked again, first the rows from the prompt's down as they
  // stood and the prompt's place blank: an old answer that ran past the place (over a
  // frame's side, on into the field list below) is gone, and so is what was said of it.
  void ask();

 private:
  Console& console_;
  Position at_;
  int last_;
  std::vector<std::array<Cell, ScreenColumns>> rows_;  // from the prompt's row down
  bool asked_ = false;
};

}  // namespace cardminder
