// Cards from vCards: physical lines to content lines (folding undone, quoted-printable soft
// line breaks joined), content lines to properties, and properties to the sixteen fields.
#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "exchange/card_exchange.h"
#include "core/card_file.h"
#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/field_titles.h"
#include "exchange/once_each.h"
#include "exchange/text_encoding.h"
#include "exchange/vcard.h"

namespace cardminder {
namespace {

// Property and parameter names, and the words vCard gives them, match letter case aside.
bool sameWord(std::string_view a, std::string_view b) { return sameIgnoringCase(a, b); }

struct Parameter {
  std::string name;  // capitals
  std::string value;
};

struct Property {
  std::string name;  // capitals, without its group ("item1.TEL" is TEL)
  std::vector<Parameter> parameters;
  std::string value;  // as the file holds it: not yet decoded
  int line = 1;
  std::string head;  // group, name and parameters, before the colon
  std::string raw;   // the physical lines, line ends included

  const std::string* parameter(std::string_view wanted) const {
    for (const Parameter& p : parameters) {
      if (p.name == wanted) return &p.value;
    }
    return nullptr;
  }
  // TYPE=work,voice, TYPE=work;TYPE=voice and 2.1's bare ;WORK;VOICE alike.
  bool hasType(std::string_view type) const {
    for (const Parameter& p : parameters) {
      if (p.name != "TYPE") continue;
      for (std::size_t start = 0; start <= p.value.size();) {
        const std::size_t end = std::min(p.value.find(',', start), p.value.size());
        if (sameWord(std::string_view(p.value).substr(start, end - start), type)) return true;
        start = end + 1;
      }
    }
    return false;
  }
  bool quotedPrintable() const {
    const std::string* encoding = parameter("ENCODING");
    return encoding != nullptr && sameWord(*encoding, "QUOTED-PRINTABLE");
  }
};

struct Vcard {
  int line = 1;  // of its BEGIN:VCARD
  std::vector<Property> properties;
  bool overfull = false;  // it holds more properties than a vCard is read with; the rest are not kept
};

// The most properties a vCard is read with: a contact has tens, one with a photo a few
// more; a file of millions of them in one vCard must not take memory out of proportion.
constexpr std::size_t VcardPropertyLimit = 65536;

struct SplitFile {
  std::vector<Vcard> cards;
  std::optional<std::string> refusal;
};

std::string lineText(int line) { return "line " + std::to_string(line); }

// The file's lines one at a time, without their line ends (CR LF, or LF alone), so that a
// file of millions of lines is never held as a list of them.
class PhysicalLines {
 public:
  explicit PhysicalLines(std::string_view bytes) : bytes_(bytes) {}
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
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// The pieces of `text` between the separators that stand outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == separator && !quoted) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string unquoted(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c != '"') out += c;
  }
  return out;
}

std::optional<Property> propertyOf(std::string_view text, int line) {
  const std::size_t colon = colonAt(text);
  if (colon == std::string_view::npos) return std::nullopt;
  Property property;
  property.line = line;
  property.value = std::string(text.substr(colon + 1));
  property.head = std::string(text.substr(0, colon));
  const std::vector<std::string_view> head = splitOutsideQuotes(text.substr(0, colon), ';');
  std::string_view name = head.front();
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  property.name = upperAsciiText(name);
  for (std::size_t i = 1; i < head.size(); ++i) {
    const std::string_view parameter = head[i];
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) {
      property.parameters.push_back({upperAsciiText(parameter.substr(0, equals)), unquoted(parameter.substr(equals + 1))});
    } else {
      // 2.1 names an encoding or a type alone: ;QUOTED-PRINTABLE, ;WORK.
      const std::string word = upperAsciiText(parameter);
      const bool encoding = word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "8BIT" || word == "7BIT";
      property.parameters.push_back({encoding ? "ENCODING" : "TYPE", word});
    }
  }
  return property;
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Hands each vCard of the file to `take` as soon as its END:VCARD is read, while `take`
// gives true; gives why the text is no vCard file, naming its line.
std::optional<std::string> splitVcardsEach(std::string_view bytes, const std::function<bool(Vcard&&)>& take) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  PhysicalLines lines(bytes);
  std::optional<Vcard> open;
  int nested = 0;  // depth of vCards inside the open one (2.1's AGENT), passed over whole
  while (!lines.done()) {
    const int line = lines.taken() + 1;
    const std::size_t rawStart = lines.at();
    std::string text(lines.take());
    // A line that starts with a blank or a tab goes on the one before it.
    while (!lines.done() && !lines.peek().empty() && isBlankOrTab(lines.peek().front())) text += lines.take().substr(1);
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    std::optional<Property> property = propertyOf(text, line);
    if (!property) return lineText(line) + ": \"" + text.substr(0, 40) + "\" is not a vCard line (NAME:VALUE)";
    // A quoted-printable value that ends in "=" goes on with the next line as it stands.
    if (property->quotedPrintable()) {
      while (!property->value.empty() && property->value.back() == '=' && !lines.done()) {
        property->value.pop_back();
        property->value += lines.take();
      }
    }
    property->raw = std::string(bytes.substr(rawStart, lines.at() - rawStart));
    const bool begin = property->name == "BEGIN" && sameWord(property->value, "VCARD");
    const bool end = property->name == "END" && sameWord(property->value, "VCARD");
    if (!open) {
      if (!begin) return lineText(line) + ": \"" + text.substr(0, 40) + "\" stands outside BEGIN:VCARD and END:VCARD";
      open = Vcard{line, {}};
    } else if (begin) {
      ++nested;
    } else if (end && nested > 0) {
      --nested;
    } else if (end) {
      if (!take(std::move(*open))) return std::nullopt;
      open.reset();
    } else if (nested == 0 && open->properties.size() < VcardPropertyLimit) {
      open->properties.push_back(std::move(*property));
    } else if (nested == 0) {
      open->overfull = true;
    }
  }
  if (open) return lineText(open->line) + ": the vCard that starts here has no END:VCARD";
  return std::nullopt;
}

