// The fault screen's reason rows: the words first, the place shortened to fit.
#include "core/fault_rows.h"

#include <algorithm>

namespace cardminder {
namespace {

constexpr std::string_view Between = " - ";
constexpr std::string_view Cut = "...";

// `text` in rows of `width`, each broken after its last blank where the rest then fits the
// rows left (so a path starts its own row) or where that blank is in the row's second
// half; else cut at the row's end (a long path fills its row).
std::vector<std::string> brokenRows(std::string_view text, std::size_t width, std::size_t rows) {
  std::vector<std::string> laid;
  while (!text.empty()) {
    std::size_t take = std::min(text.size(), width);
    if (take < text.size()) {
      const std::size_t blank = text.substr(0, take + 1).rfind(' ');
      const std::size_t rowsLeft = rows > laid.size() + 1 ? rows - laid.size() - 1 : 0;
      if (blank != std::string_view::npos && blank > 0 &&
          (text.size() - blank - 1 <= rowsLeft * width || blank >= width / 2)) {
        take = blank + 1;
      }
    }
    std::string row(text.substr(0, take));
    row.erase(row.find_last_not_of(' ') + 1);
    laid.push_back(std::move(row));
    text.remove_prefix(take);
  }
  return laid;
}

// The place with all but `keep` of its characters replaced by "..." in its middle.
std::string shortened(std::string_view place, std::size_t keep) {
  if (place.size() <= keep) return std::string(place);
  const std::size_t head = (keep + 1) / 2;
  const std::size_t tail = keep - head;
  return std::string(place.substr(0, head)) + std::string(Cut) + std::string(place.substr(place.size() - tail));
}

}  // namespace

std::vector<std::string> faultReasonRows(const ProgramEnd& fault, std::size_t width, std::size_t rows) {
  if (width == 0 || rows == 0) return {};
  // Without a place apart, the detail is the place: it loses its middle the same way.
  const bool apart = !fault.reason.empty() && !fault.place.empty();
  const std::string lead = apart ? fault.reason + std::string(Between) : std::string();
  const std::string place = apart ? fault.place : fault.detail();
  for (std::size_t keep = place.size();; --keep) {
    std::vector<std::string> laid = brokenRows(lead + shortened(place, keep), width, rows);
    if (laid.size() <= rows || keep == 0) {
      // Words too long for the rows even without a place keep their beginning.
      laid.resize(std::min(laid.size(), rows));
      return laid;
    }
  }
}

}  // namespace cardminder
