// What a terminal's keys are on the PC keyboard, as tables and small readers without
// curses: the keys a terminal description names, Alt with a character, escape sequences
// that no description knows, and typed characters. The ncurses terminal looks them up.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/key.h"

namespace cardminder {

// The scan code of a key the PC keyboard has no code for: it reaches the screens as a key
// without a character, so a line entry beeps at it and an idle loop takes it.
inline constexpr std::uint8_t NoScanCode = 0;

// A key as a terminal description (terminfo) names it, the PC key it is, and the
// sequences of xterm and rxvt for it where descriptions often lack it (empty: none).
struct TerminalKey {
  std::string_view capability;
  Key key;
  std::array<std::string_view, 2> fallbacks;
};

// Every terminal key the program gives a PC key to. A key the description knows but that
// is not here is a key without a character (NoScanCode).
std::span<const TerminalKey> terminalKeys();

// Alt with a typed character, which terminals send as Esc followed at once by the
// character. Alt-1 to Alt-9 are F1 to F9 and Alt-0 is F10, for terminals that keep the
// function keys for themselves; Alt with a letter or digit is that key's Alt code, as on
// the PC keyboard; Alt with anything else a key without a character.
Key altKey(char32_t typed);

// A typed character as the PC keys it types: the display's code for it, Ctrl-C as
// Ctrl-Break, the DEL byte as Backspace, and a character the code page has no glyph for as
// its nearest form (ễ as ê, the ellipsis as three points). None for a character without a
// near form, which the entry then refuses. (Esc and Ctrl-Z are the terminal's own business
// and never reach here.)
std::vector<Key> typedKeys(char32_t typed);

// Reads what came at once after an Esc that the terminal description did not know as the
// start of a key: Alt with a character, a whole escape sequence (CSI "Esc [", SS3 "Esc O",
// and the Linux console's "Esc [ [" function keys) as one key without a character, or the
// Esc key itself. Fed one character at a time until it has the key.
class EscapeReader {
 public:
  enum class Fed {
    More,      // the character belongs to the key; feed the next one
    Done,      // the character ended the key
    Returned,  // the key ended before this character, which is a key of its own: read it again
  };
  Fed feed(char32_t next);
  // The key once feeding said Done or Returned, or when nothing more came in time.
  Key key() const;
  // Whether the next character, if any, is part of a sequence already begun (and so worth
  // a short wait), rather than a key typed after the Esc.
  bool insideSequence() const { return state_ != State::Escape; }

 private:
  enum class State { Escape, Csi, CsiBody, LinuxFunction, Ss3, Ss3Body, Complete };
  State state_ = State::Escape;
  Key key_ = Key::character(27);
};

// The keys in the bytes a terminal sent, in the order and the grouping they came in. A
// terminal sends each key's bytes in one write, which arrives as one read: bytes of one
// read belong together, and a later read joins them only when it came within SequenceGap
// (a slow line may split a sequence). So Esc then 1 typed apart are two keys, also when
// both waited unread while the program was busy, and Esc 1 sent at once is Alt-1 (F1).
// A paste comes as one long run of such bytes; each key is read where it stands at the
// front, looking no further into the run than the key takes, so a paste costs time in
// proportion to its keys. A Ctrl-C is never kept waiting behind keys typed before it: as
// Ctrl-Break on the PC keyboard, it empties the type-ahead and is the next key.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds SequenceGap{25};

  // `sequences`: the escape sequences of the terminal's keys (as its description and the
  // fallbacks name them) and their PC keys. `utf8`: characters come as UTF-8, else one
  // byte each (as ISO 8859-1).
  KeyDecoder(std::map<std::string, Key> sequences, bool utf8);

  // The bytes one read of the terminal brought, and when. True when they held a Ctrl-C,
  // which dropped every key still waiting before it.
  bool arrived(std::string_view bytes, Clock::time_point at);

  struct Next {
    std::optional<Key> key;
    // No key yet, though bytes wait: they may be the start of a key whose rest is still on
    // its way, and are read as they stand once this time has come.
    std::optional<Clock::time_point> waitUntil;
  };
  Next next(Clock::time_point now);
  bool empty() const { return bytes_.empty() && typed_.empty(); }

 private:
  struct Byte {
    unsigned char value;
    Clock::time_point at;
    bool joins;  // belongs with the byte before it: the same read, or a read close behind it
  };
  struct Decoded {
    Key key;
    std::size_t length;
  };
  class Group;
  // The key at the front of `group` (the bytes that belong together), or nothing while the
  // group may be the start of a longer key whose rest is still on its way.
  std::optional<Decoded> decode(Group& group);
  std::optional<Decoded> decodeEscape(Group& group) const;
  std::optional<Decoded> decodeUtf8(Group& group);
  // The keys a character typed as `length` bytes gives: the first now, the rest to come.
  Decoded typedAs(char32_t typed, std::size_t length);

  std::map<std::string, Key> sequences_;
  std::size_t longestSequence_ = 0;
  bool utf8_;
  std::deque<Byte> bytes_;
  // The keys still to come of a character typed as several (an ellipsis as three points).
  std::deque<Key> typed_;
};

}  // namespace cardminder