SplitFile splitVcards(std::string_view bytes) {
  SplitFile file;
  file.refusal = splitVcardsEach(bytes, [&file](Vcard&& card) {
    file.cards.push_back(std::move(card));
    return true;
  });
  if (file.refusal) file.cards.clear();
  return file;
}

// --- values ---

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char upper = upperAscii(c);
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

std::string quotedPrintableDecoded(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

struct Decoded {
  std::string text;  // UTF-8
  std::optional<std::string> problem;
};

// The value's bytes as UTF-8: quoted-printable undone, then the CHARSET read.
Decoded decodedValue(const Property& property) {
  Decoded out;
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
    const auto code = static_cast<unsigned char>(c);
    const std::optional<char32_t> codePoint = windows ? windows1252Character(code) : char32_t{code};
    if (!codePoint) {
      out.problem = "byte " + std::to_string(code) + " has no character in Windows-1252";
      return out;
    }
    appendUtf8(out.text, *codePoint);
  }
  return out;
}

enum class Version { V21, V30, V40 };

// Text with its backslash escapes undone. 2.1 escapes only its separators and the
// backslash; 3.0 and 4.0 add \n for a line break. Any other backslash stays as it is.
std::string unescaped(std::string_view text, Version version) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\' || next == ',' || next == ';') {
      out += next;
      ++i;
    } else if ((next == 'n' || next == 'N') && version != Version::V21) {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The pieces of a value between the separators that no backslash escapes.
std::vector<std::string_view> splitUnescaped(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == separator) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// One part of a structured value (N, ADR); a part that lists several texts gives them
// joined with `joiner`.
std::string partText(std::string_view part, Version version, std::string_view joiner) {
  std::string out;
  for (const std::string_view piece : splitUnescaped(part, ',')) {
    const std::string text = unescaped(piece, version);
    if (text.empty()) continue;
    if (!out.empty()) out += joiner;
    out += text;
  }
  return out;
}

std::string joinedNonEmpty(const std::vector<std::string>& texts, std::string_view joiner) {
  std::string out;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    if (!out.empty()) out += joiner;
    out += text;
  }
  return out;
}

