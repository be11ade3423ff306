// The export command on the command line: its options added to the program's, and the
// request they give once parsed, with what is wrong in them said in words.
#pragma once

#include <optional>
#include <string>

#include "app/commands/export.h"

#include "app/commands/command_line.h"

namespace CLI {
class App;
}

namespace cardminder {

class ExportCommand {
 public:
  // Adds "export" to `app`; the object must outlive the parse, which writes into it.
  explicit ExportCommand(CLI::App& app);
  ExportCommand(const ExportCommand&) = delete;
  ExportCommand& operator=(const ExportCommand&) = delete;

  bool parsed() const;
  // The request the command line gave; no value, and `problem` set, when its options do
  // not go together.
  std::optional<ExportRequest> request(std::string& problem) const;

 private:
  CommandLine command_;
  ExportRequest typed_;
  std::string format_ = "csv";
  std::string encoding_;
};

}  // namespace cardminder
