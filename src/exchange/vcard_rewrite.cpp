// The rewrite of a phone's vCard: which property each changed field goes into, the
// parameters kept with it, and the lines that stay as the phone wrote them.
#include "exchange/vcard_rewrite.h"

#include <optional>
#include <vector>

#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/vcard.h"

namespace cardminder {
namespace {

// The head (group, name, parameters) without what said how the old value was encoded: the
// new value is plain UTF-8 text.
std::string plainHead(std::string_view head) {
  std::string out;
  bool quoted = false;
  std::size_t start = 0;
  const auto take = [&](std::string_view piece) {
    const std::string word = upperAsciiText(piece);
    if (!out.empty()) {
      if (word.rfind("ENCODING=", 0) == 0 || word.rfind("CHARSET=", 0) == 0 || word == "QUOTED-PRINTABLE" ||
          word == "BASE64" || word == "8BIT" || word == "7BIT") {
        return;
      }
      out += ';';
    }
    out += piece;
  };
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '"') quoted = !quoted;
    if (head[i] == ';' && !quoted) {
      take(head.substr(start, i - start));
      start = i + 1;
    }
  }
  take(head.substr(start));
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
  const VcardProperty& property(std::size_t i) const { return contact_.properties[i]; }

  // The property at `at` given `value` (escaped) under its own head, or removed when the
  // value is empty; without one, a new `head`:`value` line, when the value is not empty.
  void put(std::optional<std::size_t> at, std::string_view head, const std::string& value,
           std::string_view parameters = {}) {
    std::string line;
    if (!value.empty()) {
      const bool keepHead = at && writableHead(property(*at).head);
      appendVcardLine(line, (keepHead ? plainHead(property(*at).head) : std::string(head)) + std::string(parameters) + ":" + value);
    }
    if (at) {
      replaced_[*at] = line;
    } else {
      added_ += line;
    }
  }

  std::string result() const {
    std::string out = "BEGIN:VCARD\r\n";
    for (std::size_t i = 0; i < contact_.properties.size(); ++i) out += replaced_[i] ? *replaced_[i] : contact_.properties[i].raw;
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

void rewriteProspectFields(Rewrite& rewrite, const VcardContact& contact) {
  bool changed = false;
  bool ownProperties = false;  // the vCard holds the fields as X- properties, as export writes them
  std::array<std::string, ProspectFields.size()> texts;
  for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
    changed = changed || rewrite.changed(ProspectFields[i]);
    ownProperties = ownProperties || rewrite.first(prospectPropertyName(ProspectFields[i])).has_value();
    texts[i] = rewrite.text(ProspectFields[i]);
    // A field is one line; a phone's note of several lines goes into it as " / ".
    for (std::size_t at; (at = texts[i].find('\n')) != std::string::npos;) texts[i].replace(at, 1, " / ");
  }
  if (!changed) return;
  std::optional<std::size_t> note = rewrite.sourceOf(CardField::Comments);
  if (!note || rewrite.property(*note).name != "NOTE") note = rewrite.first("NOTE");
  if (ownProperties) {
    for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
      const CardField f = ProspectFields[i];
      if (!rewrite.changed(f) && rewrite.first(prospectPropertyName(f))) continue;
      rewrite.put(rewrite.first(prospectPropertyName(f)), prospectPropertyName(f), vcardEscaped(texts[i]));
    }
  }
  bool onlyComments = true;
  for (const CardField f : ProspectFields) onlyComments = onlyComments && (f == CardField::Comments || !rewrite.changed(f));
  if (!ownProperties && !contact.exportedNote && onlyComments) {
    // A phone's own note is the comments: it stays the phone's free text.
    rewrite.put(note, "NOTE", vcardEscaped(rewrite.text(CardField::Comments)));
  } else {
    std::string value = exportedNoteOf(texts);
    if (!contact.version21) {
      rewrite.put(note, "NOTE", value);
    } else {
      // 2.1 has no escape for a line break: the note's lines go quoted-printable.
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
      rewrite.put(note, "NOTE", encoded, ";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8");
    }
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
  rewriteProspectFields(rewrite, contact);
  return rewrite.result();
}

}  // namespace cardminder
