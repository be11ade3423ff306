// Whole-file reads and all-or-nothing replacement of files on the host (never through a
// link), with host error numbers turned into the program's file messages.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"
#include "platform/end_signals.h"

namespace cardminder {

enum class FileAccess { Read, Write };

// The file message for a host error number met while reading or writing.
std::string_view fileMessage(int error, FileAccess access);

// Ends the program with the message for `error`.
[[noreturn]] void hostFileFailure(int error, FileAccess access);

// The most bytes a file read without a limit of its own may hold.
inline constexpr std::size_t HostFileByteLimit = std::size_t{16} << 20;

// How a host file is read.
struct HostReadRules {
  std::size_t limit = HostFileByteLimit;  // the most bytes it may hold
  std::string_view what = "a text file";  // what the reader takes it for, in a refusal's words
  bool refuseLink = false;                // a link at its final name is refused: the file is read to be changed
  bool passOverOthers = false;            // a link, or anything but a regular file of at most `limit`
                                          // bytes, is no value rather than a fault
};

// The whole file, or no value when it does not exist. Only a regular file is read, opened
// without waiting (a FIFO or a device is refused, never waited on), and only when it holds
// at most the limit: anything else fails with the reason saying what the file is and what
// it is not ("the file is a FIFO, not a card file"), or is passed over as the rules say.
std::optional<std::string> readHostFile(const std::filesystem::path& file, const HostReadRules& rules = {});

// Makes a new file `prefix`XXXXXX`suffix` (a free name the host picks, readable by the user
// alone) in `folder` holding `contents`, flushed to the disk, and gives its path.
std::filesystem::path createUniqueHostFile(const std::filesystem::path& folder, std::string_view prefix,
                                           std::string_view suffix, std::string_view contents);

// The temporary files of a write are named this and six more characters, in the folder of
// the file they become.
inline constexpr std::string_view TemporaryPrefix = ".cardminder-";

// When the folder that a rename changed is flushed to the disk: at once, or by the caller
// once every rename of its step is done (syncHostFolder).
enum class FolderSync { Now, Deferred };

// The mode a file made under a new name takes: the umask's, or the user's alone (0600) for
// a file that holds the user's cards in a folder other programs may read.
enum class NewFileMode { Umask, Private };

// Writes `contents` to a new file in the same folder, flushes it to the disk and renames
// it over `file`, so that a failure at any point leaves the old file as it was. The new
// file keeps the old one's mode and, where the host lets it, its group; a new name takes
// the umask's mode and the group the folder gives (a set-group-ID folder's own). Nothing is
// written through a link: a link at `file` is replaced and what it names stays as it was.
// Nothing is written in place either: a folder that takes no new file is "Disk Write
// Protect". `beforeReplacing` runs once the new contents are safely on the disk and before
// the old file is replaced (a failure in it leaves the old file too).
void replaceHostFile(const std::filesystem::path& file, std::string_view contents,
                     const std::function<void()>& beforeReplacing = {}, FolderSync sync = FolderSync::Now,
                     NewFileMode mode = NewFileMode::Umask);

// True while `file` (a link followed, as the read followed it) is still the file `read`
// stamps: the same identity (device and inode), size and modification time. A writer that puts a new file in its place,
// or writes it in place, makes it another file.
bool stillAsRead(const std::filesystem::path& file, const FileStamp& read);

// replaceHostFile, only while `file` is still the one `read` stamps, looked at once the new
// contents are on the disk, just before the rename: false, and nothing written, when
// another writer changed or removed it meanwhile.
bool replaceHostFileAsRead(const std::filesystem::path& file, std::string_view contents, const FileStamp& read,
                           FolderSync sync = FolderSync::Now, NewFileMode mode = NewFileMode::Umask);

// removeHostFile, only while `file` is still the one `read` stamps: false, and nothing
// removed, when another writer changed it meanwhile.
bool removeHostFileAsRead(const std::filesystem::path& file, const FileStamp& read);

// Makes `file` with `contents` (written and flushed to the disk first) unless something
// already has its name (a link included): then nothing is written and the answer is false.
// Failures end the program as for replaceHostFile.
bool createHostFile(const std::filesystem::path& file, std::string_view contents, FolderSync sync = FolderSync::Now,
                    NewFileMode mode = NewFileMode::Umask);

// Makes `backup` hold what `file` holds now (nothing when there is no `file`): a second
// name of the file itself, or a copy where it is a link or the file system has no second
// names; either is put in place by a rename.
void keepHostBackup(const std::filesystem::path& file, const std::filesystem::path& backup, FolderSync sync);

// The same with its stamp (size, device, inode, modification time, digest).
std::optional<StampedFile> readStampedHostFile(const std::filesystem::path& file, const HostReadRules& rules);

// True when the path names a folder (following links), for a message that says so.
bool isHostFolder(const std::filesystem::path& path);

// Removes the file; one that is not there is no failure.
void removeHostFile(const std::filesystem::path& file);

// Flushes a folder's renames to the disk.
void syncHostFolder(const std::filesystem::path& folder);

// True for a name a temporary file of a write takes (TemporaryPrefix and six characters).
bool isLeftoverTemporaryName(std::string_view name);

// Removes the temporary files of writes that never finished (a program that died with them
// open): only for a folder whose lock is held, where no write of a living program is open.
void removeLeftoverTemporaryFiles(const std::filesystem::path& folder);
// The same, from a listing of the folder already made (`names`, as hostFolderEntryNames
// gives them).
void removeLeftoverTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);

// For the commands: an end signal (SIGHUP, SIGTERM, SIGINT) removes the temporary files
// that exist at that moment and ends the command with 128 + signal.
void removeTemporaryFilesOnEndSignals();

// Writes `contents` to a new private file (mkstemp, readable by the user alone) in the
// host's temporary folder, reads them back from it and removes it on every way out.
std::string passThroughTemporaryHostFile(std::string_view contents);

// Makes `folder` when it is missing (and what is missing above it, as the umask says): the
// folder itself with mode 0700, as it holds the user's cards. One that is there stays as it is.
bool makePrivateFolder(const std::filesystem::path& folder);  // true when it made the folder

// Why `file` (a link followed to what it names) cannot be read as a regular file of at most
// `limit` bytes, in plain words ("a FIFO, not a file", "a loop of links"); no value when
// it can, or when nothing has the name any more.
std::optional<std::string> unreadableFileReason(const std::filesystem::path& file, std::size_t limit);

// The names in a folder, in the order the host lists them; a folder that cannot be read
// ends the operation.
std::vector<std::string> hostFolderEntryNames(const std::filesystem::path& folder);

}  // namespace cardminder
