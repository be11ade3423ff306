// Cards from vCards: the properties of each vCard (vcard_lines.h reads the file's lines)
// to the sixteen fields.
#include "exchange/vcard_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/card_exchange.h"
#include "exchange/field_titles.h"
#include "exchange/once_each.h"
#include "exchange/vcard.h"
#include "exchange/vcard_lines.h"

namespace cardminder {
namespace {

// The words vCard gives its parameters match letter case aside.
bool sameWord(std::string_view a, std::string_view b) { return sameIgnoringCase(a, b); }

std::string joinedNonEmpty(const std::vector<std::string>& texts, std::string_view joiner) {
  std::string out;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    if (!out.empty()) out += joiner;
    out += text;
  }
  return out;
}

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
  const VcardLine* property;
  bool taken = false;
};

// A vCard as it is read into a draft: the fields so far, and what is kept for the end
// (phones, the note and the structured name wait for every property to be seen).
struct Reading {
  VcardVersion version;
  PassedOver& passedOver;
  Draft draft;
  std::vector<Phone> phones;
  std::optional<Source> note;            // decoded, not yet unescaped
  std::optional<Source> structuredName;  // the same
  bool haveAddress = false;
};

// One property being read: the property, its place in its vCard and its decoded value.
struct Reads {
  const VcardLine& property;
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
  for (const std::string_view part : splitVcardValue(reads.value, ';')) {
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
  for (const std::string_view part : splitVcardValue(structured.text, ';')) {
    parts.push_back(partText(part, reading.version, " "));
  }
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  // Family; given; additional; prefixes; suffixes, read as "Dr. John Quincy Public Jr.".
  const std::string name = joinedNonEmpty({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
  if (!name.empty()) reading.draft[CardField::Name] = Source{name, "N", structured.line, structured.index};
}

// Phones typed work or home go to their fields; the others fill what is still empty.
void placePhones(Reading& reading, const RawVcard& card) {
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

Draft draftOf(const RawVcard& card, PassedOver& passedOver, const std::optional<ProspectCard>& agreed) {
  Reading reading{versionOf(card), passedOver, {}, {}, {}, {}, false};
  for (std::size_t index = 0; index < card.properties.size(); ++index) {
    const VcardLine& property = card.properties[index];
    if (silentlyPassed(property.name)) continue;
    const PropertyHandler handler = handlerOf(property.name);
    if (handler == nullptr) {
      passedOver.add(property.name);
      continue;
    }
    const DecodedValue decoded = decodedValue(property);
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
VcardContact contactOf(const RawVcard& vcard, PassedOver& passedOver, bool keepProperties,
                       const std::optional<ProspectCard>& agreed) {
  VcardContact contact;
  contact.line = vcard.line;
  if (keepProperties) {
    for (const VcardLine& property : vcard.properties) {
      contact.properties.push_back({property.name, property.head, property.value, property.raw, property.line});
    }
  }
  if (vcard.overfull) {
    contact.unreadable =
        lineText(vcard.line) + ": the vCard holds more than " + std::to_string(VcardPropertyLimit) + " properties";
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
  contact.version21 = versionOf(vcard) == VcardVersion::V21;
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
  result.refusal = eachRawVcard(bytes, [&](RawVcard&& vcard) {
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

std::string VcardContact::uid() const {
  for (const VcardProperty& property : properties) {
    if (property.name == "UID") return unescaped(property.value, VcardVersion::V40);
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
  std::optional<std::string> refusal = eachRawVcard(bytes, [&](RawVcard&& vcard) {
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
  std::vector<RawVcard> cards;
  const std::optional<std::string> refusal = eachRawVcard(bytes, [&cards](RawVcard&& card) {
    cards.push_back(std::move(card));
    return true;
  });
  if (refusal || cards.size() != 1) return std::nullopt;
  for (const VcardLine& property : cards.front().properties) {
    if (property.name == CardFileProperty) return unescaped(property.value, VcardVersion::V40);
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