// --- properties to fields ---

// A field's text and the property it came from, for a refusal to name.
struct Source {
  std::string text;  // UTF-8
  std::string property;
  int line = 1;
  std::size_t index = 0;  // of the property in its vCard
};

struct Draft {
  std::array<std::optional<Source>, FieldCount> fields;
  std::optional<std::string> refusal;
  std::vector<NoteLine> noteLines;
  std::optional<std::size_t> noteProperty;
  ProspectTexts inNote;
  ProspectTexts inProperty;
  std::optional<Source>& operator[](CardField f) { return fields[static_cast<std::size_t>(f) - 1]; }
};

// Properties that carry nothing a card keeps and need no word.
bool silentlyPassed(std::string_view name) {
  return name == "VERSION" || name == "UID" || name == "PRODID" || name == "REV" || name == CardFileProperty;
}

std::optional<CardField> prospectFieldOfProperty(std::string_view name) {
  for (const CardField field : ProspectFields) {
    if (name == prospectPropertyName(field)) return field;
  }
  return std::nullopt;
}

// What no field takes, each name once.
using PassedOver = OnceEach;

struct Phone {
  std::string text;
  const Property* property;
  bool taken = false;
};

Version versionOf(const Vcard& card) {
  for (const Property& property : card.properties) {
    if (property.name != "VERSION") continue;
    if (property.value == "2.1") return Version::V21;
    if (property.value == "4.0") return Version::V40;
  }
  return Version::V30;
}

// A vCard as it is read into a draft: the fields so far, and what is kept for the end
// (phones, the note and the structured name wait for every property to be seen).
struct Reading {
  Version version;
  PassedOver& passedOver;
  Draft draft;
  std::vector<Phone> phones;
  std::optional<Source> note;            // decoded, not yet unescaped
  std::optional<Source> structuredName;  // the same
  bool haveAddress = false;
};

// One property being read: the property, its place in its vCard and its decoded value.
struct Reads {
  const Property& property;
  std::size_t index;
  const std::string& value;
};

void take(Reading& reading, const Reads& reads, CardField field, std::string text) {
  if (!reading.draft[field]) {
    reading.draft[field] = Source{std::move(text), reads.property.name, reads.property.line, reads.index};
  }
}

void readFullName(Reading& reading, const Reads& reads) {
  if (!reading.draft[CardField::Name] && !reads.value.empty()) {
    take(reading, reads, CardField::Name, unescaped(reads.value, reading.version));
  }
}

void readStructuredName(Reading& reading, const Reads& reads) {
  if (!reading.structuredName) reading.structuredName = Source{reads.value, "N", reads.property.line, reads.index};
}

void readAddress(Reading& reading, const Reads& reads) {
  if (reading.haveAddress) {
    reading.passedOver.add("ADR (a second address)");
    return;
  }
  reading.haveAddress = true;
  std::vector<std::string> parts;
  for (const std::string_view part : splitUnescaped(reads.value, ';')) {
    parts.push_back(partText(part, reading.version, ", "));
  }
  parts.resize(std::max<std::size_t>(parts.size(), 7));
  // Post office box; extended address; street; locality; region; postal code; country.
  take(reading, reads, CardField::Address, joinedNonEmpty({parts[0], parts[1], parts[2]}, ", "));
  take(reading, reads, CardField::City, parts[3]);
  take(reading, reads, CardField::State, parts[4]);
  take(reading, reads, CardField::Zip, parts[5]);
  if (!parts[6].empty()) reading.passedOver.add("ADR country");
}

void readPhone(Reading& reading, const Reads& reads) {
  // 4.0 writes a phone as a tel: address unless it says VALUE=text.
  const std::string* type = reads.property.parameter("VALUE");
  const bool text = type != nullptr && sameWord(*type, "text");
  if (!text && sameWord(std::string_view(reads.value).substr(0, 4), "tel:")) {
    reading.phones.push_back({reads.value.substr(4), &reads.property});
  } else {
    reading.phones.push_back({unescaped(reads.value, reading.version), &reads.property});
  }
}

