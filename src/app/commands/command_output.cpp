// The lines the commands say on standard error, in one form: the command's name first, and
// whatever the line echoes from outside reaches the terminal as visible text.
#include "app/commands/command_output.h"

#include "exchange/visible_text.h"

namespace cardminder {

std::string commandSays(std::string_view command) { return "cardminder: " + std::string(command) + ": "; }

void tell(std::ostream& err, std::string_view command, const std::string& what) {
  err << commandSays(command) << visibleText(what) << "\n";
}

int fail(std::ostream& err, std::string_view command, const std::string& why) {
  tell(err, command, why);
  return 1;
}

int refuse(std::ostream& err, std::string_view command, const std::string& why) {
  err << commandSays(command) << visibleText(why) << "; nothing was written\n";
  return 1;
}

void tellPassedOver(std::ostream& err, std::string_view command, const std::vector<std::string>& names) {
  if (names.empty()) return;
  err << commandSays(command) << "passed over, as no card field takes them: " << visibleList(names) << "\n";
}

void tellUnreadable(std::ostream& err, std::string_view command, const std::string& shownSource,
                    const std::vector<std::string>& names) {
  err << commandSays(command) << "passed over what could not be read in " << shownSource << ": "
      << visibleList(names, EchoedPathWidth) << "\n";
}

}  // namespace cardminder
