// The start-up notes on standard error.
#include "app/start_notes.h"

#include "exchange/visible_text.h"

namespace cardminder {

void sayMadeDataFolder(const std::filesystem::path& folder, std::ostream& err) {
  err << "cardminder: made the data folder " << visibleText(folder.string()) << '\n';
  err.flush();
}

}  // namespace cardminder
