// Asking which drive holds the data disk, refusing what names no drive, and listing the
// names in that drive's catalog.
#include "screens/drive_question.h"

#include "core/host/drives.h"
#include "core/card_file.h"
#include "core/file_name.h"

namespace cardminder {
namespace {

// One drive letter, small or capital.
bool isDriveAnswer(std::string_view answer) { return answer.size() == 1 && isDriveLetter(upperAscii(answer[0])); }

}  // namespace

std::string dataDrivePath(const AppState& app, std::string_view fileName) {
  return drivePath(app.dataDrive, fileName);
}

bool askDataDrive(Program& program, std::string_view heading) {
  Console& console = program.console;
  console.clearScreen();
  console.drawFrame(2, 1, 4, 38);
  console.printItems({}, Ending::LineEnd);
  console.moveTo(3, 3);
  program.app.dataDrive = console.readText("Which Drive has your Data Disk ");
  if (program.app.dataDrive.empty()) {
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
  std::string& drive = program.app.dataDrive;
  if (!isDriveAnswer(drive)) {
    console.printAt(17, 32, {"Invalid Drive Designation"}, Ending::Stay);
    waitForEnter(console, 19, 31, "Hit ENTER to Continue");
    return false;
  }
  drive[0] = upperAscii(drive[0]);
  console.present();  // up while the catalog is read
  readCatalog(program.drives, dataDrivePath(program.app, CatalogName), [&console](const std::string& name) {
    console.printItems({PrintItem(name).zone()}, Ending::Stay);
    return true;
  });
  return true;
}

}  // namespace cardminder
