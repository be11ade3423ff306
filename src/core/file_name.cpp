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
  return isNamePart(name.substr(0, point), MaxBaseNameLength) && isNamePart(name.substr(point + 1), MaxExtensionLength);
}

std::string drivePath(std::string_view drive, std::string_view fileName) {
  std::string path(drive);
  path += ':';
  path += fileName;
  return path;
}

std::optional<FaultWords> drivePathRefusal(std::string_view path) {
  const std::size_t colon = path.find(':');
  if (colon == std::string_view::npos) return "Bad file name";
  const std::string_view drive = path.substr(0, colon);
  const std::string_view name = path.substr(colon + 1);
  if (drive.empty()) return "Bad file number";
  const char letter = drive.front();
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (drive.size() != 1 || !isLetter) return "Bad file name";
  if (hasShortInnerExtension(name)) return "Bad file number";
  if (!isValidFileName(name)) return "Bad file name";
  return std::nullopt;
}

DriveFile parseDrivePath(std::string_view path) {
  if (const std::optional<FaultWords> refusal = drivePathRefusal(path)) fatalError(*refusal);
  return DriveFile{upperAscii(path.front()), std::string(path.substr(2))};
}

}  // namespace cardminder
