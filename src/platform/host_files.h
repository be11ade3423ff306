// Whole-file reads and all-or-nothing replacement of files on the host, with host error
// numbers turned into the program's file messages (the program ends on a failure).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cardminder {

enum class FileAccess { Read, Write };

// The file message for a host error number met while reading or writing.
std::string_view fileMessage(int error, FileAccess access);

// Ends the program with the message for `error`.
[[noreturn]] void hostFileFailure(int error, FileAccess access);

// The whole file, or no value when it does not exist.
std::optional<std::string> readHostFile(const std::filesystem::path& file);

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

// The bytes of `file` when it is a regular file itself; no value for a link (never
// followed), anything else, or no file at all.
std::optional<std::string> readRegularHostFile(const std::filesystem::path& file);

// Writes `contents` to a new file in the same folder, flushed to the disk, and renames it
// to `file`: whatever had that name, a link included, is replaced and never written through.
void replaceHostFileNotFollowing(const std::filesystem::path& file, std::string_view contents);

}  // namespace cardminder
