// For tests: the fatal message a piece of code ends the program with.
#pragma once

#include <string>

#include "core/program_end.h"

namespace cardminder {

inline constexpr const char* NoFailure = "(no failure)";

template <class Action>
std::string fatalMessage(Action&& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.kind == EndKind::Fatal ? end.message : "(not a fatal end)";
  }
  return NoFailure;
}

}  // namespace cardminder
