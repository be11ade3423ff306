// A card as a vCard 4.0: which field goes into which property, the text escapes and the
// folding of long lines.
#include "exchange/vcard.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/digest.h"
#include "core/letter_case.h"
#include "exchange/field_titles.h"
#include "exchange/vcard_note.h"

namespace cardminder {
namespace {

constexpr std::size_t FoldWidth = 75;  // bytes of a line, its line end not counted

// A stable digest of a short text, as 16 hex digits.
std::string digest(std::string_view text) {
  std::uint64_t hash = bytesDigest(text);
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = Digits[hash & 0xF];
  return hex;
}

}  // namespace

std::string vdirUid(std::string_view cardFile, std::string_view name, int ordinal) {
  std::string card(name);
  card += '\n';
  card += std::to_string(ordinal);
  return "cardminder-" + digest(cardFile) + "-" + digest(card);
}

std::string vcardEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

void appendVcardLine(std::string& out, std::string_view line) {
  std::size_t room = FoldWidth;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = room;  // bytes that are no UTF-8 (a phone's group name) are cut where they stand
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = FoldWidth - 1;  // the blank that starts a folded line counts
  }
  out.append(line);
  out += "\r\n";
}

namespace {

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string structuredNameOf(std::string_view name) {
  const std::string_view trimmed = trimmedBlanks(name);
  // "Fox, Linda", the way card files are often typed to sort by the family name.
  if (const std::size_t comma = trimmed.find(',');
      comma != std::string_view::npos && trimmed.find(',', comma + 1) == std::string_view::npos) {
    return vcardEscaped(trimmedBlanks(trimmed.substr(0, comma))) + ";" +
           vcardEscaped(trimmedBlanks(trimmed.substr(comma + 1))) + ";;;";
  }
  const std::size_t blank = trimmed.rfind(' ');
  if (blank == std::string_view::npos) return vcardEscaped(trimmed) + ";;;;";
  return vcardEscaped(trimmed.substr(blank + 1)) + ";" + vcardEscaped(trimmedBlanks(trimmed.substr(0, blank))) + ";;;";
}

namespace {

void appendProperty(std::string& out, std::string_view nameAndParameters, std::string_view escapedValue) {
  if (escapedValue.empty()) return;
  appendVcardLine(out, std::string(nameAndParameters) + ":" + std::string(escapedValue));
}

struct OwnProperties {
  std::string_view uid;
  std::string_view cardFile;
};

std::string vcardWith(const ProspectCard& card, const std::optional<OwnProperties>& own) {
  std::string out;
  appendVcardLine(out, "BEGIN:VCARD");
  appendVcardLine(out, "VERSION:4.0");
  appendProperty(out, "FN", vcardEscaped(card[CardField::Name]));
  // The name's last word as the family name, so phones sort the card by it.
  if (!card[CardField::Name].empty()) appendProperty(out, "N", structuredNameOf(card[CardField::Name]));
  const std::string street = vcardEscaped(card[CardField::Address]);
  const std::string city = vcardEscaped(card[CardField::City]);
  const std::string state = vcardEscaped(card[CardField::State]);
  const std::string zip = vcardEscaped(card[CardField::Zip]);
  if (!(street + city + state + zip).empty()) {
    // Post office box; extended address; street; locality; region; postal code; country.
    appendProperty(out, "ADR", ";;" + street + ";" + city + ";" + state + ";" + zip + ";");
  }
  // The phones are free text as the agent typed them, not tel: addresses.
  appendProperty(out, "TEL;VALUE=text;TYPE=work", vcardEscaped(card[CardField::BusPhone]));
  appendProperty(out, "TEL;VALUE=text;TYPE=home", vcardEscaped(card[CardField::HomePhone]));
  std::array<std::string, ProspectFields.size()> texts;
  for (std::size_t i = 0; i < ProspectFields.size(); ++i) texts[i] = card[ProspectFields[i]];
  appendProperty(out, "NOTE", noteValueOf(exportedNoteLines(texts)));
  for (const CardField field : ProspectFields)
    appendProperty(out, prospectPropertyName(field), vcardEscaped(card[field]));
  if (own) {
    appendProperty(out, "UID", vcardEscaped(own->uid));
    appendProperty(out, CardFileProperty, vcardEscaped(own->cardFile));
  }
  appendVcardLine(out, "END:VCARD");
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
