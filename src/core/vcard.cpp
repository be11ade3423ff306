// A card as a vCard 4.0: which field goes into which property, the text escapes and the
// folding of long lines.
#include "core/vcard.h"

#include <optional>
#include <string_view>

#include "core/drives.h"
#include "core/field_titles.h"

namespace cardminder {
namespace {

constexpr std::size_t FoldWidth = 75;  // bytes of a line, its line end not counted

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

// Writes a content line, folded: a line end and one blank go in before the byte that would
// pass the width, or before the first byte of the character it is part of.
void appendLine(std::string& out, std::string_view line) {
  std::size_t room = FoldWidth;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = FoldWidth - 1;  // the blank that starts a folded line counts
  }
  out.append(line);
  out += "\r\n";
}

void appendProperty(std::string& out, std::string_view nameAndParameters, std::string_view escapedValue) {
  if (escapedValue.empty()) return;
  appendLine(out, std::string(nameAndParameters) + ":" + std::string(escapedValue));
}

struct OwnProperties {
  std::string_view uid;
  std::string_view cardFile;
};

std::string vcardWith(const ProspectCard& card, const std::optional<OwnProperties>& own) {
  std::string out;
  appendLine(out, "BEGIN:VCARD");
  appendLine(out, "VERSION:4.0");
  appendProperty(out, "FN", escaped(card[CardField::Name]));
  const std::string street = escaped(card[CardField::Address]);
  const std::string city = escaped(card[CardField::City]);
  const std::string state = escaped(card[CardField::State]);
  const std::string zip = escaped(card[CardField::Zip]);
  if (!(street + city + state + zip).empty()) {
    // Post office box; extended address; street; locality; region; postal code; country.
    appendProperty(out, "ADR", ";;" + street + ";" + city + ";" + state + ";" + zip + ";");
  }
  // The phones are free text as the agent typed them, not tel: addresses.
  appendProperty(out, "TEL;VALUE=text;TYPE=work", escaped(card[CardField::BusPhone]));
  appendProperty(out, "TEL;VALUE=text;TYPE=home", escaped(card[CardField::HomePhone]));
  std::string note;
  for (const CardField field : ProspectFields) {
    if (card[field].empty()) continue;
    if (!note.empty()) note += "\\n";
    note += std::string(fieldTitle(field)) + ": " + escaped(card[field]);
  }
  appendProperty(out, "NOTE", note);
  for (const CardField field : ProspectFields) appendProperty(out, prospectPropertyName(field), escaped(card[field]));
  if (own) {
    appendProperty(out, "UID", escaped(own->uid));
    appendProperty(out, CardFileProperty, escaped(own->cardFile));
  }
  appendLine(out, "END:VCARD");
  return out;
}

}  // namespace

// "X-" and the field's title in capitals, a hyphen for each blank: X-PRICE-RANGE.
std::string prospectPropertyName(CardField field) {
  std::string name = "X-";
  for (const char c : fieldTitle(field)) name += c == ' ' ? '-' : upperAscii(c);
  return name;
}

std::string vcardOf(const ProspectCard& card) { return vcardWith(card, std::nullopt); }

std::string vcardOf(const ProspectCard& card, std::string_view uid, std::string_view cardFile) {
  return vcardWith(card, OwnProperties{uid, cardFile});
}

}  // namespace cardminder
