// The colour pairs of the display's combinations, with the pen on pair 0.
#include "platform/colour_pairs.h"

namespace cardminder {
namespace {

constexpr CellColours StartColours{7, 0};

}  // namespace

// The combinations numbered background by background, with the start colours moved to 0
// (the numbering is a power of two wide, so flipping the bits of the start colours' number
// swaps it with 0 and keeps every number in range).
int ColourPairs::numberOf(CellColours colours) const { return colours.background * foregrounds_ + colours.foreground; }

int ColourPairs::slotOf(CellColours colours) const { return numberOf(colours) ^ numberOf(StartColours); }

int ColourPairs::pairOf(CellColours colours) const {
  if (colours == pen_) return 0;
  const int slot = slotOf(colours);
  return slot == 0 ? slotOf(pen_) : slot;
}

CellColours ColourPairs::coloursOf(int pair) const {
  if (pair == 0) return pen_;
  if (pair == slotOf(pen_)) return StartColours;
  const int number = pair ^ numberOf(StartColours);
  return CellColours{number % foregrounds_, number / foregrounds_};
}

std::vector<int> ColourPairs::setPen(CellColours pen) {
  std::vector<int> changed;
  if (pen == pen_) return changed;
  if (pen_ != StartColours) changed.push_back(slotOf(pen_));
  if (pen != StartColours) changed.push_back(slotOf(pen));
  pen_ = pen;
  return changed;
}

}  // namespace cardminder
