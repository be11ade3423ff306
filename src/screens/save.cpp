// The Save screen: the name question with its refusals, the overwrite question (for a
// listed name in any letter case), the card file written and then, for a new name, the
// catalog line added.
#include "screens/save.h"

#include <optional>
#include <string>

#include "core/card_file.h"
#include "screens/drive_question.h"
#include "core/file_name.h"

namespace cardminder {
namespace {

struct Refusal {
  int column;
  std::string_view text;
};

// Why a typed name cannot be saved under, if it cannot.
std::optional<Refusal> nameRefusal(std::string_view name) {
  if (name.size() > MaxBaseNameLength) return Refusal{20, "Filename must be no longer than 8 letters"};
  if (name.empty()) return Refusal{18, "Filename must be at least 1 letter long"};
  // A name the drives cannot take would stand in the catalog without a card file.
  if (!isCardFileName(name)) return Refusal{18, "Filename may only use letters, digits, !#$%&'()-@^_`{}~"};
  return std::nullopt;
}

bool overwriteConfirmed(Console& console) {
  console.printAt(22, 25, {"Overwrite existing file (Y/N) "}, Ending::Stay);
  const std::string answer = console.readText("");
  return answer == "y" || answer == "Y";
}

void blankMessageLines(Console& console) {
  console.printAt(22, 18, {std::string(57, ' ')}, Ending::LineEnd);
  console.printAt(21, 43, {std::string(35, ' ')}, Ending::LineEnd);
  console.printAt(23, 28, {std::string(30, ' ')}, Ending::LineEnd);
}

}  // namespace

void askSaveName(Program& program) {
  Console& console = program.console;
  const std::string catalog = drivePath(program.app, CatalogName);
  for (;;) {
    console.moveTo(21, 24);
    const std::string name = console.readText("Name of File to Save");
    if (const std::optional<Refusal> refusal = nameRefusal(name)) {
      console.printAt(22, refusal->column, {refusal->text}, Ending::Stay);
    } else {
      // A name listed in another letter case names the same card file, so it is asked
      // about like an exact match and saved under the listed spelling: the card file is
      // never replaced unasked, and the catalog gets no second name for one file.
      console.present();  // up while the catalog is read
      const std::optional<std::string> listed = listedCardFile(program.drives, catalog, name);
      if (!listed || overwriteConfirmed(console)) {
        const std::string& saved = listed.value_or(name);
        // The card file first: a failure then never leaves a catalog line without a file.
        console.present();  // up while the files are written
        writeCardFileKeepingBackup(program.drives, program.store, drivePath(program.app, saved + std::string(CardFileExtension)));
        if (!listed) appendCatalog(program.drives, catalog, name);
        return;
      }
    }
    waitForEnter(console, 23, 28, "Hit <ENTER> to Continue");
    blankMessageLines(console);
  }
}

Step saveCardFile(Program& program) {
  if (askDataDrive(program, SaveHeading)) {
    askSaveName(program);
    program.cardsChanged = false;  // every card in memory is on the disk now
    program.console.clearScreen();
  }
  return Step::MainMenu;
}

}  // namespace cardminder
