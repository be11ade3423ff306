// The walk over card files: each drive's catalog and card files read under the drive's
// lock, the failures said in plain words where the drives give them.
#include "app/commands/card_walk.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "app/commands/card_file_argument.h"
#include "app/commands/command_run.h"
#include "core/card_file.h"
#include "core/program_end.h"
#include "exchange/card_exchange.h"

namespace cardminder {
namespace {

// A card file's fault named by the card file ("B:LEADS.REC"), where the drive raised it
// naming only the drive or nothing: its words, the card file and the reason.
std::string cardFileFault(const ProgramEnd& end, const std::string& path) {
  const std::string why = faultReason(end);
  if (why.starts_with(path)) return end.message + " (" + why + ")";
  return end.message + " (" + path + ": " + why + ")";
}

class Walk {
 public:
  Walk(Drives& drives, std::string_view command, std::ostream& err, const CardFileVisit& visit)
      : drives_(drives), said_("cardminder: " + std::string(command) + ": "), err_(err), visit_(visit) {}

  // Every card file drive `drive` lists, or only `name` among them. A drive that is not
  // there or has no catalog is said only when it was named (`quiet` is false).
  void walkDrive(char drive, const std::optional<std::string>& name, bool quiet) {
    try {
      const std::unique_ptr<DriveLock> lock = drives_.lock(drive);
      const std::vector<std::string> listed = listedCardFiles(drives_, drive);
      if (!name) {
        for (const std::string& each : listed) walkCardFile({drive, each});
        return;
      }
      const auto found = std::find_if(listed.begin(), listed.end(),
                                      [&name](const std::string& each) { return sameFileName(each, *name); });
      if (found == listed.end()) {
        err_ << said_ << notListed(drive, *name, listed) << "\n";
        return;
      }
      walkCardFile({drive, *found});
    } catch (const ProgramEnd& end) {
      if (end.kind != EndKind::Fatal) throw;
      if (quiet && (end.cause == FaultCause::NoDrive || end.cause == FaultCause::NoFile)) return;
      err_ << said_ << faultInBrief(end, "drive " + std::string(1, drive)) << "\n";
    }
  }

 private:
  void walkCardFile(const CardFileRef& file) {
    // Names alike but for letter case name one card file.
    if (!walked_.emplace(file.drive, upperAsciiText(file.name)).second) return;
    const std::string path = cardFilePath(file.drive, file.name);
    std::optional<CardFileView> cards;
    try {
      // A card file read in part (LF line ends, more than 60 cards) is walked as far as
      // Load would take it, and said.
      const CardFileRead& read = cards.emplace(drives_, path).read();
      if (!read.shortfall.empty()) {
        err_ << said_ << path << ": " << cardCount(read.cards) << " read: " << read.shortfall << "\n";
      }
    } catch (const ProgramEnd& end) {
      if (end.kind != EndKind::Fatal) throw;
      err_ << said_ << cardFileFault(end, path) << "\n";
      return;
    }
    visit_(file, *cards);
  }

  Drives& drives_;
  std::string said_;  // "cardminder: find: "
  std::ostream& err_;
  const CardFileVisit& visit_;
  std::set<std::pair<char, std::string>> walked_;  // drive and name in capitals
};

}  // namespace

void walkCards(Drives& drives, const std::vector<std::string>& scopes, std::string_view command, std::ostream& err,
               const CardVisit& visit) {
  walkCardFiles(drives, scopes, command, err, [&visit](const CardFileRef& file, const CardFileView& cards) {
    for (const CardView& card : cards.cards()) visit(file, card);
  });
}

void walkCardFiles(Drives& drives, const std::vector<std::string>& scopes, std::string_view command, std::ostream& err,
                   const CardFileVisit& visit) {
  Walk walk(drives, command, err, visit);
  if (scopes.empty()) {
    for (const char drive : DriveLetters) walk.walkDrive(drive, std::nullopt, true);
  }
  for (const std::string& scope : scopes) {
    const std::optional<DriveCardFile> named = driveCardFile(scope);
    if (!named) continue;  // the command line was checked before
    walk.walkDrive(named->drive, named->name.empty() ? std::nullopt : std::optional<std::string>(named->name), false);
  }
}

}  // namespace cardminder
