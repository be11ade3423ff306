// The line syntax of vCard files (4.0, 3.0 and 2.1): physical lines to content lines
// (folding undone, quoted-printable soft line breaks joined), a content line's group, name
// and parameters, and the decoding of its value (quoted-printable, CHARSET, escapes).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {

// "line 12": where a vCard or one of its properties starts in its file.
inline std::string lineText(int line) { return "line " + std::to_string(line); }

struct VcardParameter {
  std::string name;   // capitals
  std::string value;  // its double quotes taken away
};

// One content line of a vCard as the file holds it, its head taken apart.
struct VcardLine {
  std::string name;  // capitals, without its group ("item1.TEL" is TEL)
  std::vector<VcardParameter> parameters;
  std::string value;  // as the file holds it: not yet decoded
  int line = 1;
  std::string head;  // group, name and parameters, before the colon
  std::string raw;   // the physical lines, line ends included

  const std::string* parameter(std::string_view wanted) const;
  // TYPE=work,voice, TYPE=work;TYPE=voice and 2.1's bare ;WORK;VOICE alike.
  bool hasType(std::string_view type) const;
  bool quotedPrintable() const;
};

// The content lines between one BEGIN:VCARD and its END:VCARD; those of a vCard nested in
// it (2.1's AGENT) are passed over whole.
struct RawVcard {
  int line = 1;  // of its BEGIN:VCARD
  std::vector<VcardLine> properties;
  bool overfull = false;  // it holds more properties than a vCard is read with; the rest are not kept
};

// The most properties a vCard is read with: a contact has tens, one with a photo a few
// more; a file of millions of them in one vCard must not take memory out of proportion.
inline constexpr std::size_t VcardPropertyLimit = 65536;

// The pieces of a head (group and name, then each parameter) between the semicolons that
// stand outside double quotes.
std::vector<std::string_view> splitVcardHead(std::string_view head);

// True for the word of a parameter 2.1 writes alone that names the value's encoding
// (QUOTED-PRINTABLE, BASE64, 8BIT, 7BIT), in capitals.
bool isBareEncoding(std::string_view word);

// Hands each vCard of the file to `take` as soon as its END:VCARD is read, while `take`
// gives true; gives why the text is no vCard file, naming its line.
std::optional<std::string> eachRawVcard(std::string_view bytes, const std::function<bool(RawVcard&&)>& take);

enum class VcardVersion { V21, V30, V40 };

// The VERSION a vCard says; 3.0 where it says none that is read otherwise.
VcardVersion versionOf(const RawVcard& card);

struct DecodedValue {
  std::string text;  // UTF-8
  std::optional<std::string> problem;
};

// The value's bytes as UTF-8: quoted-printable undone, then the CHARSET read.
DecodedValue decodedValue(const VcardLine& property);

// Text with its backslash escapes undone. 2.1 escapes only its separators and the
// backslash; 3.0 and 4.0 add \n for a line break. Any other backslash stays as it is.
std::string unescaped(std::string_view text, VcardVersion version);

// The parts of a structured value (ADR, N) between the separators no backslash escapes.
std::vector<std::string_view> splitVcardValue(std::string_view text, char separator);

// One part of a structured value (N, ADR); a part that lists several texts gives them
// joined with `joiner`.
std::string partText(std::string_view part, VcardVersion version, std::string_view joiner);

}  // namespace cardminder
