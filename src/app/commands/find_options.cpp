// The find command's options: the text, the field to look in, the tab-parted lines and the
// card files, checked after the parse.
#include "app/commands/find_options.h"

#include "app/commands/card_file_argument.h"

namespace cardminder {

FindCommand::FindCommand(CLI::App& app)
    : command_(app, "find",
               "print a line for each card holding TEXT (letter case aside) in every card "
               "file of drives A to D") {
  // Without --field the value stays 0, which the range keeps from being typed, so 0 is free to
  // mean any field.
  command_.option("--field", typed_.field, "look in field N only (1 NAME to 16 COMMENTS); default every field")
      .within(1, 16)
      .typeName("N");
  command_.flag("--tab", typed_.tab, "print card file, NAME, business and home phone parted by tabs");
  command_.option("TEXT", typed_.text, "text to look for").required();
  command_.option("CARDFILES", typed_.scopes,
                  "X: (every card file drive X lists) or X:NAME; default every card file of drives A to D");
  command_.footer("Exit status: 0 when a card was found, 1 when none was, 2 for a bad command line.");
}

bool FindCommand::parsed() const { return command_.parsed(); }

// Only the scopes are checked here; a character in TEXT that no card can hold is found later, in
// findLines.
std::optional<FindRequest> FindCommand::request(std::string& problem) const {
  for (const std::string& scope : typed_.scopes) {
    // Both B: and B:LEADS pass, and the first scope that does not is the one named. With no scope
    // typed the loop does nothing, and the empty list stands for every card file on drives A to D.
    if (!driveCardFile(scope)) {
      problem = "find looks in X: (a drive A to D) or X:NAME (a card file), not " + scope;
      return std::nullopt;
    }
  }
  return typed_;
}

}  // namespace cardminder
