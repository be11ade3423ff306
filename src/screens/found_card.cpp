// The found-card screen, its menu and choice rules, the edit of one item, and the delete
// with its question, working screen and compaction.
#include "screens/found_card.h"

#include <array>
#include <string>

#include "console/prompt_row.h"
#include "core/card_file.h"
#include "core/host/drives.h"
#include "screens/card_field_entry.h"
#include "screens/drive_question.h"
#include "screens/screen_parts.h"
#include "screens/search.h"

namespace cardminder {
namespace {

constexpr std::string_view ReplacementPrompt = "ENTER REPLACEMENT INFORMATION:";

// The delete's round trip of the store through the temporary card file.
void compactThroughFile(Program& program);

}  // namespace

Step showFoundCard(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(5, 40, 15, 65);
  drawDivider(console, 12, 40, 65);
  // The card comes after the box, so a long field runs over it.
  const ProspectCard& card = program.store.card(program.search.foundSlot);
  console.moveTo(2, 1);
  for (std::size_t k = 0; k < card.fields.size(); ++k)
    console.printItems({FieldLabels[k], card.fields[k]}, Ending::LineEnd);
  return Step::FoundCardMenu;
}

Step foundCardMenu(Program& program) {
  Console& console = program.console;
  program.search.nextScanSlot = program.search.foundSlot + 1;
  static constexpr std::array<std::string_view, 6> MenuLines = {
      "F1 - CONTINUE SEARCH", "F2 - DIFFERENT SEARCH",    "F3 - EDIT RECORD",
      "F4 - DELETE RECORD",   "F5 - RETURN TO MAIN MENU", "F6 - PRINT OUT RECORD",
  };
  for (std::size_t i = 0; i < MenuLines.size(); ++i)
    console.printAt(6 + static_cast<int>(i), 41, {MenuLines[i]}, Ending::LineEnd);
  PromptRow prompt(console, {14, 41}, 63);  // inside the menu box's right side
  for (;;) {
    console.printAt(13, 41, {"Use keys F1 through F6"}, Ending::LineEnd);
    prompt.ask();
    const std::optional<int> choice = menuChoice(console.readNumber("to select Function"), 0.5F, 6);
    if (!choice) continue;
    switch (*choice) {
      case 1: return scanForMatch(program);
      case 2: return Step::SearchScreen;
      case 3: return editItem(program);
      case 4:
        if (deleteCard(program)) return Step::SearchScreen;
        continue;
      case 5: return Step::MainMenuKeys1;
      default: return Step::PrintOneCard;
    }
  }
}

Step editItem(Program& program) {
  Console& console = program.console;
  std::optional<CardField> item;
  PromptRow prompt(console, {20, 11}, ScreenColumns);
  while (!item) {
    prompt.ask();
    item = selectedItem(console.readNumber("WHICH ITEM # DO YOU WISH TO EDIT "));
  }
  // A NAME edited to nothing is refused: the card file has no place for a card without one.
  const std::optional<NameRules> name =
      *item == CardField::Name ? std::optional<NameRules>(NameRules{{23, 11}, EmptyName::Refused}) : std::nullopt;
  program.store.card(program.search.foundSlot)[*item] = readCardField(console, {22, 11}, ReplacementPrompt, name);
  program.cardsChanged = true;
  return Step::FoundCardScreen;
}

bool deleteCard(Program& program) {
  Console& console = program.console;
  console.moveTo(21, 10);
  const std::string answer = console.readText("Do you really want to DELETE this (Y/N)");
  if (!isYes(answer)) {
    console.blankAt(21, 10, 44, Ending::LineEnd);
    console.blankAt(14, 61, 3, Ending::LineEnd);
    return false;
  }
  console.clearScreen();
  console.printAt(11, 30, {"S O R T I N G   F I L E"}, Ending::LineEnd);
  console.drawFrame(10, 28, 12, 54);
  console.printAt(15, 28, {"This may take a few moments"}, Ending::LineEnd);
  program.store.card(program.search.foundSlot) = ProspectCard{};
  program.cardsChanged = true;
  compactStore(program);
  waitForEnter(console, 25, 28, "Hit ENTER to Continue ");
  return true;
}

void compactStore(Program& program) {
  program.console.present();  // the working screen stays up while the file is written and read
  try {
    const FaultLead lead("Card deleted; the temporary card file could not be written");
    compactThroughFile(program);
  } catch (const ProgramEnd& fault) {
    if (!fault.isHostFault()) throw;
    // The card is deleted all the same: the gap closes in memory, the cards behind it
    // taking the slots the file's round trip would have given them.
    readCardFileBytes(program.store, cardFileBytes(program.store));
    throw;
  }
}

namespace {

void compactThroughFile(Program& program) {
  if (program.app.dataDrive) {
    const std::string path = dataDrivePath(program.app, TemporaryCardFileName);
    // Another program on the same data folder must not read this temporary file back
    // between the write and the read, nor write its own over it.
    const std::unique_ptr<DriveLock> lock = program.drives.lock(*program.app.dataDrive);
    writeCardFile(program.drives, program.store, path);
    readCardFile(program.drives, program.store, path);
    return;
  }
  // No drive chosen yet, or a refused drive answer: the path would name no file, and the
  // card is already emptied, so the compaction goes through a file of the host instead.
  const std::string bytes = program.drives.passThroughPrivateFile(cardFileBytes(program.store));
  readCardFileBytes(program.store, bytes);
}

}  // namespace

}  // namespace cardminder
