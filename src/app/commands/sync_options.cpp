// The sync command's options: the card file, the vCard folder and the side a conflict
// keeps, checked after the parse.
#include "app/commands/sync_options.h"

#include "app/commands/card_file_argument.h"

namespace cardminder {

// Binds the command's arguments to members that the parse fills in later, so request() has the
// user's values only after the parse; it then checks the card file and turns the preferred side
// from text into a Prefer.
SyncCommand::SyncCommand(CLI::App& app)
    : command_(app, "sync",
               "merge card file X:NAME and the vCard folder DIR both ways, field by field, against the state they "
               "last agreed on (run between two 'vdirsyncer sync')") {
  command_
      .option("--prefer", prefer_, "which side's text a field changed on both sides keeps: card (the default) or phone")
      .oneOf({"card", "phone"})
      .typeName("card|phone");
  command_.option("X:NAME", typed_.cardFile, "drive A to D and the name of a card file its catalog lists").required();
  command_.option("DIR", typed_.folder, "the folder of .vcf files vdirsyncer syncs (made when missing)").required();
  command_.footer(
      "Exit status: 0 when both sides agree at the end, 1 when something was refused or a contact stays on one "
      "side (named on standard error), 2 for a bad command line.");
}

bool SyncCommand::parsed() const { return command_.parsed(); }

std::optional<SyncRequest> SyncCommand::request(std::string& problem) const {
  // Only the form of the argument is tested here, before any drive is reached; `problem` is left
  // as it was when the test passes.
  if (!driveCardFile(typed_.cardFile)) {
    problem = "sync takes a card file on a drive, X:NAME (B:LEADS), not " + typed_.cardFile;
    return std::nullopt;
  }
  SyncRequest request = typed_;
  // Without --prefer the text is still its initial "card", which gives Prefer::Card; "phone" gives
  // Prefer::Phone.
  request.prefer = prefer_ == "phone" ? Prefer::Phone : Prefer::Card;
  return request;
}

}  // namespace cardminder
