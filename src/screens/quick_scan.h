// The quick scan: name, price range, area desired and comments of every card, on the
// screen four cards a page or on the printer in one run.
#pragma once

#include "screens/program.h"

namespace cardminder {

// The quick-scan menu and the scan it starts; every way out goes to enterMainMenuKeys1.
Step quickScanMenu(Program& program);

}  // namespace cardminder
