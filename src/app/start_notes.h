// What the program says on standard error as it starts, before any screen: where it made
// the data folder it did not find.
#pragma once

#include <filesystem>
#include <ostream>

namespace cardminder {

// "cardminder: made the data folder PATH".
void sayMadeDataFolder(const std::filesystem::path& folder, std::ostream& err);

}  // namespace cardminder
