// The rewrite of a phone's vCard: which property each changed field goes into, the
// parameters kept with it, and the lines that stay as the phone wrote them.
#include "exchange/vcard_rewrite.h"

#include <optional>
#include <vector>

#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/vcard.h"
#include "exchange/vcard_lines.h"
#include "exchange/vcard_note.h"

namespace cardminder {
namespace {

// The head (group, name, parameters) without what said how the old value was encoded: the
// new value is plain UTF-8 text.
std::string plainHead(std::string_view head) {
  std::string out;
  for (const std::string_view piece : splitVcardHead(head)) {
    const std::string word = upperAsciiText(piece);
    if (!out.empty()) {
      if (word.rfind("ENCODING=", 0) == 0 || word.rfind("CHARSET=", 0) == 0 || isBareEncoding(word)) continue;
      out += ';';
    }
    out += piece;
  }
  return out;
}

bool encoded(const VcardProperty& property) { return plainHead(property.head).size() != property.head.size(); }

// Whether a head the reader took can start a line again as it stands: one that begins with a
// blank (a folded line's mark) or holds a control byte would read back as another property,
// or as none, so the property is then written under its plain name.
bool writableHead(std::string_view head) {
  if (head.empty() || head.front() == ' ' || head.front() == '\t') return false;
  for (const char c : head) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

class Rewrite {
 public:
  Rewrite(const VcardContact& contact, const ProspectCard& card) : contact_(contact), card_(card) {
    replaced_.resize(contact.properties.size());
  }

  bool changed(CardField f) const { return card_[f] != contact_.card[f]; }
  // What a field says in UTF-8: the phone's own text while the field is unchanged.
  std::string text(CardField f) const {
    const std::optional<VcardFieldSource>& source = contact_.source(f);
    if (!changed(f) && source) return source->text;
    return cp437ToUtf8(card_[f]);
  }
  std::optional<std::size_t> sourceOf(CardField f) const {
    const std::optional<VcardFieldSource>& source = contact_.source(f);
    return source ? std::optional<std::size_t>(source->property) : std::nullopt;
  }
  std::optional<std::size_t> first(std::string_view name) const {
    for (std::size_t i = 0; i < contact_.properties.size(); ++i) {
      if (contact_.properties[i].name == name) return i;
    }
    return std::nullopt;
  }
  // The properties of that name after the first: a reader takes the first it meets.
  std::vector<std::size_t> later(std::string_view name) const {
    std::vector<std::size_t> found;
    for (std::size_t i = first(name).value_or(contact_.properties.size()) + 1; i < contact_.properties.size(); ++i) {
      if (contact_.properties[i].name == name) found.push_back(i);
    }
    return found;
  }
  const VcardProperty& property(std::size_t i) const { return contact_.properties[i]; }

  // The property at `at` given `value` (escaped) under its own head, or removed when the
  // value is empty; without one, a new `head`:`value` line, when the value is not empty.
  // With `keepEmpty`, an empty value leaves the property there without one.
  void put(std::optional<std::size_t> at, std::string_view head, const std::string& value,
           std::string_view parameters = {}, bool keepEmpty = false) {
    std::string line;
    if (!value.empty() || (keepEmpty && at)) {
      const bool keepHead = at && writableHead(property(*at).head);
      appendVcardLine(
          line, (keepHead ? plainHead(property(*at).head) : std::string(head)) + std::string(parameters) + ":" + value);
    }
    if (at) {
      replaced_[*at] = line;
    } else {
      added_ += line;
    }
  }

  std::string result() const {
    std::string out = "BEGIN:VCARD\r\n";
    for (std::size_t i = 0; i < contact_.properties.size(); ++i)
      out += replaced_[i] ? *replaced_[i] : contact_.properties[i].raw;
    return out + added_ + "END:VCARD\r\n";
  }

 private:
  const VcardContact& contact_;
  const ProspectCard& card_;
  std::vector<std::optional<std::string>> replaced_;
  std::string added_;
};

constexpr CardField AddressFields[] = {CardField::Address, CardField::City, CardField::State, CardField::Zip};

void rewriteAddress(Rewrite& rewrite) {
  std::optional<std::size_t> at;
  bool changed = false;
  for (const CardField f : AddressFields) {
    changed = changed || rewrite.changed(f);
    if (!at) at = rewrite.sourceOf(f);
  }
  if (!changed) return;
  if (!at) at = rewrite.first("ADR");
  // Post office box; extended address; street; locality; region; postal code; country.
  // Unchanged parts stay as written; the card's ADDRESS holds the first three joined, so a
  // changed one is written as the street alone.
  std::vector<std::string> parts(7);
  if (at && !encoded(rewrite.property(*at))) {
    const std::vector<std::string_view> old = splitVcardValue(rewrite.property(*at).value, ';');
    parts.assign(old.begin(), old.end());
    parts.resize(std::max<std::size_t>(parts.size(), 7));
  }
  if (rewrite.changed(CardField::Address) || (at && encoded(rewrite.property(*at)))) {
    parts[0].clear();
    parts[1].clear();
    parts[2] = vcardEscaped(rewrite.text(CardField::Address));
  }
  for (std::size_t i = 1; i < 4; ++i) {
    if (rewrite.changed(AddressFields[i]) || (at && encoded(rewrite.property(*at)))) {
      parts[i + 2] = vcardEscaped(rewrite.text(AddressFields[i]));
    }
  }
  std::string value;
  bool empty = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    value += (i == 0 ? "" : ";") + parts[i];
    empty = empty && parts[i].empty();
  }
  rewrite.put(at, "ADR", empty ? std::string() : value);
}

void rewritePhone(Rewrite& rewrite, CardField field, std::string_view head) {
  if (!rewrite.changed(field)) return;
  const std::optional<std::size_t> at = rewrite.sourceOf(field);
  const std::string text = rewrite.text(field);
  // A phone written as a tel: address stays one.
  const bool address = at && sameIgnoringCase(std::string_view(rewrite.property(*at).value).substr(0, 4), "tel:") &&
                       upperAsciiText(rewrite.property(*at).head).find("VALUE=TEXT") == std::string::npos;
  rewrite.put(at, head, text.empty() ? text : address ? "tel:" + text : vcardEscaped(text));
}

// 2.1 has no escape for a line break: a note of several lines goes quoted-printable.
std::string quotedPrintableNote(std::string_view value) {
  std::string encoded;
  constexpr std::string_view Hex = "0123456789ABCDEF";
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
      encoded += value[i + 1] == 'n' ? "=0A" : "\\\\";  // an escaped backslash stays one
      ++i;
    } else if (c < 32 || c > 126 || c == '=') {
      encoded += '=';
      encoded += Hex[c >> 4];
      encoded += Hex[c & 0xF];
    } else {
      encoded += static_cast<char>(c);
    }
  }
  return encoded;
}

