// The key-file reader and the screen and attribute dumps of a scripted run.
#include "platform/scripted_terminal.h"

#include <charconv>

#include "core/cp437.h"
#include "core/program_end.h"

namespace cardminder {

KeyScript parseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    const std::size_t close = c == '{' ? text.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos && text[i + 1] != '{') {
      const std::string_view name = text.substr(i + 1, close - i - 1);
      if (name == "Screen" || name == "Attrs") {
        script.events.push_back({name == "Screen" ? ScriptEvent::Kind::Screen : ScriptEvent::Kind::Attrs, {}, 0});
        i = close + 1;
        continue;
      }
      if (name.substr(0, 5) == "Wait ") {
        int seconds = -1;
        const std::string_view digits = name.substr(5);
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        if (error == std::errc() && end == digits.data() + digits.size() && seconds >= 0) {
          script.events.push_back({ScriptEvent::Kind::Wait, {}, seconds});
          i = close + 1;
          continue;
        }
      }
    }
    const std::optional<ParsedKey> parsed = parseKeyName(text.substr(i));
    if (!parsed) {
      script.error = "unknown key name " + std::string(text.substr(i, close == std::string_view::npos
                                                                          ? std::string_view::npos
                                                                          : close - i + 1));
      return script;
    }
    script.events.push_back({ScriptEvent::Kind::Key, parsed->key, 0});
    i += parsed->length;
  }
  return script;
}

std::string screenText(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) {
    out += cp437ToUtf8(screen.rowBytes(row));
    out += '\n';
  }
  return out;
}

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
  screen_ = &screen;
  cursor_ = cursor;
}

std::optional<Key> ScriptedTerminal::readKey(std::optional<std::chrono::milliseconds> timeout) {
  while (next_ < events_.size()) {
    const ScriptEvent& event = events_[next_++];
    switch (event.kind) {
      case ScriptEvent::Kind::Key: return event.key;
      case ScriptEvent::Kind::Screen: writeScreen(); break;
      case ScriptEvent::Kind::Attrs:
        if (screen_ != nullptr) out_ << attributeText(*screen_);
        break;
      case ScriptEvent::Kind::Wait:
        if (advanceClock_) advanceClock_(event.seconds);
        if (timeout) return std::nullopt;
        break;
    }
  }
  throw ProgramEnd{EndKind::KeysExhausted, {}, {}, 0};
}

void ScriptedTerminal::writeScreen() {
  if (screen_ != nullptr) out_ << screenText(*screen_);
  out_.flush();
}

}  // namespace cardminder
