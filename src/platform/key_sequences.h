// What a terminal's keys are on the PC keyboard, as tables and small readers without
// curses: the keys a terminal description names, Alt with a character, escape sequences
// that no description knows, and typed characters. The ncurses terminal looks them up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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

// A typed character as the PC key: the display's code for it, Ctrl-C as Ctrl-Break, the
// DEL byte as Backspace. Nothing for a character the code page has no glyph for. (Esc
// and Ctrl-Z are the terminal's own business and never reach here.)
std::optional<Key> typedKey(char32_t typed);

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

}  // namespace cardminder
