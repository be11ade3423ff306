// Card files named on the command line ("B:LEADS" to a drive and a name), the card files a
// drive's catalog lists, the words that refuse a name not listed or not a card file.
#include "app/commands/card_file_argument.h"

#include <algorithm>
#include <set>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/file_name.h"
#include "core/host/drives.h"
#include "exchange/visible_text.h"

namespace cardminder {

std::optional<DriveCardFile> driveCardFile(std::string_view text) {
  if (text.size() < 2 || text[1] != ':' || text.find('/') != std::string_view::npos) return std::nullopt;
  const char drive = upperAscii(text[0]);
  // The letter is already a capital here, so "b:" passes as B, while "E:" gives no value.
  if (!isDriveLetter(drive)) return std::nullopt;
  std::string_view name = text.substr(2);
  if (name.size() > CardFileExtension.size() &&
      sameFileName(name.substr(name.size() - CardFileExtension.size()), CardFileExtension)) {
    name.remove_suffix(CardFileExtension.size());
  }
  // The name may be empty or malformed: "B:" gives drive B and an empty name, which walkCards
  // takes as the whole drive. A caller that needs one card file must test isCardFileName itself.
  return DriveCardFile{drive, std::string(name)};
}

std::vector<std::string> listedCardFiles(Drives& drives, char drive) {
  std::vector<std::string> names;
  std::set<std::string> capitals;  // the names listed so far, in capitals: a second spelling is the same file
  readCatalog(drives, catalogPath(drive), [&](const std::string& item) {
    if (isCardFileName(item) && capitals.insert(upperAsciiText(item)).second) names.push_back(item);
    return true;
  });
  return names;
}

std::string notListed(char drive, std::string_view name, const std::vector<std::string>& listed) {
  const std::string letter(1, drive);
  std::string names;
  // The first name brings its own blank and later ones a comma, so names still empty after the
  // loop means that the catalog lists no card file.
  for (const std::string& each : listed) names += (names.empty() ? " " : ", ") + drivePath(drive, cp437ToUtf8(each));
  return "the catalog of drive " + letter + " does not list " + std::string(name) +
         (names.empty() ? "; it lists no card file" : "; it lists" + names);
}

std::string cardFileNameRule() { return "1 to 8 letters, digits or " + std::string(FileNameSymbols); }

std::string notACardFileOnADrive(std::string_view text) {
  return visibleText(text, EchoedPathWidth) +
         " is not a card file on a drive: it takes a drive A to D, a colon and a name of " + cardFileNameRule() +
         " (B:LEADS)";
}

// The capitals keep the identity the same if the catalog's spelling changes from leads to LEADS.
std::string cardFileIdentity(char drive, std::string_view name) { return upperAsciiText(drivePath(drive, name)); }

}  // namespace cardminder
