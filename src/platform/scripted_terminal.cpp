// The scripted terminal: the key script played as keys, and the screen and attribute dumps.
#include "platform/scripted_terminal.h"

#include "core/cp437.h"
#include "core/program_end.h"

namespace cardminder {

std::string screenText(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) {
    out += cp437ToUtf8(screen.rowBytes(row));
    out += '\n';
  }
  return out;
}

// Row and column count from 1, and each cell gives its high four bits first: an attribute of 0x1F
// is written as "1F".
std::string attributeText(const Screen& screen) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const std::uint8_t attr = screen.at(row, column).attr;
      out += Hex[attr >> 4];
      out += Hex[attr & 15];
    }
    out += '\n';
  }
  return out;
}

ScriptedTerminal::ScriptedTerminal(std::vector<ScriptEvent> events, std::ostream& out,
                                   std::function<void(int)> advanceClock)
    : events_(std::move(events)), out_(out), advanceClock_(std::move(advanceClock)) {}

void ScriptedTerminal::present(const Screen& screen, CursorShape cursor) {
  // Only the address is kept, so a later dump shows the cells as they are then, and the screen
  // must outlive its use here.
  screen_ = &screen;
  cursor_ = cursor;
}

std::optional<Key> ScriptedTerminal::readKey(std::optional<std::chrono::milliseconds> timeout) {
  while (next_ < events_.size()) {
    // Stepping past the event before acting on it means the next call resumes after it, so no
    // directive runs twice.
    const ScriptEvent& event = events_[next_++];
    switch (event.kind) {
      case ScriptEvent::Kind::Key: return event.key;
      case ScriptEvent::Kind::Screen: writeScreen(); break;
      case ScriptEvent::Kind::Attrs:
        if (screen_ != nullptr) out_ << attributeText(*screen_);
        break;
      case ScriptEvent::Kind::Wait:
        if (advanceClock_) advanceClock_(event.seconds);
        // With Wait 5 before a key, a poll returns nothing and the next call gets the key; a read
        // without timeout goes on to the key at once.
        if (timeout) return std::nullopt;
        break;
    }
  }
  throw ProgramEnd{EndKind::KeysExhausted, {}, {}, 0};
}

void ScriptedTerminal::writeScreen() {
  if (screen_ != nullptr) out_ << screenText(*screen_);
  // Also pushes out attribute dumps, which are written without a flush.
  out_.flush();
}

}  // namespace cardminder
