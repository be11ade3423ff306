// The nearest form code page 437 has for a character it lacks, one rule for every way
// outside text comes in: a key typed or pasted, a key file, an imported or synced field.
#pragma once

#include <optional>
#include <string>

namespace cardminder {

// For a character code page 437 lacks, the code page 437 text nearest to it: curly and
// prime quotes become ' and ", the dashes -, the ellipsis ..., the other blanks a blank; a
// letter with a mark the code page lacks takes the same letter with the nearest mark it
// has, else the bare letter (ễ is ê, ř is r). Nothing for a character with no near form
// (€, a Chinese letter).
std::optional<std::string> nearestForm(char32_t lacking);

// What typing the character `typed` (U+0080 or above) gives, as code page 437 codes: its
// own code where the code page has it from 128 up, else its nearest form. Nothing, a key
// refused with a beep, for a character without a near form, and for one whose glyph is a
// control code's (typing the glyph of CR must not end the entry as Enter would).
std::optional<std::string> typedCodes(char32_t typed);

}  // namespace cardminder
