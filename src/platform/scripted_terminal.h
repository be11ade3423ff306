// The scripted terminal: keys come from a key file instead of a keyboard, and {Screen} and
// {Attrs} write the screen as it stands to an output stream. No real terminal is touched.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/host/terminal.h"
#include "core/key_script.h"

namespace cardminder {

// The screen as 25 lines of 80 glyphs in UTF-8, each line ended by a line feed.
std::string screenText(const Screen& screen);
// The attributes as 25 lines of 80 two-digit upper-case hexadecimal bytes.
std::string attributeText(const Screen& screen);

class ScriptedTerminal final : public Terminal {
 public:
  // `advanceClock` moves the program's clock on by the seconds of a {Wait N}.
  ScriptedTerminal(std::vector<ScriptEvent> events, std::ostream& out, std::function<void(int)> advanceClock);

  void present(const Screen& screen, CursorShape cursor) override;
  // Takes the next key of the script at once; directives on the way are carried out. A
  // {Wait N} makes a poll (any timeout) find no key. With no key left the run ends.
  std::optional<Key> readKey(std::optional<std::chrono::milliseconds> timeout) override;
  // Keys of a script are always waiting: nothing to rest for.
  void rest(std::chrono::milliseconds) override {}
  // A script types no Break while the program waits on the host: its keys come in order.
  bool restWatchingForBreak(std::chrono::milliseconds) override { return false; }
  void beep() override { ++beeps_; }

  // More script events after the ones not read yet.
  void append(const std::vector<ScriptEvent>& events) { events_.insert(events_.end(), events.begin(), events.end()); }
  // Writes the screen as it last stood, as {Screen} does (the end of a scripted run).
  void writeScreen();
  int beeps() const { return beeps_; }
  CursorShape cursor() const { return cursor_; }

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  std::ostream& out_;
  std::function<void(int)> advanceClock_;
  const Screen* screen_ = nullptr;
  CursorShape cursor_ = CursorShape::Hidden;
  int beeps_ = 0;
};

}  // namespace cardminder
