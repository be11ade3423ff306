// The host interface of a vCard folder: the one folder of vCard files that sync and the vdir
// export keep (the vdir a sync tool carries to an address book), outside the drives. Its
// entries by name, each read with its stamp, and the writes a sync makes, each checked
// against the stamp of what was read where another program may have changed it since.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"

namespace cardminder {

// Where a vCard folder meets the folder of a drive: it is that folder, lies inside it, or
// holds it (so the folder's lock would be the drive's, and its files the drive's).
struct DriveFolderClash {
  enum class Kind { Is, Inside, Holds };
  char drive = 'A';
  Kind kind = Kind::Is;
  std::string driveFolder;  // the drive's folder as the host names it, links followed
};

// How an entry is read: the most bytes it may hold, what the reader takes it for (in a
// refusal's words), and whether anything but a file of its own (a link, a FIFO, one over
// the limit) is no value rather than a fault.
struct FolderRead {
  std::size_t limit = 0;
  std::string_view what = "a text file";
  bool passOverOthers = false;
};

// Held while other programs keep out of the folder; let go when destroyed.
class VcardFolderLock {
 public:
  virtual ~VcardFolderLock() = default;
  // False on a file system that has no locks to give: the folder is then used unlocked.
  virtual bool locked() const = 0;
};

// Called again and again with true while another program has held the folder's lock for
// more than half a second, then once with false when the lock is taken.
using VcardFolderWait = std::function<void(bool waiting)>;

// The primitives of the folder; what is made of them (the lock with its sweep, a vCard
// entry read or told why not, the writes of a sync) is the commands'. Every write makes
// files readable by the user alone, as they hold the user's cards, and is all or nothing;
// the writes are made to last across a crash of the host by settle(), once for many.
// Any failure ends the program through fatalError.
class VcardFolder {
 public:
  virtual ~VcardFolder() = default;

  // True when something other than a folder has the folder's name.
  virtual bool notAFolder() = 0;

  // The first drive, A to D, whose folder this one is, lies inside or holds; no value for
  // a folder of its own.
  virtual std::optional<DriveFolderClash> driveClash() = 0;

  // Makes the folder, when it is missing, readable by the user alone (and what is missing
  // above it). A folder that is there stays as it is.
  virtual void make() = 0;

  // The folder's lock, shared by every program on the folder, waited for while another
  // program holds it; an end signal ends the wait.
  virtual std::unique_ptr<VcardFolderLock> lock(const VcardFolderWait& wait) = 0;

  // Removes the temporary files of writes that never finished (a program that died with
  // them open): only while the folder's lock is held, when no living program has one open.
  virtual void removeLeftovers() = 0;

  // The names of the folder's entries, in the order the host lists them.
  virtual std::vector<std::string> names() = 0;

  // True when anything has the name, a link to nothing included.
  virtual bool has(std::string_view name) = 0;

  // Why the entry cannot be read as a plain file of at most `limit` bytes ("a FIFO, not a
  // file"); no value when it can, or when nothing has the name any more.
  virtual std::optional<std::string> whyUnreadable(std::string_view name, std::size_t limit) = 0;

  // The whole file with the stamp of what was read; no value when nothing has the name (or,
  // as the rules say, when it is no file of its own).
  virtual std::optional<StampedFile> read(std::string_view name, const FolderRead& rules) = 0;

  // Makes a new file, unless something already has the name (a link included): then
  // nothing is written and the answer is false.
  virtual bool create(std::string_view name, std::string_view contents) = 0;

  // Makes the file hold exactly `contents`: a link at the name is replaced, never written
  // through.
  virtual void replace(std::string_view name, std::string_view contents) = 0;

  // replace, only while the file is still the one `read` stamps, looked at once the new
  // contents are ready: false, and nothing written, when another program changed or
  // removed it meanwhile.
  virtual bool replaceAsRead(std::string_view name, std::string_view contents, const FileStamp& read) = 0;

  // Removes the file only while it is still the one `read` stamps: false, and nothing
  // removed, when another program changed it meanwhile.
  virtual bool removeAsRead(std::string_view name, const FileStamp& read) = 0;

  // Makes the writes so far last across a crash of the host.
  virtual void settle() = 0;
};

}  // namespace cardminder
