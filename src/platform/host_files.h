// Whole-file reads and all-or-nothing replacement of files on the host, with host error
// numbers turned into the program's file messages (the program ends on a failure).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/card_file.h"

namespace cardminder {

enum class FileAccess { Read, Write };

// The file message for a host error number met while reading or writing.
std::string_view fileMessage(int error, FileAccess access);

// Ends the program with the message for `error`.
[[noreturn]] void hostFileFailure(int error, FileAccess access);

// The whole file, or no value when it does not exist. Only a regular file is read, opened
// without waiting (a FIFO or a device is refused, never waited on), and only when it holds
// at most `limit` bytes: anything else fails with the reason saying what the file is.
std::optional<std::string> readHostFile(const std::filesystem::path& file, std::size_t limit = CardFileByteLimit);

// Makes a new file `prefix`XXXXXX`suffix` (a free name the host picks, readable by the user
// alone) in `folder` holding `contents`, flushed to the disk, and gives its path.
std::filesystem::path createUniqueHostFile(const std::filesystem::path& folder, std::string_view prefix,
                                           std::string_view suffix, std::string_view contents);

// Writes `contents` to a new file in the same folder, flushes it to the disk and renames
// it over `file`, so that a failure at any point leaves the old file as it was.
// `beforeReplacing` runs once the new contents are safely on the disk and before the old
// file is replaced (a failure in it leaves the old file too).
void replaceHostFile(const std::filesystem::path& file, std::string_view contents,
                     const std::function<void()>& beforeReplacing = {});

// Makes `file` with `contents` (written and flushed to the disk first) unless something
// already has its name: then nothing is written and the answer is false. Failures end the
// program as for replaceHostFile.
bool createHostFile(const std::filesystem::path& file, std::string_view contents);

// Writes `contents` to a new private file (mkstemp, readable by the user alone) in the
// host's temporary folder, reads them back from it and removes it on every way out.
std::string passThroughTemporaryHostFile(std::string_view contents);

}  // namespace cardminder