void readNote(Reading& reading, const Reads& reads) {
  if (reading.note) reading.passedOver.add("NOTE (a second note)");
  if (!reading.note) reading.note = Source{reads.value, "NOTE", reads.property.line, reads.index};
}

// The properties a card reads, each with its handler; the X- properties of the prospect
// fields are read beside them (readProspectField).
using PropertyHandler = void (*)(Reading&, const Reads&);
constexpr std::array<std::pair<std::string_view, PropertyHandler>, 5> PropertyHandlers{{
    {"FN", readFullName},
    {"N", readStructuredName},
    {"ADR", readAddress},
    {"TEL", readPhone},
    {"NOTE", readNote},
}};

void readProspectField(Reading& reading, const Reads& reads) {
  take(reading, reads, *prospectFieldOfProperty(reads.property.name), unescaped(reads.value, reading.version));
}

PropertyHandler handlerOf(std::string_view name) {
  for (const auto& [property, handler] : PropertyHandlers) {
    if (name == property) return handler;
  }
  if (prospectFieldOfProperty(name)) return readProspectField;
  return nullptr;
}

// The name from N when no FN gave one.
void nameFromStructuredName(Reading& reading) {
  if (reading.draft[CardField::Name] || !reading.structuredName) return;
  const Source& structured = *reading.structuredName;
  std::vector<std::string> parts;
  for (const std::string_view part : splitUnescaped(structured.text, ';')) {
    parts.push_back(partText(part, reading.version, " "));
  }
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  // Family; given; additional; prefixes; suffixes, read as "Dr. John Quincy Public Jr.".
  const std::string name = joinedNonEmpty({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
  if (!name.empty()) reading.draft[CardField::Name] = Source{name, "N", structured.line, structured.index};
}

// Phones typed work or home go to their fields; the others fill what is still empty.
void placePhones(Reading& reading, const Vcard& card) {
  Draft& draft = reading.draft;
  const auto place = [&](Phone& phone, CardField field) {
    if (phone.taken || draft[field]) return;
    draft[field] = Source{phone.text, "TEL", phone.property->line,
                          static_cast<std::size_t>(phone.property - card.properties.data())};
    phone.taken = true;
  };
  for (Phone& phone : reading.phones) {
    if (phone.property->hasType("work")) place(phone, CardField::BusPhone);
    if (phone.property->hasType("home")) place(phone, CardField::HomePhone);
  }
  for (Phone& phone : reading.phones) {
    if (phone.property->hasType("work") || phone.property->hasType("home")) continue;
    place(phone, CardField::HomePhone);
    place(phone, CardField::BusPhone);
  }
  for (const Phone& phone : reading.phones) {
    if (!phone.taken) reading.passedOver.add("TEL (a third phone)");
  }
}

// The prospect fields from their two places: the NOTE as the phone shows it (vcard_note.h)
// and the X- properties export writes beside it. Where the two say different texts, the
// NOTE's is the one typed last (a phone shows no X- property), unless the agreed card
// shows that the X- property alone changed (an address book that shows them).
void placeNote(Reading& reading, const std::optional<ProspectCard>& agreed) {
  Draft& draft = reading.draft;
  bool ownFields = false;  // the vCard has X- properties: the draft holds what they say
  for (const CardField field : ProspectFields) ownFields = ownFields || draft[field].has_value();
  ProspectTexts said;
  if (reading.note) {
    draft.noteLines = noteLinesOf(unescaped(reading.note->text, reading.version));
    draft.noteProperty = reading.note->index;
    said = noteFieldsOf(draft.noteLines);
  }
  for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
    const CardField field = ProspectFields[i];
    std::optional<Source>& source = draft[field];
    if (ownFields) draft.inProperty[i] = fittedFieldText(source ? source->text : "").text;
    if (!said[i]) continue;
    draft.inNote[i] = fittedFieldText(*said[i]).text;
    // An X- property that says the same stays the source: it holds the text exactly.
    const bool alike = ownFields && draft.inNote[i] == draft.inProperty[i];
    const bool propertyEdited =
        ownFields && agreed && draft.inNote[i] == (*agreed)[field] && draft.inProperty[i] != (*agreed)[field];
    if (!alike && !propertyEdited) source = Source{*said[i], "NOTE", reading.note->line, reading.note->index};
  }
}

Draft draftOf(const Vcard& card, PassedOver& passedOver, const std::optional<ProspectCard>& agreed) {
  Reading reading{versionOf(card), passedOver, {}, {}, {}, {}, false};
  for (std::size_t index = 0; index < card.properties.size(); ++index) {
    const Property& property = card.properties[index];
    if (silentlyPassed(property.name)) continue;
    const PropertyHandler handler = handlerOf(property.name);
    if (handler == nullptr) {
      passedOver.add(property.name);
      continue;
    }
    const Decoded decoded = decodedValue(property);
    if (decoded.problem) {
      reading.draft.refusal = lineText(property.line) + ", " + property.name + ": " + *decoded.problem;
      return reading.draft;
    }
    handler(reading, Reads{property, index, decoded.text});
  }
  nameFromStructuredName(reading);
  placePhones(reading, card);
  placeNote(reading, agreed);
  return reading.draft;
}

}  // namespace

