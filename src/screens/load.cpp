// The Load screen: the file question below the listing, the lookup in the catalog, and
// the not-found prompt that lists the catalog again.
#include "screens/load.h"

#include "core/card_file.h"
#include "screens/drive_question.h"
#include "screens/host_fault.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

// Asked, in the End's box, before a Load would drop cards changed since the last Load or
// Save: only Y goes on to the drive question.
bool dropChangedCards(Console& console) {
  constexpr std::string_view Question = "LOAD (Y/N)";
  drawConfirmationBox(console, Question);
  console.printAt(15, 11, {"Cards changed since the last Load or Save will be lost"}, Ending::LineEnd);
  console.printAt(18, 14, {"Just hitting <ENTER> will return you to the Main Menu"}, Ending::Stay);
  console.moveTo(3, 36 + static_cast<int>(Question.size()));
  return isYes(console.readText(""));
}

}  // namespace

Step loadCardFile(Program& program) {
  Console& console = program.console;
  if (program.cardsChanged && !dropChangedCards(console)) return Step::MainMenu;
  if (!askDataDrive(program, LoadHeading)) return Step::MainMenu;
  for (;;) {
    console.moveTo(24, 25);
    const std::string name = console.readText("Which file to Load ");
    if (name.empty()) return Step::MainMenu;
    console.present();  // up while the catalog and the card file are read
    if (catalogLists(program.drives, dataDrivePath(program.app, CatalogName), name)) {
      // Read into a store of its own: a file that fails leaves the cards in memory and the
      // work file's name as they were.
      CardStore loaded = program.store;
      const CardFileRead read =
          readCardFile(program.drives, loaded, dataDrivePath(program.app, name + std::string(CardFileExtension)));
      program.store = std::move(loaded);
      program.app.workFileName = name;
      program.knownCardFile = Program::KnownCardFile{*program.app.dataDrive, name, read.stamp, read.shortfall.empty(),
                                                     program.store.cards()};
      program.cardsChanged = false;  // what is in memory is a card file on the disk again
      if (!read.shortfall.empty()) {
        showNotice(console,
                   std::to_string(read.cards) + (read.cards == 1 ? " card" : " cards") + " read: " + read.shortfall);
      }
      console.clearScreen();
      return Step::MainMenu;
    }
    waitForEnter(console, 24, 12, "File Not Found.  Check Spelling.  Hit <ENTER> to continue");
    console.clearScreen();
    showCatalog(program, LoadHeading);  // DataDrive already holds a capital, so it accepts
  }
}

}  // namespace cardminder