// The prospect fields in their two places: each X- property the vCard keeps that does not
// say the card's text is written anew, and so is the NOTE where it does not, with the lines
// the phone typed kept (vcard_note.h).
void rewriteProspectFields(Rewrite& rewrite, const VcardContact& contact, const ProspectCard& card) {
  std::array<std::string, ProspectFields.size()> cardTexts;
  std::array<std::string, ProspectFields.size()> texts;
  bool noteBehind = false;
  for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
    const CardField f = ProspectFields[i];
    cardTexts[i] = card[f];
    texts[i] = rewrite.text(f);
    if (contact.inProperty[i] && *contact.inProperty[i] != cardTexts[i]) {
      const std::string name = prospectPropertyName(f);
      rewrite.put(rewrite.first(name), name, vcardEscaped(oneLineText(texts[i])));
      // A second property of the field says another text, and would be read once the first is gone.
      for (const std::size_t other : rewrite.later(name)) rewrite.put(other, name, "");
    }
    // A note that says nothing of a field is given it when the field changes to a text.
    noteBehind = noteBehind ||
                 (contact.inNote[i] ? *contact.inNote[i] != cardTexts[i] : rewrite.changed(f) && !cardTexts[i].empty());
  }
  if (!noteBehind) return;
  const std::vector<NoteLine> lines = rewrittenNoteLines(contact.noteLines, cardTexts, texts);
  if (lines == contact.noteLines) return;
  const std::string value = noteValueOf(lines);
  // A second NOTE is passed over when read; with the first removed it would be read instead.
  const bool keepEmpty = !rewrite.later("NOTE").empty();
  if (!contact.version21) {
    rewrite.put(contact.noteProperty, "NOTE", value, {}, keepEmpty);
  } else {
    rewrite.put(contact.noteProperty, "NOTE", quotedPrintableNote(value), ";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8",
                keepEmpty);
  }
}

}  // namespace

std::string rewrittenVcard(const VcardContact& contact, const ProspectCard& card) {
  Rewrite rewrite(contact, card);
  if (rewrite.changed(CardField::Name)) {
    const std::string name = rewrite.text(CardField::Name);
    std::optional<std::size_t> fn = rewrite.first("FN");
    rewrite.put(fn, "FN", vcardEscaped(name));
    rewrite.put(rewrite.first("N"), "N", structuredNameOf(name));
  }
  rewriteAddress(rewrite);
  rewritePhone(rewrite, CardField::BusPhone, "TEL;TYPE=work");
  rewritePhone(rewrite, CardField::HomePhone, "TEL;TYPE=home");
  rewriteProspectFields(rewrite, contact, card);
  return rewrite.result();
}

}  // namespace cardminder
