// The find command: every card that holds a text, looked for in every card file the drives'
// catalogs list (or in those named), one line a card. Nothing is written to the drives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/host/drives.h"

namespace cardminder {

// cardminder find [--field N] [--tab] TEXT [X: | X:NAME]...
struct FindRequest {
  std::string text;                 // as typed (UTF-8)
  int field = 0;                    // 1 to 16, or 0 for any field
  bool tab = false;                 // tab-separated lines for scripts
  std::vector<std::string> scopes;  // "B:" or "B:LEADS"; none for every card file on A to D
};

// Prints one line a matching card on `out`: the card file ("B:LEADS"), the NAME and the two
// phones, in UTF-8. A drive or card file that cannot be read is named on `err` and the
// search goes on. Returns the exit status: 0 when a card matched, 1 when none did, 2 when
// the text holds a character no card can hold or the lines could not be written.
int runFind(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err);

}  // namespace cardminder
