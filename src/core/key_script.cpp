// The key-file reader: key names, line ends and the run's directives.
#include "core/key_script.h"

#include <algorithm>
#include <charconv>

#include "core/cp437.h"
#include "core/nearest_form.h"

namespace cardminder {
namespace {

// What a terminal gives for a character with no form in the code page: a key without a
// character, which an entry beeps at and stores nothing for.
constexpr Key RefusedCharacter = Key::scanCode(0);

}  // namespace

KeyScript parseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    // A key file is UTF-8 text, as the screen dumps are: a character of the code page types
    // its code and one the code page lacks its nearest form, as at the terminal; {Char N}
    // types any code.
    if (static_cast<unsigned char>(c) >= 0x80) {
      std::size_t next = i;
      const std::optional<char32_t> typed = nextUtf8(text, next);
      if (!typed) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '\n') + 1;
        script.error = "bytes that are not UTF-8 on line " + std::to_string(line);
        return script;
      }
      if (const std::optional<std::string> codes = typedCodes(*typed)) {
        for (const char code : *codes) {
          script.events.push_back({ScriptEvent::Kind::Key, Key::character(static_cast<std::uint8_t>(code)), 0});
        }
      } else {
        script.events.push_back({ScriptEvent::Kind::Key, RefusedCharacter, 0});
      }
      i = next;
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
      script.error =
          "unknown key name " +
          std::string(text.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i + 1));
      return script;
    }
    script.events.push_back({ScriptEvent::Kind::Key, parsed->key, 0});
    i += parsed->length;
  }
  return script;
}

}  // namespace cardminder
