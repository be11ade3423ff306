// The program's standard output and standard error as C++ streams, made the first time a
// run asks for one, so a start that writes to neither sets up no stream at all.
#pragma once

#include <ostream>

namespace cardminder {

// Both write through the C library's own buffers of stdout and stderr, so their bytes keep
// their order with anything printed there directly; standard error is unbuffered as ever.
std::ostream& standardOutput();
std::ostream& standardError();

}  // namespace cardminder
