// A card file named on the command line as the program's screens name it: a drive letter
// A to D, a colon and the card file's name ("B:LEADS", "b:leads.rec").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/drives.h"

namespace cardminder {

struct DriveCardFile {
  char drive = 'A';  // a capital A to D
  std::string name;  // without ".REC"; not yet checked as a card-file name
};

// The drive and name of "X:NAME" or "X:NAME.REC"; no value when the text does not start
// with a drive letter A to D and a colon, or holds a slash (then it is a path).
std::optional<DriveCardFile> driveCardFile(std::string_view text);

// The card files the drive's catalog lists, in its order, each once (names that differ
// only in letter case name one file) and only names a card file can have. Failures end the
// program through fatalError ("File not found" for a drive without its catalog).
std::vector<std::string> listedCardFiles(Drives& drives, char drive);

// Why `name` is not found on the drive, with the card files its catalog lists (`listed`):
// "the catalog of drive B does not list NOPE; it lists B:LEADS, B:OLD".
std::string notListed(char drive, std::string_view name, const std::vector<std::string>& listed);

// What a card file's name is made of: "1 to 8 letters, digits or !#$%&'()-@^_`{}~".
std::string cardFileNameRule();

// Why `text` is refused where a card file on a drive is wanted, naming what it takes.
std::string notACardFileOnADrive(std::string_view text);

// "B:LEADS" in capitals: one card file however its name is typed, the card file a vCard
// folder's files are made from.
std::string cardFileIdentity(char drive, std::string_view name);

}  // namespace cardminder
