// Which curses colour pair shows which of the display's colour combinations. Pair 0 is
// the pair curses goes back to after every update, so it carries the console's current
// colours: redrawing a clock digit in them then sends the digit alone, with no colour
// change before it and no reset after it, and the colours still go out as colours, never
// as the terminal's own default, so light and dark terminal themes alike show them right.
#pragma once

#include <vector>

namespace cardminder {

// A display colour combination: character colour 0 to 15 (0 to 7 where the terminal shows
// the bright half as bold), background 0 to 7.
struct CellColours {
  int foreground = 7;
  int background = 0;
  bool operator==(const CellColours&) const = default;
};

class ColourPairs {
 public:
  // `foregrounds`: 16 where the terminal has the bright colours, else 8.
  explicit ColourPairs(int foregrounds) : foregrounds_(foregrounds) {}

  // Pairs 0 to count()-1 show cells: one for every combination.
  int count() const { return foregrounds_ * 8; }
  int pairOf(CellColours colours) const;
  CellColours coloursOf(int pair) const;

  CellColours pen() const { return pen_; }
  // Makes `pen` the colours of pair 0. Gives the other pairs whose colours change with it
  // (at most two; pair 0 itself always changes when the pen does).
  std::vector<int> setPen(CellColours pen);

 private:
  // Light grey on black, the console's colours at start, has pair 0 while it is the pen
  // and swaps pairs with the pen otherwise; every other combination keeps a pair of its own.
  int numberOf(CellColours colours) const;
  int slotOf(CellColours colours) const;

  int foregrounds_;
  CellColours pen_{};
};

}  // namespace cardminder
