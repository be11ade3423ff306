// The keyboard as the console reads it: the ten soft-key texts, the queue of the soft text
// a function key typed, the next key for the poll and the line editor, and the idle rest.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/host/terminal.h"
#include "core/key.h"
#include "core/screen.h"

namespace cardminder {

class Keyboard {
 public:
  // Before it takes a key from the terminal, the keyboard makes the terminal show `screen`,
  // so that what the agent answers is what the agent sees.
  Keyboard(Terminal& terminal, const Screen& screen, ProgramClock& clock)
      : terminal_(terminal), screen_(screen), clock_(clock) {}

  // Whether nextKey waits for a key when none is waiting.
  enum class Wait { ForKey, No };

  // The next key: a queued soft-key character first, then the terminal's next key, waited
  // for with Wait::ForKey, with the cursor shown in `cursor` meanwhile. A function key
  // with a soft text queues that text and gives its first character; Ctrl-Break empties
  // the queue. Nothing when no key is waiting and `wait` is Wait::No.
  std::optional<Key> nextKey(Wait wait, CursorShape cursor);

  // 0, 1 or 2 characters; never waits. A key without a character is code 0 and its scan
  // code; Ctrl-Break is character 3.
  std::string pollKey();

  // Rests until a key is waiting or what the screens show of the program clock changes (the
  // time rounded to the second, or the date): once a second at most, so a waiting program
  // costs no processor time. No rest while soft-key characters are queued.
  void idleRest();

  // Function key Fn types the first 15 characters of `text`; "Illegal function call" for
  // an n outside 1 to 10.
  void setSoftKey(int n, std::string_view text);
  const std::string& softKey(int n) const { return softKeys_.at(static_cast<std::size_t>(n - 1)); }

 private:
  Terminal& terminal_;
  const Screen& screen_;
  ProgramClock& clock_;
  std::array<std::string, 10> softKeys_{};
  std::deque<std::uint8_t> softQueue_;
};

}  // namespace cardminder
