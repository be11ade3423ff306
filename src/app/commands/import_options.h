// The import command on the command line: its options added to the program's, and the
// request they give once parsed, with what is wrong in them said in words.
#pragma once

#include <optional>
#include <string>

#include "app/commands/import.h"

#include "app/commands/command_line.h"

namespace CLI {
class App;
}

namespace cardminder {

class ImportCommand {
 public:
  // Adds "import" to `app`; the object must outlive the parse, which writes into it.
  explicit ImportCommand(CLI::App& app);
  ImportCommand(const ImportCommand&) = delete;
  ImportCommand& operator=(const ImportCommand&) = delete;

  bool parsed() const;
  // The request the command line gave; no value, and `problem` set, for an encoding the
  // program does not read.
  std::optional<ImportRequest> request(std::string& problem) const;

 private:
  CommandLine command_;
  ImportRequest typed_;
  std::string encoding_;
};

}  // namespace cardminder
