// Pieces several screens share: the dividers of their boxes and the idle wait for one
// key that keeps a clock running while nothing is typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace cardminder {

enum class DividerLine { Double, Single };

// A divider across a double frame on `row`: its junctions replace the frame's sides at
// columns `left` and `right`, and the line runs between them.
void drawDivider(Console& console, int row, int left, int right, DividerLine line = DividerLine::Double);

// A divider down a double frame at `column`: 203 on the top edge, 186 between, 202 on the
// bottom edge.
void drawColumnDivider(Console& console, int column, int top, int bottom);

// The confirmation box of the End and the Load on a cleared screen: the box from (2,34)
// to (4,49) and `question` ("QUIT (Y/N)") at (3,36), the cursor after it.
void drawConfirmationBox(Console& console, std::string_view question);

// The answer to a (Y/N) question: "Y" or "y" is yes, anything else no.
constexpr bool isYes(std::string_view answer) { return answer == "Y" || answer == "y"; }

// The function a number answer to a menu selects: an answer from `lowest` to `highest`,
// judged before rounding, gives its nearest whole number; any other selects nothing.
std::optional<int> menuChoice(float answer, float lowest, int highest);

// Polls until a key comes and gives it (1 or 2 characters, as pollKey does). While none
// is waiting, `whileIdle` runs (a clock redrawn, say) and the program rests until the next
// key or the next moment the clock can change, so waiting costs no processor time.
std::string idleUntilKey(Console& console, const std::function<void()>& whileIdle = {});

}  // namespace cardminder
