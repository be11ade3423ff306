// A key as the PC keyboard gives it: a character (0 to 255), a key without a character
// (its scan code), or Ctrl-Break. Also the text notation of the key files, both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/glyphs.h"

namespace cardminder {

// Scan codes of the keys that have no character.
namespace scan {
inline constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t CtrlLeft = 115;
inline constexpr std::uint8_t CtrlRight = 116;
inline constexpr std::uint8_t CtrlEnd = 117;
inline constexpr std::uint8_t CtrlPgDn = 118;
inline constexpr std::uint8_t CtrlHome = 119;
}  // namespace scan

// The characters of the keys that type a control code, named as keys.
namespace chr {
inline constexpr std::uint8_t CtrlC = control::Break;
inline constexpr std::uint8_t Backspace = control::Backspace;
inline constexpr std::uint8_t Tab = control::Tab;
inline constexpr std::uint8_t CtrlEnter = control::LineFeed;
inline constexpr std::uint8_t Enter = control::CarriageReturn;
inline constexpr std::uint8_t Esc = control::Escape;
}  // namespace chr

struct Key {
  enum class Kind : std::uint8_t { Char, Scan, Break };
  Kind kind = Kind::Char;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t c) { return {Kind::Char, c}; }
  static constexpr Key scanCode(std::uint8_t s) { return {Kind::Scan, s}; }
  static constexpr Key function(int n) { return {Kind::Scan, static_cast<std::uint8_t>(scan::F1 + n - 1)}; }
  static constexpr Key ctrlBreak() { return {Kind::Break, 0}; }

  bool isChar() const { return kind == Kind::Char; }
  bool isScan() const { return kind == Kind::Scan; }
  bool isBreak() const { return kind == Kind::Break; }
  // 1 to 10 for F1 to F10, else 0.
  int functionNumber() const { return isScan() && code >= scan::F1 && code <= scan::F10 ? code - scan::F1 + 1 : 0; }

  bool operator==(const Key&) const = default;
};

// The key-file name of a key: "a", "{Enter}", "{F3}", "{Ctrl-A}", "{Char 200}", "{{".
std::string keyName(Key key);

// One key from the start of `text` in key-file notation (the text must not start with a
// line end). Gives the key and the number of characters it took, or nothing when the
// braces hold no known key name.
struct ParsedKey {
  Key key;
  std::size_t length;
};
std::optional<ParsedKey> parseKeyName(std::string_view text);

}  // namespace cardminder
