// What the program does with drive files, made once of the Drives primitives: the contents
// alone, a read of a file about to be changed, a replace, and a replace that keeps a backup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/drives.h"

namespace cardminder {

// The name of the backup a replace keeps of a file: the file's name with ".BAK" for its
// extension ("CARDS.REC" keeps "CARDS.BAK").
inline constexpr std::string_view BackupExtension = ".BAK";
std::string backupNameOf(std::string_view name);

// The contents of the file, or no value when the drive holds none of that name.
std::optional<std::string> readFile(Drives& drives, const DriveFile& file);

// The same for a file this program is about to write a changed copy of: a link there, or
// anything but a plain file, ends the program instead of being read.
std::optional<std::string> readFileToChange(Drives& drives, const DriveFile& file);

// Makes the file hold exactly `contents`, all or nothing.
void replaceFile(Drives& drives, const DriveFile& file, std::string_view contents);

// replaceFile that keeps what the file held before as its backup (backupNameOf).
void replaceFileKeepingBackup(Drives& drives, const DriveFile& file, std::string_view contents);

}  // namespace cardminder
