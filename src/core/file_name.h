// File names on the drives: the characters an 8.3 name may hold, the check Save makes on a
// card-file name, and drive paths "B:NAME.REC": split into drive and name, and made from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/drives.h"
#include "core/program_end.h"

namespace cardminder {

inline constexpr std::size_t MaxBaseNameLength = 8;
inline constexpr std::size_t MaxExtensionLength = 3;

// The symbols a name part may hold beside letters and digits.
inline constexpr std::string_view FileNameSymbols = "!#$%&'()-@^_`{}~";

// Letters, digits and the file-name symbols: what a name part may hold.
bool isFileNameCharacter(char c);

// True when `name` (as typed at Save) gives a usable card file `name`.REC: 1 to 8
// file-name characters, so no blank, comma, quote, point, colon or slash.
bool isCardFileName(std::string_view name);

// True for a valid 8.3 name: 1 to 8 file-name characters, then optionally a point and 1
// to 3 more.
bool isValidFileName(std::string_view name);

// The drive and file name of a path "X:NAME.EXT". A path that cannot name a file never
// reaches a drive: nothing before the colon, or a name with a point followed by only one
// or two characters before its extension, is "Bad file number"; any other unusable drive
// part or name is "Bad file name". Both end the program through fatalError.
DriveFile parseDrivePath(std::string_view path);
// The fault parseDrivePath ends with for `path`, or none for a path that names a file.
std::optional<FaultWords> drivePathRefusal(std::string_view path);

// "B:NAME.REC": the one way the program writes a file on a drive, for the file operations,
// the screens and every message. The drive is written as given (the screens pass the
// agent's answer, which parseDrivePath checks when the path is used).
std::string drivePath(std::string_view drive, std::string_view fileName);
inline std::string drivePath(char drive, std::string_view fileName) {
  return drivePath(std::string_view(&drive, 1), fileName);
}
inline std::string drivePath(const DriveFile& file) { return drivePath(file.drive, file.name); }

}  // namespace cardminder
