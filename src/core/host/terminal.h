// The host interface of the terminal: show the 80x25 screen, take a key, rest, beep. The
// ncurses terminal and the scripted terminal of platform/ stand behind it.
#pragma once

#include <chrono>
#include <optional>

#include "core/key.h"
#include "core/screen.h"

namespace cardminder {

enum class CursorShape { Hidden, Underline, HalfBlock };

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `screen` (only what changed needs to be sent), with the
  // cursor at the screen's cursor position in the given shape.
  virtual void present(const Screen& screen, CursorShape cursor) = 0;

  // The next key typed. Waits at most `timeout` (no timeout: until a key comes); a zero
  // timeout only looks. Nothing when no key came in time.
  virtual std::optional<Key> readKey(std::optional<std::chrono::milliseconds> timeout) = 0;

  // Rests until a key is waiting or `timeout` has passed, without taking the key (the
  // next readKey gets it). The idle loops rest between polls so that waiting costs no
  // processor time; a terminal that never has to wait may return at once.
  virtual void rest(std::chrono::milliseconds timeout) = 0;

  // Rests as rest() does, but keeps every key typed meanwhile for the following readKeys,
  // and gives true as soon as one of them is a Ctrl-Break: a wait on the host (another
  // program's lock) can then end as a Break would, without losing keys typed ahead.
  virtual bool restWatchingForBreak(std::chrono::milliseconds timeout) = 0;

  virtual void beep() = 0;
};

}  // namespace cardminder
