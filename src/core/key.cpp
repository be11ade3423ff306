// The key-file notation: key names to keys and back.
#include "core/key.h"

#include <array>
#include <charconv>

namespace cardminder {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Names first in the table win when a key is turned back into its name.
constexpr std::array<NamedKey, 21> Named = {{
    {"Enter", Key::character(chr::Enter)},
    {"Esc", Key::character(chr::Esc)},
    {"Tab", Key::character(chr::Tab)},
    {"Backspace", Key::character(chr::Backspace)},
    {"Ctrl-Enter", Key::character(chr::CtrlEnter)},
    {"Ctrl-Break", Key::ctrlBreak()},
    {"Del", Key::scanCode(scan::Del)},
    {"Ins", Key::scanCode(scan::Ins)},
    {"Home", Key::scanCode(scan::Home)},
    {"End", Key::scanCode(scan::End)},
    {"Left", Key::scanCode(scan::Left)},
    {"Right", Key::scanCode(scan::Right)},
    {"Up", Key::scanCode(scan::Up)},
    {"Down", Key::scanCode(scan::Down)},
    {"PgUp", Key::scanCode(scan::PgUp)},
    {"PgDn", Key::scanCode(scan::PgDn)},
    {"Ctrl-Home", Key::scanCode(scan::CtrlHome)},
    {"Ctrl-End", Key::scanCode(scan::CtrlEnd)},
    {"Ctrl-Left", Key::scanCode(scan::CtrlLeft)},
    {"Ctrl-Right", Key::scanCode(scan::CtrlRight)},
    {"Ctrl-PgDn", Key::scanCode(scan::CtrlPgDn)},
}};

std::optional<Key> keyFromName(std::string_view name) {
  for (const NamedKey& named : Named) {
    if (named.name == name) return named.key;
  }
  if (name == "F10") return Key::function(10);
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') return Key::function(name[1] - '0');
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    return Key::character(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  }
  if (name.size() > 5 && name.substr(0, 5) == "Char ") {
    std::string_view digits = name.substr(5);
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= 255) {
      return Key::character(static_cast<std::uint8_t>(value));
    }
  }
  return std::nullopt;
}

// A key name in its braces: the name's first part and the rest ("F" and "3").
std::string braced(std::string_view name, std::string_view rest = {}) {
  std::string text;
  text.reserve(name.size() + rest.size() + 2);
  text.append(1, '{').append(name).append(rest).append(1, '}');
  return text;
}

}  // namespace

std::string keyName(Key key) {
  for (const NamedKey& named : Named) {
    if (named.key == key) return braced(named.name);
  }
  if (key.functionNumber() != 0) return braced("F", std::to_string(key.functionNumber()));
  if (key.isChar()) {
    if (key.code == '{') return "{{";
    if (key.code >= 1 && key.code <= 26) return braced("Ctrl-", std::string(1, static_cast<char>('A' + key.code - 1)));
    if (key.code >= 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
    return braced("Char ", std::to_string(key.code));
  }
  // A scan code without a name of its own: written as the code itself is not possible in the
  // notation, so name the nearest thing that reads back as a key without a character.
  return "{Char 0}";
}

std::optional<ParsedKey> parseKeyName(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] != '{') return ParsedKey{Key::character(static_cast<std::uint8_t>(text[0])), 1};
  if (text.size() >= 2 && text[1] == '{') return ParsedKey{Key::character('{'), 2};
  std::size_t close = text.find('}');
  if (close == std::string_view::npos) return std::nullopt;
  std::optional<Key> key = keyFromName(text.substr(1, close - 1));
  if (!key) return std::nullopt;
  return ParsedKey{*key, close + 1};
}

}  // namespace cardminder
