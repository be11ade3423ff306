// The host interface of the drives A to D: a file named on a drive, its stamp, and the
// Drives primitives that read, make, replace, remove and lock drive files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/letter_case.h"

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

// Drives match file names without regard to letter case (ASCII letters only).
constexpr bool sameFileName(std::string_view a, std::string_view b) { return sameIgnoringCase(a, b); }

// What a file held when this program read it: enough to tell, later, that another program
// has written it since (a new file under the name, a touched one, or other bytes).
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t device = 0;  // device and inode: the file's identity on the host (0 where none)
  std::uint64_t inode = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch (0 where none)
  std::uint64_t digest = 0;   // of the bytes
  bool operator==(const FileStamp&) const = default;
};

// A 64-bit FNV-1a digest of the bytes.
constexpr std::uint64_t bytesDigest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

struct StampedFile {
  std::string contents;
  FileStamp stamp;
};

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

  // readFile with the stamp of what was read. Drives that know no more of a file than its
  // bytes stamp it by its size and digest.
  virtual std::optional<StampedFile> readStampedFile(const DriveFile& file) {
    std::optional<std::string> bytes = readFile(file);
    if (!bytes) return std::nullopt;
    const FileStamp stamp{bytes->size(), 0, 0, 0, bytesDigest(*bytes)};
    return StampedFile{std::move(*bytes), stamp};
  }

  // readFile of a file this program is about to write a changed copy of (the catalog it
  // appends to): it must be a file of its own on the drive, so a link there, or anything
  // but a plain file, ends the program instead of being read.
  virtual std::optional<std::string> readFileToChange(const DriveFile& file) { return readFile(file); }

  // Makes a new file holding `contents`, unless the drive has a file of that name (in any
  // letter case): then nothing is written and the answer is false. The check and the
  // making are one step, so of two programs making one new name only one gets it.
  virtual bool createFile(const DriveFile& file, std::string_view contents) {
    if (readFile(file)) return false;
    replaceFile(file, contents);
    return true;
  }

  // Removes the file (a card file whose catalog line could not be written). A file that
  // is not there is no failure; any other failure ends the program.
  virtual void removeFile(const DriveFile& file) = 0;

  // Makes the files written on the drive so far last across a crash of the host (where the
  // drive defers that to the end of a step). Failures end the program.
  virtual void settle(char drive) { (void)drive; }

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
