// The reads and replaces of drive files the program makes of the Drives primitives.
#include "core/drive_files.h"

#include <utility>

namespace cardminder {
namespace {

// An absent file passes through as no value, distinct from an empty file's empty text; contents
// are moved out, sparing a second copy.
std::optional<std::string> contentsOf(std::optional<StampedFile> read) {
  if (!read) return std::nullopt;
  return std::move(read->contents);
}

}  // namespace

std::string backupNameOf(std::string_view name) {
  // Without a point rfind gives npos and substr keeps the whole name: "CARDS" becomes "CARDS.BAK".
  return std::string(name.substr(0, name.rfind('.'))) + std::string(BackupExtension);
}

std::optional<std::string> readFile(Drives& drives, const DriveFile& file) {
  return contentsOf(drives.read(file, DriveRead::Contents));
}

std::optional<std::string> readFileToChange(Drives& drives, const DriveFile& file) {
  return contentsOf(drives.read(file, DriveRead::Changing));
}

void replaceFile(Drives& drives, const DriveFile& file, std::string_view contents) {
  // The empty third argument stands where replaceFileKeepingBackup passes a backup name.
  drives.replace(file, contents, std::nullopt);
}

void replaceFileKeepingBackup(Drives& drives, const DriveFile& file, std::string_view contents) {
  drives.replace(file, contents, backupNameOf(file.name));
}

}  // namespace cardminder
