// The 8.3 name rules and the path split shared by the card-file operations and Save.
#include "core/file_name.h"

#include <algorithm>

#include "core/program_end.h"

namespace cardminder {
namespace {

bool isNamePart(std::string_view part, std::size_t maxLength) {
  return !part.empty() && part.size() <= maxLength && std::all_of(part.begin(), part.end(), isFileNameCharacter);
}

// A name such as "AB.C.REC": the card-file name held a point followed by one or two
// characters, which the file system reads as a short extension with more after it.
bool hasShortInnerExtension(std::string_view name) {
  const std::size_t first = name.find('.');
  if (first == std::string_view::npos) return false;
  const std::size_t second = name.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  const std::size_t length = second - first - 1;
  return length == 1 || length == 2;
}

}  // namespace

bool isFileNameCharacter(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return FileNameSymbols.find(c) != std::string_view::npos;
}

bool isCardFileName(std::string_view name) { return isNamePart(name, MaxBaseNameLength); }

bool isValidFileName(std::string_view name) {
  const std::size_t point = name.find('.');
  if (point == std::string_view::npos) return isNamePart(name, MaxBaseNameLength);
  return isNamePart(name.substr(0, point), MaxBaseNameLength) &&
         isNamePart(name.substr(point + 1), MaxExtensionLength);
}

DriveFile parseDrivePath(std::string_view path) {
  const std::size_t colon = path.find(':');
  if (colon == std::string_view::npos) fatalError("Bad file name");
  const std::string_view drive = path.substr(0, colon);
  const std::string_view name = path.substr(colon + 1);
  if (drive.empty()) fatalError("Bad file number");
  const char letter = drive.front();
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (drive.size() != 1 || !isLetter) fatalError("Bad file name");
  if (hasShortInnerExtension(name)) fatalError("Bad file number");
  if (!isValidFileName(name)) fatalError("Bad file name");
  return DriveFile{upperAscii(letter), std::string(name)};
}

}  // namespace cardminder
