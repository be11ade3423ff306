// What a command says on standard error: a line told, a refusal with nothing written, and
// the names it passed over, each as "cardminder: COMMAND: ..." with outside text made visible.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {

// "cardminder: import: ", the start of each line a command says.
std::string commandSays(std::string_view command);

// `what`, made visible, as one line of `command`'s.
void tell(std::ostream& err, std::string_view command, const std::string& what);

// A failure said as one line of `command`'s, the reason made visible. Gives the exit status
// of a failed command, 1.
int fail(std::ostream& err, std::string_view command, const std::string& why);

// A refusal of a command that writes: the reason, made visible, and that nothing was
// written. Gives the exit status of a refused command, 1.
int refuse(std::ostream& err, std::string_view command, const std::string& why);

// "passed over, as no card field takes them: EMAIL, ORG" as one line on `err`, when there
// is anything to name; the names come from the vCards: shown escaped, each cut, the first few.
void tellPassedOver(std::ostream& err, std::string_view command, const std::vector<std::string>& names);

// "passed over what could not be read in SOURCE: a.vcf, b.vcf" as one line on `err`,
// the names each cut to the width of an echoed path.
void tellUnreadable(std::ostream& err, std::string_view command, const std::string& shownSource,
                    const std::vector<std::string>& names);

}  // namespace cardminder
