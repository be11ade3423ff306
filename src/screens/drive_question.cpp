// Asking which drive holds the data disk, refusing what names no drive, and listing the
// names in that drive's catalog.
#include "screens/drive_question.h"

#include "core/card_file.h"
#include "core/file_name.h"
#include "core/host/drives.h"

namespace cardminder {
namespace {

// One drive letter, small or capital.
bool isDriveAnswer(std::string_view answer) { return answer.size() == 1 && isDriveLetter(upperAscii(answer[0])); }

}  // namespace

std::string dataDrivePath(const AppState& app, std::string_view fileName) {
  // Without a drive the path has nothing before the colon, which the file layer refuses.
  return app.dataDrive ? drivePath(*app.dataDrive, fileName) : drivePath(std::string_view(), fileName);
}

bool askDataDrive(Program& program, std::string_view heading) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(2, 1, 4, 38);
  console.printItems({}, Ending::LineEnd);
  console.moveTo(3, 3);
  const std::string answer = console.readText("Which Drive has your Data Disk ");
  // Kept at once, checked or not: an answer that names no drive leaves no drive chosen.
  program.app.dataDrive = isDriveAnswer(answer) ? std::optional<char>(upperAscii(answer[0])) : std::nullopt;
  if (answer.empty()) {
    console.printAt(15, 20, {"You must Specify which drive to use"}, Ending::LineEnd);
    waitForEnter(console, 17, 25, "Hit <ENTER> to continue ");
    return false;
  }
  return showCatalog(program, heading);
}

bool showCatalog(Program& program, std::string_view heading) {
  Console& console = program.console;
  console.printAt(6, 1, {heading}, Ending::LineEnd);
  console.moveTo(8, 1);
  if (!program.app.dataDrive) {
    console.printAt(17, 32, {"Invalid Drive Designation"}, Ending::Stay);
    waitForEnter(console, 19, 31, "Hit ENTER to Continue");
    return false;
  }
  console.present();  // up while the catalog is read
  readCatalog(program.drives, dataDrivePath(program.app, CatalogName), [&console](const std::string& name) {
    console.printItems({PrintItem(name).zone()}, Ending::Stay);
    return true;
  });
  return true;
}

}  // namespace cardminder