namespace {

// The contact of one vCard; its properties kept with it only where `keepProperties` (a sync
// rewrites the vCard from them; an import needs the card alone). `agreed` is the card as the
// two sides last agreed on it, where there is one: of a field said twice, it tells which
// place changed.
VcardContact contactOf(const Vcard& vcard, PassedOver& passedOver, bool keepProperties,
                       const std::optional<ProspectCard>& agreed) {
  VcardContact contact;
  contact.line = vcard.line;
  if (keepProperties) {
    for (const Property& property : vcard.properties) {
      contact.properties.push_back({property.name, property.head, property.value, property.raw, property.line});
    }
  }
  if (vcard.overfull) {
    contact.unreadable = lineText(vcard.line) + ": the vCard holds more than " + std::to_string(VcardPropertyLimit) + " properties";
    return contact;
  }
  Draft draft = draftOf(vcard, passedOver, agreed);
  if (draft.refusal) {
    contact.unreadable = *draft.refusal;
    return contact;
  }
  contact.noteLines = std::move(draft.noteLines);
  contact.noteProperty = draft.noteProperty;
  contact.inNote = draft.inNote;
  contact.inProperty = draft.inProperty;
  contact.version21 = versionOf(vcard) == Version::V21;
  for (int f = 1; f <= FieldCount; ++f) {
    const CardField field = static_cast<CardField>(f);
    const std::optional<Source>& source = draft[field];
    if (!source) continue;
    const FittedText fitted = fittedFieldText(source->text);
    if (fitted.changed) contact.fitted.emplace_back(fieldTitle(field));
    contact.card[field] = fitted.text;
    contact.sources[static_cast<std::size_t>(f) - 1] = VcardFieldSource{source->index, source->text};
  }
  if (contact.card.name().empty()) {
    contact.unreadable = lineText(vcard.line) + ": a card needs a name, and this vCard has no FN or N";
  } else if (contact.card.isEndMarker()) {
    contact.unreadable = lineText(draft[CardField::Name]->line) + ", " + draft[CardField::Name]->property +
                         " (Name): the name " + std::string(EndMarker) +
                         " marks the end of a card file and cannot be a card's";
  }
  return contact;
}

constexpr std::string_view NoVcard = "line 1: the file holds no vCard (BEGIN:VCARD)";

// The notes of vCards passed over one by one; past these, they are counted in one note.
constexpr int PassedOverNotesShown = 20;

}  // namespace

