// Drive-and-name arguments of the export and import commands.
#include "app/card_file_argument.h"

#include "core/card_file.h"
#include "core/drives.h"

namespace cardminder {

std::optional<DriveCardFile> driveCardFile(std::string_view text) {
  // The size test comes first because text[1] is read next; a slash anywhere makes the text a
  // path, so "B:a/b" gives no value.
  if (text.size() < 2 || text[1] != ':' || text.find('/') != std::string_view::npos) return std::nullopt;
  const char drive = upperAscii(text[0]);
  if (!isDriveLetter(drive)) return std::nullopt;
  std::string_view name = text.substr(2);
  // Strictly longer, so a name that is the extension alone stays whole: "B:.REC" keeps ".REC",
  // while "b:leads.rec" gives drive B and "leads".
  if (name.size() > CardFileExtension.size() &&
      sameFileName(name.substr(name.size() - CardFileExtension.size()), CardFileExtension)) {
    name.remove_suffix(CardFileExtension.size());
  }
  return DriveCardFile{drive, std::string(name)};
}

std::string catalogPath(char drive) { return std::string(1, drive) + ":" + std::string(CatalogName); }

std::string cardFilePath(char drive, std::string_view name) {
  return std::string(1, drive) + ":" + std::string(name) + std::string(CardFileExtension);
}

}  // namespace cardminder
