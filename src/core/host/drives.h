// The host interface of the drives A to D: a file named on a drive, its stamp, and the
// Drives primitives that read, make, replace, remove and lock drive files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/digest.h"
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

struct StampedFile {
  std::string contents;
  FileStamp stamp;
};

// What a read of a drive file is for. Looking: the file may be a link to a plain file
// elsewhere. Changing: the program writes a changed copy of it next (the catalog it
// appends to), so it must be a file of its own on the drive: a link there, or anything but
// a plain file, ends the program instead of being read. Contents: a look, at the
// bytes alone: nobody keeps the stamp, so the drive may leave out what costs a pass over
// them (the digest).
enum class DriveRead { Looking, Changing, Contents };

// Held while other programs on the same data folder must keep out of a drive's shared
// files (its catalog, the delete's temporary card file); released when destroyed.
class DriveLock {
 public:
  virtual ~DriveLock() = default;
  // Makes the files written on the drive so far last across a crash of the host. A drive
  // may defer that while it is locked, to once a step: settle() then does it now and says
  // a failure (it ends the program); letting go of the lock does it too, but quietly, as
  // the failure of the step is then the one to tell.
  virtual void settle() = 0;
};

// The primitives every drive gives; what is made of them (a read of the contents alone,
// a write that keeps a backup) is in core/drive_files.h. Names match without regard to
// letter case: of several spellings, the one given is used, else the first in byte order.
// A drive that is not there, or any other failure, ends the program through fatalError.
class Drives {
 public:
  virtual ~Drives() = default;

  // The whole contents of the file with the stamp of what was read, or no value when the
  // drive holds no file of that name. Drives that know no more of a file than its bytes
  // stamp it by its size and digest.
  virtual std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) = 0;

  // Makes a new file holding `contents`, unless the drive has a file of that name (in any
  // letter case): then nothing is written and the answer is false. The check and the
  // making are one step, so of two programs making one new name only one gets it.
  virtual bool create(const DriveFile& file, std::string_view contents) = 0;

  // Makes the file hold exactly `contents`: either the whole new contents are there
  // afterwards or the old file is left as it was. An existing file keeps its spelling; a
  // new one takes the spelling given. With a `backup` name (on the same drive), what the
  // file held before is kept under it (one generation), made only once the new contents
  // are safely written: when the replace fails, the file and the old backup are both left
  // as they were.
  virtual void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) = 0;

  // Removes the file (a card file whose catalog line could not be written). A file that
  // is not there is no failure.
  virtual void remove(const DriveFile& file) = 0;

  // Keeps other programs out of the drive's shared files until the lock is destroyed. A
  // program may lock a drive again while it holds it. A drive no other program can reach
  // gives a lock that keeps nobody out.
  virtual std::unique_ptr<DriveLock> lock(char drive) = 0;

  // A file that belongs to no drive (the temporary card file of a delete made before any
  // drive was chosen): `contents` are written to a private temporary file of the host,
  // read back from it, and the file is removed. Gives what was read back.
  virtual std::string passThroughPrivateFile(std::string_view contents) = 0;
};

}  // namespace cardminder
