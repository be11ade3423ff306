// The sync command on the command line: its options added to the program's, and the
// request they give once parsed, with what is wrong in them said in words.
#pragma once

#include <optional>
#include <string>

#include "app/commands/sync.h"

#include "app/commands/command_line.h"

namespace CLI {
class App;
}

namespace cardminder {

class SyncCommand {
 public:
  // Adds "sync" to `app`; the object must outlive the parse, which writes into it.
  explicit SyncCommand(CLI::App& app);
  SyncCommand(const SyncCommand&) = delete;
  SyncCommand& operator=(const SyncCommand&) = delete;

  bool parsed() const;
  // The request the command line gave; no value, and `problem` set, for a card file that
  // is not on a drive.
  std::optional<SyncRequest> request(std::string& problem) const;

 private:
  CommandLine command_;
  SyncRequest typed_;
  std::string prefer_ = "card";
};

}  // namespace cardminder
