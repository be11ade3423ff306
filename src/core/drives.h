// The drives A to D as the card-file layer sees them: read a whole file, or replace one's
// contents in one step. Each failure ends the program with the matching file message.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

// One file on one drive. The name has already passed the file-name check (a valid 8.3
// name without path separators); the drive letter is a capital A to Z.
struct DriveFile {
  char drive = 'A';
  std::string name;
};

// The drives there are, by letter.
inline constexpr std::string_view DriveLetters = "ABCD";
constexpr bool isDriveLetter(char c) { return DriveLetters.find(c) != std::string_view::npos; }

// The capital of a small ASCII letter; every other byte as it is.
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Drives match file names without regard to letter case (ASCII letters only).
constexpr bool sameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// Held while other programs on the same data folder must keep out of a drive's shared
// files (its catalog, the delete's temporary card file); released when destroyed.
class DriveLock {
 public:
  virtual ~DriveLock() = default;
};

class Drives {
 public:
  virtual ~Drives() = default;

  // The whole contents of the file, or no value when the drive holds no file of that
  // name (names match without regard to letter case; of several spellings, the one given
  // is used, else the first in byte order). A drive that is not there, or any other
  // failure, ends the program through fatalError.
  virtual std::optional<std::string> readFile(const DriveFile& file) = 0;

  // Makes the file hold exactly `contents`: either the whole new contents are there
  // afterwards or the old file is left as it was. An existing file keeps its spelling;
  // a new one takes the spelling given. Failures end the program through fatalError.
  virtual void replaceFile(const DriveFile& file, std::string_view contents) = 0;

  // replaceFile that keeps what the file held before as `backup` (one generation). When it
  // fails, the file and the old backup are left as they were.
  virtual void replaceFileKeepingBackup(const DriveFile& file, const DriveFile& backup, std::string_view contents) {
    const std::optional<std::string> old = readFile(file);
    if (old) replaceFile(backup, *old);
    replaceFile(file, contents);
  }

  // Keeps other programs out of the drive's shared files until the lock is destroyed. A
  // program may lock a drive again while it holds it. Drives no other program can reach
  // need no lock.
  virtual std::unique_ptr<DriveLock> lock(char drive) {
    (void)drive;
    return nullptr;
  }

  // A file that belongs to no drive (the temporary card file of a delete made before any
  // drive was chosen): `contents` are written to a private temporary file of the host,
  // read back from it, and the file is removed. Gives what was read back. Failures end the
  // program through fatalError.
  virtual std::string passThroughPrivateFile(std::string_view contents) = 0;
};

}  // namespace cardminder
