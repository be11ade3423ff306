// The find command on the command line: its options added to the program's, and the
// request they give once parsed, with what is wrong in them said in words.
#pragma once

#include <optional>
#include <string>

#include "app/commands/find.h"

#include "app/commands/command_line.h"

namespace CLI {
class App;
}

namespace cardminder {

class FindCommand {
 public:
  // Adds "find" to `app`; the object must outlive the parse, which writes into it.
  explicit FindCommand(CLI::App& app);
  FindCommand(const FindCommand&) = delete;
  FindCommand& operator=(const FindCommand&) = delete;

  bool parsed() const;
  // The request the command line gave; no value, and `problem` set, for a card file that
  // names no drive.
  std::optional<FindRequest> request(std::string& problem) const;

 private:
  CommandLine command_;
  FindRequest typed_;
};

}  // namespace cardminder
