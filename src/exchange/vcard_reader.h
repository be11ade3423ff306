// Cards from vCards as address books and phones write them (4.0, 3.0 and 2.1): the content
// lines unfolded and decoded, and the properties that fill the sixteen fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "exchange/vcard_note.h"

namespace cardminder {

// One property of a vCard as its file holds it, kept whole so that a vCard rewritten for
// a changed field gives back every other property exactly.
struct VcardProperty {
  std::string name;   // capitals, without its group ("item1.TEL" is TEL)
  std::string head;   // group, name and parameters as written, before the colon
  std::string value;  // as written (unfolded), not decoded
  std::string raw;    // its lines exactly as the file holds them, line ends included
  int line = 1;
};

// Where a field of a card came from: the property, and its text there (UTF-8, decoded,
// escapes undone), which may hold more than the field's folded or cut copy of it.
struct VcardFieldSource {
  std::size_t property = 0;  // in VcardContact::properties
  std::string text;
};

// One vCard read for a card: the card, and the properties it came from.
struct VcardContact {
  int line = 1;                           // of its BEGIN:VCARD
  ProspectCard card;                      // code page 437 texts, folded and cut to fit
  std::vector<std::string> fitted;        // the titles of the fields folded or cut, in field order
  std::vector<VcardProperty> properties;  // between BEGIN:VCARD and END:VCARD, in order
  std::array<std::optional<VcardFieldSource>, FieldCount> sources;
  // Its NOTE line by line (vcard_note.h), and which property that is.
  std::vector<NoteLine> noteLines;
  std::optional<std::size_t> noteProperty;
  // Of each prospect field, in ProspectFields order and as the card holds it (code page
  // 437), what each of its two places says: its line in the NOTE, and its X- property (empty
  // where the vCard has X- properties of the others only); none where a place says nothing.
  ProspectTexts inNote;
  ProspectTexts inProperty;
  bool version21 = false;                 // a 2.1 vCard: no \n escape for a line break
  std::optional<std::string> unreadable;  // why no card comes of it, naming its line
  const std::optional<VcardFieldSource>& source(CardField f) const { return sources[static_cast<std::size_t>(f) - 1]; }
  std::string uid() const;  // its UID's value, unescaped; empty when it has none
  // True when the NOTE and an X- property say different texts of one field: the vCard is to
  // be written again, so that it says one.
  bool holdsTwoValues() const;
};

struct VcardContacts {
  std::vector<VcardContact> contacts;   // every vCard of the file, the unreadable ones included
  std::vector<std::string> passedOver;  // as VcardCards::passedOver
  std::optional<std::string> refusal;   // the file is no vCard file at all, naming its line
};

// The vCards of a file one by one. A text that code page 437 cannot hold whole is folded
// to its nearest form (a line break becomes " / ") and cut at 255 characters; a vCard
// without a name, named ZZZ, or in a character set that is not read gives no card.
// Where a field's line in the NOTE and its X- property differ, the NOTE's is read, unless
// `agreed` (the card a file of one vCard held when both sides last agreed) shows that only
// the X- property changed since.
VcardContacts contactsFromVcards(std::string_view bytes, const std::optional<ProspectCard>& agreed = std::nullopt);

// "José Müller: Comments, Name folded or cut to fit" for a contact that needed it.
std::string fittedNote(const VcardContact& contact);

struct VcardCards {
  std::vector<ProspectCard> cards;  // code page 437 texts, in the file's order
  // What no field takes, each named once in the order met: property names such as EMAIL,
  // and "TEL (a third phone)" or "ADR (a second address)" where the fields are taken.
  std::vector<std::string> passedOver;
  std::optional<std::string> refusal;  // why the text cannot become cards, naming its line
  // The cards folded or cut to fit and the vCards passed over as unreadable, one line each.
  std::vector<std::string> notes{};
  // Of a folder: the entries that could not be read at all, each "NAME: why", passed over.
  std::vector<std::string> unreadable{};
};

// The cards of one file of vCards. FN gives the NAME (else N, its parts in reading order);
// the first ADR the address, city, state and ZIP; TEL typed work the business phone and
// home the home phone, other phones the one of those still empty; the NOTE's lines
// labelled with a field's title the other fields, and its other lines the comments (with
// its Comments lines); the X- properties `export --format vcard` writes the fields the NOTE
// says nothing of (where the two differ, the NOTE, as phones show it, is the one edited).
// 2.1's QUOTED-PRINTABLE and CHARSET (UTF-8, ISO-8859-1, Windows-1252, US-ASCII) are read.
// Texts are folded and cut to fit as contactsFromVcards says, and a vCard that gives no
// card is named and passed over.
// Refused: more cards than a card file holds, a file without a vCard, a vCard that does
// not end, and text outside BEGIN:VCARD and END:VCARD.
VcardCards cardsFromVcards(std::string_view bytes);

// The ending of a vCard file's name, as a vCard folder's files have it.
inline constexpr std::string_view VcardExtension = ".vcf";

// True when a file of that name and these bytes holds vCards: it is named .vcf or .vcard
// (letter case aside), or its text begins with BEGIN:VCARD (after a byte-order mark and
// blank lines).
bool isVcardFile(std::string_view fileName, std::string_view bytes);

// The card file named by this program's own property in a file holding one vCard, as the
// vdir export writes it; no value for any other file.
std::optional<std::string> exportedCardFileOf(std::string_view bytes);

}  // namespace cardminder
