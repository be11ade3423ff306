// The match command on the command line: its options added to the program's, and the
// request they give once parsed, with what is wrong in them said in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/commands/match.h"

#include "app/commands/command_line.h"

namespace CLI {
class App;
}

namespace cardminder {

class MatchCommand {
 public:
  // Adds "match" to `app`; the object must outlive the parse, which writes into it.
  explicit MatchCommand(CLI::App& app);
  MatchCommand(const MatchCommand&) = delete;
  MatchCommand& operator=(const MatchCommand&) = delete;

  bool parsed() const;
  // The request the command line gave; no value, and `problem` set, when it gives no
  // criterion, a price that is not an amount, a text no card can hold or a bad card file.
  std::optional<MatchRequest> request(std::string& problem) const;

 private:
  CommandLine command_;
  MatchRequest typed_;
  std::string price_;
  std::int64_t bedrooms_ = 0;
  std::string style_;
  std::string garage_;
  std::string land_;
  std::string area_;
  std::string format_;
  std::string printOut_;
};

}  // namespace cardminder
