// The soft-key queue in front of the terminal's keys, and the idle rest.
#include "console/keyboard.h"

#include "core/glyphs.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

// Polled keys take one path that gives out queued soft-key text before it reads the terminal, so
// an expanded soft key arrives one character at a time, as if typed.
constexpr int SoftKeyCount = 10;
constexpr std::size_t SoftTextLength = 15;

}  // namespace

std::optional<Key> Keyboard::nextKey(Wait wait, CursorShape cursor) {
  if (!softQueue_.empty()) {
    const std::uint8_t c = softQueue_.front();
    softQueue_.pop_front();
    return Key::character(c);
  }
  terminal_.present(screen_, cursor);
  std::optional<Key> key =
      terminal_.readKey(wait == Wait::ForKey ? std::nullopt : std::optional<std::chrono::milliseconds>(0));
  if (!key) return std::nullopt;
  if (key->isBreak()) {
    softQueue_.clear();
    return key;
  }
  // A function key whose text is empty is not expanded and goes to the caller as itself.
  if (const int n = key->functionNumber(); n != 0 && !softKey(n).empty()) {
    for (char c : softKey(n)) softQueue_.push_back(static_cast<std::uint8_t>(c));
    // The queue now holds at least one character, so this call returns the first at once and goes
    // no deeper.
    return nextKey(Wait::No, cursor);
  }
  return key;
}

std::string Keyboard::pollKey() {
  const std::optional<Key> key = nextKey(Wait::No, CursorShape::Hidden);
  if (!key) return {};
  if (key->isBreak()) return std::string(1, static_cast<char>(control::Break));
  if (key->isChar()) return std::string(1, static_cast<char>(key->code));
  return std::string{static_cast<char>(control::Null), static_cast<char>(key->code)};
}

void Keyboard::idleRest() {
  // Queued characters are ready for the next poll, and a rest would hold them up.
  if (!softQueue_.empty()) return;
  terminal_.present(screen_, CursorShape::Hidden);
  // Hundredths to milliseconds: 25 gives 250.
  terminal_.rest(std::chrono::milliseconds(clock_.centisecondsToNextShownChange() * 10));
}

void Keyboard::setSoftKey(int n, std::string_view text) {
  if (n < 1 || n > SoftKeyCount) fatalError("Illegal function call");
  softKeys_[static_cast<std::size_t>(n - 1)] = std::string(text.substr(0, SoftTextLength));
}

}  // namespace cardminder
