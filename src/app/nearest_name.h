// The option or command a mistyped word most likely meant, for the message that refuses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {

// The name of `names` nearest to `typed` by edits (a letter added, dropped, changed or two
// swapped), when it is near enough to be a typing slip: at most one edit in three letters.
std::optional<std::string> nearestName(std::string_view typed, const std::vector<std::string>& names);

}  // namespace cardminder
