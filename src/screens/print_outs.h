// The print-out menu: card sheets of all sixteen fields three to a page, or mailing
// labels, each run through the print run the screens that print share.
#pragma once

#include "screens/program.h"

namespace cardminder {

// The print-out menu and the print-out it starts; every way out goes to enterMainMenuKeys1.
Step printOutMenu(Program& program);

}  // namespace cardminder
