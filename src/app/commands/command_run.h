// What every command shares around its own work: the run that turns a fault into its brief
// line and exit status 1, the card file on a drive it names, and the counts it says.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands/card_file_argument.h"
#include "core/host/drives.h"
#include "core/host/vcard_folder.h"

namespace cardminder {

// Runs a command's `body` and gives its exit status. A fault that ends it (every step
// names what it was doing, the drive or file and the reason) is said as
// "cardminder: COMMAND: Message (where: why)" and gives 1.
int runCommandBody(std::string_view command, std::ostream& err, const std::function<int()>& body);

// "1 card", "2 cards": the count with the word for it.
std::string counted(int count, std::string_view one, std::string_view many);
std::string cardCount(int count);

// The drive and name of a card file on a drive, "X:NAME", whose name a card file can
// have; no value for any other text.
std::optional<DriveCardFile> cardFileOnADrive(std::string_view text);

// The name the drive's catalog lists `file` by, letter case aside as the drive matches its
// file names; no value, and why in `whyNot` (naming what it lists), when it lists none.
std::optional<std::string> catalogName(Drives& drives, const DriveCardFile& file, std::string& whyNot);

// "SHOWN is not a folder" when something other than a folder has the vCard folder's name;
// no value for a folder, or where nothing is.
std::optional<std::string> notAFolder(VcardFolder& folder, std::string_view shown);

}  // namespace cardminder
