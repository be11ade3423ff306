// The one exception of the program: it carries the end of the run (normal end, fatal
// error, Break, or a scripted run out of keys) from deep inside a screen up to main.
#pragma once

#include <string>
#include <string_view>

namespace cardminder {

enum class EndKind { Normal, Fatal, Break, KeysExhausted, Signal };

struct ProgramEnd {
  EndKind kind = EndKind::Normal;
  std::string message;   // the fatal message ("File not found", ...)
  std::string location;  // "XXXX:XXXX" for a fatal error
  int signal = 0;        // for EndKind::Signal

  int exitStatus() const;
};

// Ends the program with a fatal message. The location names the failing step as two groups
// of four hexadecimal digits, taken from the source position of the caller so that the
// same failure always reports the same address.
[[noreturn]] void fatalError(std::string_view message, const char* file = __builtin_FILE(),
                             unsigned line = __builtin_LINE());

}  // namespace cardminder