VcardContacts contactsFromVcards(std::string_view bytes, const std::optional<ProspectCard>& agreed) {
  VcardContacts result;
  PassedOver passedOver(result.passedOver);
  result.refusal = splitVcardsEach(bytes, [&](Vcard&& vcard) {
    result.contacts.push_back(contactOf(vcard, passedOver, true, agreed));
    return true;
  });
  if (!result.refusal && result.contacts.empty()) result.refusal = std::string(NoVcard);
  if (result.refusal) {
    result.contacts.clear();
    result.passedOver.clear();
  }
  return result;
}

std::vector<std::string_view> splitVcardValue(std::string_view text, char separator) {
  return splitUnescaped(text, separator);
}

std::string VcardContact::uid() const {
  for (const VcardProperty& property : properties) {
    if (property.name == "UID") return unescaped(property.value, Version::V40);
  }
  return {};
}

bool VcardContact::holdsTwoValues() const {
  for (std::size_t i = 0; i < inNote.size(); ++i) {
    if (inNote[i] && inProperty[i] && *inNote[i] != *inProperty[i]) return true;
  }
  return false;
}

std::string fittedNote(const VcardContact& contact) {
  std::string note = cp437ToUtf8(contact.card.name()) + ": ";
  for (std::size_t i = 0; i < contact.fitted.size(); ++i) note += (i == 0 ? "" : ", ") + contact.fitted[i];
  return note + " folded to code page 437 or cut at " + std::to_string(MaxTextLength) + " characters to fit";
}

VcardCards cardsFromVcards(std::string_view bytes) {
  // One vCard at a time, none kept once its card is taken: a file of a million empty vCards
  // costs no more than its bytes.
  VcardCards result;
  PassedOver passedOver(result.passedOver);
  bool any = false;
  int passedOverCount = 0;
  std::optional<std::string> firstUnreadable;
  std::optional<std::string> refusal = splitVcardsEach(bytes, [&](Vcard&& vcard) {
    any = true;
    const VcardContact contact = contactOf(vcard, passedOver, false, std::nullopt);
    if (contact.unreadable) {
      if (!firstUnreadable) firstUnreadable = contact.unreadable;
      if (++passedOverCount <= PassedOverNotesShown) {
        result.notes.push_back("a vCard passed over, as no card can come of it: " + *contact.unreadable);
      }
      return true;
    }
    if (result.cards.size() == static_cast<std::size_t>(MaxCardsLimit)) {
      result.refusal = lineText(contact.line) + ": card " + std::to_string(MaxCardsLimit + 1) +
                       "; a card file holds at most " + std::to_string(MaxCardsLimit);
      return false;
    }
    if (!contact.fitted.empty()) result.notes.push_back(fittedNote(contact));
    result.cards.push_back(contact.card);
    return true;
  });
  if (!refusal) refusal = result.refusal;
  if (!refusal && !any) refusal = std::string(NoVcard);
  // A file whose every vCard gives no card is refused with the first one's reason.
  if (!refusal && result.cards.empty()) refusal = firstUnreadable;
  if (refusal) return {{}, {}, std::move(refusal), {}};
  if (passedOverCount > PassedOverNotesShown) {
    result.notes.push_back(std::to_string(passedOverCount - PassedOverNotesShown) +
                           " more vCards passed over, as no card can come of them");
  }
  return result;
}

std::optional<std::string> exportedCardFileOf(std::string_view bytes) {
  const SplitFile file = splitVcards(bytes);
  if (file.refusal || file.cards.size() != 1) return std::nullopt;
  for (const Property& property : file.cards.front().properties) {
    if (property.name == CardFileProperty) return unescaped(property.value, Version::V40);
  }
  return std::nullopt;
}

bool isVcardFile(std::string_view fileName, std::string_view bytes) {
  if (endsIgnoringCase(fileName, VcardExtension) || endsIgnoringCase(fileName, ".vcard")) return true;
  std::string_view text = bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  return text.size() >= 11 && sameIgnoringCase(text.substr(0, 11), "BEGIN:VCARD");
}

}  // namespace cardminder
