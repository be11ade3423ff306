// The skeleton of a command: its one catch, its card-file argument and catalog lookup,
// and its counts.
#include "app/commands/command_run.h"

#include "app/commands/command_output.h"
#include "core/card_file.h"
#include "core/file_name.h"
#include "core/program_end.h"

namespace cardminder {

// Runs a command's body, turning a ProgramEnd into one line on the error stream and status 1, and
// holds the lookups commands share. cardFileOnADrive checks a typed argument, and catalogName then
// looks its result up in the drive's catalog. Both give no value for a name they do not accept,
// leaving the caller to report it.
int runCommandBody(std::string_view command, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const ProgramEnd& end) {
    return fail(err, command, faultInBrief(end));
  }
}

std::string counted(int count, std::string_view one, std::string_view many) {
  // Zero takes the plural: "0 cards", "1 card", "2 cards".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string cardCount(int count) { return counted(count, "card", "cards"); }

std::optional<DriveCardFile> cardFileOnADrive(std::string_view text) {
  std::optional<DriveCardFile> named = driveCardFile(text);
  // driveCardFile splits the text without checking the name, so that is done here.
  if (!named || !isCardFileName(named->name)) return std::nullopt;
  return named;
}

std::optional<std::string> catalogName(Drives& drives, const DriveCardFile& file, std::string& whyNot) {
  const FaultLead step("reading the catalog of drive " + std::string(1, file.drive));
  std::optional<std::string> listed = listedCardFile(drives, catalogPath(file.drive), file.name);
  // The whole list is read only for the message; whyNot stays untouched when the name is found.
  if (!listed) whyNot = notListed(file.drive, file.name, listedCardFiles(drives, file.drive));
  return listed;
}

std::optional<std::string> notAFolder(VcardFolder& folder, std::string_view shown) {
  if (!folder.notAFolder()) return std::nullopt;
  return std::string(shown) + " is not a folder";
}

}  // namespace cardminder
