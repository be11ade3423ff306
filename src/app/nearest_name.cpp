// The nearest name by edit distance, for "did you mean" hints.
#include "app/nearest_name.h"

#include <algorithm>

namespace cardminder {
namespace {

// Edits from one text to the other, a swap of two neighbours counting as one.
std::size_t editsBetween(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> nearestName(std::string_view typed, const std::vector<std::string>& names) {
  // Long words only: anything can be a slip away from a two-letter word.
  if (typed.size() > 64) return std::nullopt;
  std::optional<std::string> best;
  std::size_t bestEdits = 0;
  for (const std::string& name : names) {
    const std::size_t edits = editsBetween(typed, name);
    if (edits == 0 || edits * 3 > std::max(typed.size(), name.size())) continue;
    if (!best || edits < bestEdits) {
      best = name;
      bestEdits = edits;
    }
  }
  return best;
}

}  // namespace cardminder
