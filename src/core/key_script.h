// The key files of a scripted run: the keys they type and the directives {Screen}, {Attrs}
// and {Wait N} that act on the run instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/key.h"

namespace cardminder {

struct ScriptEvent {
  enum class Kind { Key, Screen, Attrs, Wait };
  Kind kind = Kind::Key;
  Key key{};
  int seconds = 0;  // for Wait
};

struct KeyScript {
  std::vector<ScriptEvent> events;
  std::string error;  // empty when the whole text was understood
};

// Parses a key file, UTF-8 text: every character types itself (one code page 437 lacks types
// its nearest form, and one without any is a key the entry refuses with a beep, as at the
// terminal), line ends are ignored, "{" starts a key name or one of the directives
// {Screen}, {Attrs} and {Wait N}; "{{" is a brace.
// Bytes that are not UTF-8 are an error naming their line.
KeyScript parseKeyScript(std::string_view text);

}  // namespace cardminder
