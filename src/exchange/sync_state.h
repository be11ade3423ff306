// The state a card file and its vCard folder last agreed on, kept in the folder as a hidden
// file that a sync tool does not carry: its bytes written and read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/card_merge.h"

namespace cardminder {

// Hidden, and without the vCard extension, so vdirsyncer's filesystem storage passes it over.
inline constexpr std::string_view SyncStateName = ".cardminder.sync";

struct SyncState {
  std::string cardFile;  // "B:LEADS": the card file the folder is synced with
  std::vector<AgreedCard> cards;
  bool operator==(const SyncState&) const = default;
};

// One line naming the form and the card file, then one line a card: its vCard file and
// its sixteen fields, parted by tabs, with tab, line ends and backslash escaped.
std::string syncStateBytes(const SyncState& state);

// The state those bytes hold; no value for bytes of another form.
std::optional<SyncState> syncStateOf(std::string_view bytes);

}  // namespace cardminder
