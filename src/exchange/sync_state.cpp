// The sync state's text form: a first line with the form's name and the card file, then
// a line a card of escaped texts parted by tabs.
#include "exchange/sync_state.h"

namespace cardminder {
namespace {

// The state is one LF-ended line for the head and one for each card, and syncStateOf takes it
// apart in the order syncStateBytes puts it together. The start is compared byte for byte, so
// bytes of another form are refused before any field is read.
constexpr std::string_view FormLine = "cardminder sync state 1\t";

// No raw tab or line end is left in a text, so a reader can split at every LF and every tab. The
// backslash is escaped too, or a typed \t would come back as a tab.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

// The texts of one line between its tabs, escapes undone; no value for a stray escape.
std::optional<std::vector<std::string>> fieldsOf(std::string_view line) {
  // Starting with one text makes n tabs give n + 1 texts, so empty fields keep their place.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.emplace_back();
    } else if (line[i] != '\\') {
      fields.back() += line[i];
    } else if (i + 1 < line.size()) {
      // Stepping past the escaped character keeps the second backslash of a pair from starting an
      // escape of its own.
      const char next = line[++i];
      if (next == '\\')
        fields.back() += '\\';
      else if (next == 't')
        fields.back() += '\t';
      else if (next == 'n')
        fields.back() += '\n';
      else if (next == 'r')
        fields.back() += '\r';
      else
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

}  // namespace

std::string syncStateBytes(const SyncState& state) {
  std::string out(FormLine);
  appendEscaped(out, state.cardFile);
  out += '\n';
  for (const AgreedCard& card : state.cards) {
    appendEscaped(out, card.file);
    for (const std::string& field : card.card.fields) {
      out += '\t';
      appendEscaped(out, field);
    }
    out += '\n';
  }
  return out;
}

std::optional<SyncState> syncStateOf(std::string_view bytes) {
  // The closing LF also guarantees that each find below succeeds, and a file cut off inside a line
  // is refused.
  if (bytes.substr(0, FormLine.size()) != FormLine || bytes.empty() || bytes.back() != '\n') return std::nullopt;
  SyncState state;
  bool first = true;
  for (std::size_t start = FormLine.size(); start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    const std::optional<std::vector<std::string>> fields = fieldsOf(bytes.substr(start, end - start));
    start = end + 1;
    if (!fields) return std::nullopt;
    if (first) {
      if (fields->size() != 1) return std::nullopt;
      state.cardFile = fields->front();
      first = false;
      continue;
    }
    // A card line holds its file name and then the fields, hence the count of one more and the
    // shift by one below.
    if (fields->size() != FieldCount + 1 || fields->front().empty()) return std::nullopt;
    AgreedCard card{fields->front(), {}};
    for (int f = 0; f < FieldCount; ++f)
      card.card.fields[static_cast<std::size_t>(f)] = (*fields)[static_cast<std::size_t>(f) + 1];
    state.cards.push_back(std::move(card));
  }
  return state;
}

}  // namespace cardminder
