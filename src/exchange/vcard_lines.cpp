// vCard files line by line: physical lines to content lines, heads to names and
// parameters, and values decoded.
#include "exchange/vcard_lines.h"

#include <algorithm>
#include <utility>

#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/text_encoding.h"

namespace cardminder {
namespace {

// Property and parameter names, and the words vCard gives them, match letter case aside.
bool sameWord(std::string_view a, std::string_view b) { return sameIgnoringCase(a, b); }

// The file's lines one at a time, without their line ends (CR LF, or LF alone), so that a
// file of millions of lines is never held as a list of them.
class PhysicalLines {
 public:
  // Keeps a view, not a copy, so the bytes must outlive this object and each line it hands out.
  explicit PhysicalLines(std::string_view bytes) : bytes_(bytes) {}
  // Text that ends in a line end gives no extra empty line after it, and empty text gives no line
  // at all.
  bool done() const { return at_ >= bytes_.size(); }
  std::size_t at() const { return at_; }  // where the next line starts: the last one's end, its line end included
  int taken() const { return taken_; }
  std::string_view peek() const { return lineAt().first; }
  std::string_view take() {
    const auto [line, next] = lineAt();
    at_ = next;
    ++taken_;
    return line;
  }

 private:
  // Finds the next line without moving on, which lets peek() and take() agree. For "A\r\nB" it
  // gives "A" with the next line at 3, then "B" with the next at 4. Where no LF is left, find
  // gives npos, and both minimums hold the result to the size.
  std::pair<std::string_view, std::size_t> lineAt() const {
    const std::size_t end = std::min(bytes_.find('\n', at_), bytes_.size());
    std::string_view line = bytes_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return {line, std::min(end + 1, bytes_.size())};
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  int taken_ = 0;
};

// Where the name and parameters end: the first colon outside a quoted parameter value.
std::size_t colonAt(std::string_view text) {
  // Each double quote flips the state, so in TEL;X="a:b":5 the colon inside the quotes is passed
  // by and the one before 5 is found.
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

std::string unquoted(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c != '"') out += c;
  }
  return out;
}

// Gives nothing for a line without a colon outside quotes, which eachRawVcard turns into its
// refusal. The value is kept undecoded, since its decoding depends on the parameters and on the
// version of the whole vCard.
std::optional<VcardLine> propertyOf(std::string_view text, int line) {
  const std::size_t colon = colonAt(text);
  if (colon == std::string_view::npos) return std::nullopt;
  VcardLine property;
  property.line = line;
  property.value = std::string(text.substr(colon + 1));
  property.head = std::string(text.substr(0, colon));
  // The split gives at least one piece even for an empty head, so front() below has something to
  // refer to.
  const std::vector<std::string_view> head = splitVcardHead(text.substr(0, colon));
  std::string_view name = head.front();
  // The group ends at the last dot: "item1.TEL" becomes "TEL". The head stored above still has the
  // group.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  property.name = upperAsciiText(name);
  for (std::size_t i = 1; i < head.size(); ++i) {
    const std::string_view parameter = head[i];
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) {
      property.parameters.push_back(
          {upperAsciiText(parameter.substr(0, equals)), unquoted(parameter.substr(equals + 1))});
    } else {
      // 2.1 names an encoding or a type alone: ;QUOTED-PRINTABLE, ;WORK.
      const std::string word = upperAsciiText(parameter);
      // The word is in capitals by now, as isBareEncoding compares exactly. A bare word that is no
      // encoding counts as a type, which is how hasType finds ;WORK.
      property.parameters.push_back({isBareEncoding(word) ? "ENCODING" : "TYPE", word});
    }
  }
  return property;
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Gives -1 for a character that is no hex digit; both letter cases are read.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char upper = upperAscii(c);
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

std::string quotedPrintableDecoded(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Both digits must be there and be hex: "=41" is 4 * 16 + 1 = 65, the letter A. An "=" that
    // starts no such triple is copied as it stands.
    if (value[i] == '=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

// The name is compared exactly, so `wanted` must be in capitals. The first match wins, and the
// pointer holds only while the parameters are left unchanged.
const std::string* VcardLine::parameter(std::string_view wanted) const {
  for (const VcardParameter& p : parameters) {
    if (p.name == wanted) return &p.value;
  }
  return nullptr;
}

bool VcardLine::hasType(std::string_view type) const {
  for (const VcardParameter& p : parameters) {
    if (p.name != "TYPE") continue;
    // Each comma-separated word is tried: in "work,voice" the starts are 0 and 5, then 11 passes
    // the size of 10 and ends the loop. Quotes are already gone, so a quoted list is split too.
    for (std::size_t start = 0; start <= p.value.size();) {
      const std::size_t end = std::min(p.value.find(',', start), p.value.size());
      if (sameWord(std::string_view(p.value).substr(start, end - start), type)) return true;
      start = end + 1;
    }
  }
  return false;
}

bool VcardLine::quotedPrintable() const {
  const std::string* encoding = parameter("ENCODING");
  return encoding != nullptr && sameWord(*encoding, "QUOTED-PRINTABLE");
}

std::vector<std::string_view> splitVcardHead(std::string_view head) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t start = 0;
  // The pieces are views into `head` and keep their quotes, which propertyOf takes away later.
  // Empty pieces are kept.
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '"') quoted = !quoted;
    if (head[i] == ';' && !quoted) {
      pieces.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(head.substr(start));
  return pieces;
}

bool isBareEncoding(std::string_view word) {
  return word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "8BIT" || word == "7BIT";
}

std::optional<std::string> eachRawVcard(std::string_view bytes, const std::function<bool(RawVcard&&)>& take) {
  // A UTF-8 byte order mark would otherwise become part of the first name, and BEGIN would not be
  // recognised.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  PhysicalLines lines(bytes);
  std::optional<RawVcard> open;
  int nested = 0;  // depth of vCards inside the open one (2.1's AGENT), passed over whole
  while (!lines.done()) {
    // Counted before the line is taken, so a folded property is reported at its first physical
    // line.
    const int line = lines.taken() + 1;
    const std::size_t rawStart = lines.at();
    std::string text(lines.take());
    // A line that starts with a blank or a tab goes on the one before it.
    while (!lines.done() && !lines.peek().empty() && isBlankOrTab(lines.peek().front())) text += lines.take().substr(1);
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    std::optional<VcardLine> property = propertyOf(text, line);
    if (!property) return lineText(line) + ": \"" + text.substr(0, 40) + "\" is not a vCard line (NAME:VALUE)";
    // A quoted-printable value that ends in "=" goes on with the next line as it stands.
    if (property->quotedPrintable()) {
      // This runs after unfolding and takes the next line whole, even if it looks like a property:
      // "abc=" and "def" give "abcdef". An "=" on the file's last line stays.
      while (!property->value.empty() && property->value.back() == '=' && !lines.done()) {
        property->value.pop_back();
        property->value += lines.take();
      }
    }
    // Taken only after both kinds of continuation are joined, so that it spans every physical line
    // the property used.
    property->raw = std::string(bytes.substr(rawStart, lines.at() - rawStart));
    const bool begin = property->name == "BEGIN" && sameWord(property->value, "VCARD");
    const bool end = property->name == "END" && sameWord(property->value, "VCARD");
    if (!open) {
      if (!begin) return lineText(line) + ": \"" + text.substr(0, 40) + "\" stands outside BEGIN:VCARD and END:VCARD";
      // The BEGIN and END lines themselves are not put among the properties.
      open = RawVcard{line, {}};
    } else if (begin) {
      ++nested;
    } else if (end && nested > 0) {
      --nested;
    } else if (end) {
      // A stop asked for by `take` gives the same result as a file read to its end, so a caller
      // that stops must keep its own reason.
      if (!take(std::move(*open))) return std::nullopt;
      open.reset();
    } else if (nested == 0 && open->properties.size() < VcardPropertyLimit) {
      // Past the limit properties are dropped but reading goes on, so END:VCARD is still found and
      // the vCards after it are read.
      open->properties.push_back(std::move(*property));
    } else if (nested == 0) {
      open->overfull = true;
    }
  }
  // Vcards before this one have already been handed to `take`, so a caller that wants all or
  // nothing must discard them on a refusal.
  if (open) return lineText(open->line) + ": the vCard that starts here has no END:VCARD";
  return std::nullopt;
}

VcardVersion versionOf(const RawVcard& card) {
  for (const VcardLine& property : card.properties) {
    if (property.name != "VERSION") continue;
    // A VERSION with another value does not end the search; a later 2.1 or 4.0 still counts.
    if (property.value == "2.1") return VcardVersion::V21;
    if (property.value == "4.0") return VcardVersion::V40;
  }
  return VcardVersion::V30;
}

DecodedValue decodedValue(const VcardLine& property) {
  DecodedValue out;
  // Quoted-printable is undone first because CHARSET describes the bytes it stands for, not their
  // "=XX" spelling.
  const std::string bytes = property.quotedPrintable() ? quotedPrintableDecoded(property.value) : property.value;
  const std::string* charset = property.parameter("CHARSET");
  if (charset == nullptr || sameWord(*charset, "UTF-8") || sameWord(*charset, "US-ASCII")) {
    out.text = bytes;
    return out;
  }
  const bool latin1 = sameWord(*charset, "ISO-8859-1") || sameWord(*charset, "LATIN1");
  const bool windows = sameWord(*charset, "WINDOWS-1252") || sameWord(*charset, "CP1252");
  if (!latin1 && !windows) {
    out.problem = "CHARSET=" + *charset + " is not read (UTF-8, ISO-8859-1, Windows-1252 and US-ASCII are)";
    return out;
  }
  for (const char c : bytes) {
    // Without the unsigned step a byte above 127 could turn negative where char is signed.
    const auto code = static_cast<unsigned char>(c);
    // ISO-8859-1 codes equal their Unicode code points, so byte 233 is U+00E9 without a table;
    // Windows-1252 needs a lookup, which can come back empty.
    const std::optional<char32_t> codePoint = windows ? windows1252Character(code) : char32_t{code};
    if (!codePoint) {
      // The text decoded up to this byte stays in `out`, so `problem` must be looked at before
      // `text` is used.
      out.problem = "byte " + std::to_string(code) + " has no character in Windows-1252";
      return out;
    }
    appendUtf8(out.text, *codePoint);
  }
  return out;
}

std::string unescaped(std::string_view text, VcardVersion version) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\' || next == ',' || next == ';') {
      out += next;
      // Skipping the escaped character keeps it from being read again: two backslashes and an n
      // give one backslash and an n, not a line break.
      ++i;
    } else if ((next == 'n' || next == 'N') && version != VcardVersion::V21) {
      out += '\n';
      ++i;
    } else {
      // Only the backslash is written here; the next round copies the character after it.
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string_view> splitVcardValue(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // The character after a backslash is never taken as a separator. The pieces keep their
      // escapes, so unescaping must come after the split: "a\;b;c" gives "a\;b" and "c".
      ++i;
    } else if (text[i] == separator) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string partText(std::string_view part, VcardVersion version, std::string_view joiner) {
  std::string out;
  // Split before unescaping, so an escaped comma stays inside its text. Empty texts get no joiner:
  // "A,,B" joined with ", " is "A, B".
  for (const std::string_view piece : splitVcardValue(part, ',')) {
    const std::string text = unescaped(piece, version);
    if (text.empty()) continue;
    if (!out.empty()) out += joiner;
    out += text;
  }
  return out;
}

}  // namespace cardminder
