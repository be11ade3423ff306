// The rows of the screen a window shows, and the notice for a window too small.
#include "platform/window_view.h"

namespace cardminder {
namespace {

bool rowHoldsNoCharacter(const Screen& screen, int row) {
  for (int column = 1; column <= ScreenColumns; ++column) {
    const std::uint8_t ch = screen.at(row, column).ch;
    if (ch != ' ' && ch != 0 && ch != 255) return false;  // 0 and 255 show as blanks too
  }
  return true;
}

}  // namespace

std::optional<WindowView> windowView(int windowRows, int windowColumns, const Screen& screen, bool cursorShown) {
  if (windowRows < SmallestWindowRows || windowColumns < SmallestWindowColumns) return std::nullopt;
  if (windowRows >= ScreenRows) return WindowView{1, ScreenRows};
  const bool cursorLow = screen.row() >= ScreenRows;
  const bool cursorTop = cursorShown && screen.row() <= 1;
  const bool lowerRows = cursorLow || (!cursorTop && rowHoldsNoCharacter(screen, 1));
  return WindowView{lowerRows ? 2 : 1, SmallestWindowRows};
}

std::string windowTooSmallNotice(int windowRows, int windowColumns) {
  return "Make this window at least " + std::to_string(SmallestWindowColumns) + " x " +
         std::to_string(SmallestWindowRows) + " (now " + std::to_string(windowColumns) + " x " +
         std::to_string(windowRows) + ")";
}

}  // namespace cardminder
