// The search screen with its field list and instruction box, the key column, the scan and
// the no-match screen.
#include "screens/search.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/prompt_row.h"

namespace cardminder {

// With 16 fields, 16.4 selects field 16, while 16.5 is refused because it would round to 17.
std::optional<CardField> selectedItem(float answer) {
  // Compared before rounding: an answer such as 40000 is simply out of range, and rounding
  // it would overflow.
  if (answer >= 0.5f && answer < FieldCount + 0.5f) return static_cast<CardField>(roundToWhole(answer));
  return std::nullopt;
}

// The test for an empty key comes first because find reports an empty text at position 0 even in
// an empty key, which would then match.
bool keyMatches(std::string_view key, std::string_view searchText) {
  return !key.empty() && key.find(searchText) != std::string_view::npos;
}

std::optional<CardField> buildSearchKeys(Program& program) {
  Console& console = program.console;
  console.drawFrame(4, 1, 21, 20);
  console.drawFrame(9, 35, 11, 74);
  // Item numbers start at 1 and the labels at index 0: item 1 lands on row 5 and item 16 on row
  // 20, the last row inside the frame.
  for (int k = 1; k <= FieldCount; ++k)
    console.printAt(k + 4, 2, {FieldLabels[static_cast<std::size_t>(k - 1)]}, Ending::LineEnd);
  std::optional<CardField> field;
  PromptRow prompt(console, {10, 37}, 73);  // inside the box's right side
  while (!field) {
    prompt.ask();
    const float answer = console.readNumber("Which item number to search on ");
    // Only an exact 0 leaves, before any key is changed; 0.3 selects no field either, but is asked
    // again.
    if (answer == 0) return std::nullopt;
    field = selectedItem(answer);
  }
  CardStore& store = program.store;
  // The slot numbered recordCount is included, and LastSlot caps the loop so that a full store is
  // not read past its end.
  for (int i = 0; i <= std::min(store.recordCount(), LastSlot); ++i) {
    CardSlot& slot = store.slot(i);
    slot.searchKey = slot.card[*field];
  }
  return field;
}

Step searchScreen(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(2, 34, 4, 47);
  console.printAt(3, 38, {"SEARCH"}, Ending::LineEnd);
  // The keys are built before the text is asked for. Leaving here keeps the previous search text
  // and scan position.
  if (!buildSearchKeys(program)) return Step::MainMenu;

  console.drawFrame(13, 29, 24, 74);
  static constexpr std::array<std::string_view, 5> Instructions = {
      "Enter the item you wish to find.  You must", "be as exact as possible.  If you are",
      "looking for the name `Mike', you can't",     "spell it `MIKE'.  The computer will look",
      "for the EXACT spelling you give it.",
  };
  for (std::size_t i = 0; i < Instructions.size(); ++i) {
    const bool last = i + 1 == Instructions.size();
    console.printAt(14 + static_cast<int>(i), 31, {Instructions[i]}, last ? Ending::LineEnd : Ending::Stay);
  }
  console.printAt(20, 31, {"Type in the text you wish to search for:"}, Ending::Stay);
  console.moveTo(22, 31);
  program.search.searchText = console.readLine("");

  console.clearScreen();
  // A new search must start at slot 0; otherwise the scan would begin wherever nextScanSlot was
  // left and could pass over earlier matches.
  program.search.nextScanSlot = 0;
  return scanForMatch(program);
}

// Stops at the first match and leaves nextScanSlot as it was, so a caller that wants the following
// match must move it past foundSlot first. With no match, foundSlot keeps its old value.
Step scanForMatch(Program& program) {
  const CardStore& store = program.store;
  SearchState& search = program.search;
  const int last = std::min(store.recordCount(), LastSlot);
  for (int s = std::max(0, search.nextScanSlot); s <= last; ++s) {
    const CardSlot& slot = store.slot(s);
    // The end-marker slot is never a card, whatever its key holds.
    if (slot.card.isEndMarker()) continue;
    if (keyMatches(slot.searchKey, search.searchText)) {
      search.foundSlot = s;
      return Step::FoundCardScreen;
    }
  }
  return Step::NoMatchScreen;
}

// Going back to the search screen asks for both the item number and the text again, and rebuilds
// the keys.
Step noMatchScreen(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(8, 13, 10, 65);
  console.printAt(9, 15, {"NO RECORDS FOUND WITH THIS SPELLING - TRY ANOTHER"}, Ending::LineEnd);
  waitForEnter(console, 23, 25, "HIT THE <---' KEY TO CONTINUE");
  return Step::SearchScreen;
}

}  // namespace cardminder
