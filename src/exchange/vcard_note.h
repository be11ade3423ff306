// The NOTE of a vCard as a phone shows it: the lines export labels with a prospect field's
// title ("Bedrooms: 3"), and the lines the phone's user typed, which are the card's comments.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "exchange/vcard.h"

namespace cardminder {

// One line of a note.
struct NoteLine {
  // The field of a labelled line: the first line that begins with a prospect field's title
  // and a colon (letter case aside) is that field's, and every line so labelled Comments is
  // the comments'. None for the other lines: the phone's own text.
  std::optional<CardField> field;
  std::string text;  // UTF-8: a labelled line's text after the colon and one blank, else the line
  std::string line;  // the whole line as the note holds it
  bool operator==(const NoteLine&) const = default;
};

// The lines of a note's text (escapes undone); CR LF, CR and LF each end a line.
std::vector<NoteLine> noteLinesOf(std::string_view utf8Note);

// A note's value as a vCard holds it: each line escaped, \n between them.
std::string noteValueOf(const std::vector<NoteLine>& lines);

// Texts of the prospect fields in ProspectFields order, where a place says something of them.
using ProspectTexts = std::array<std::optional<std::string>, ProspectFields.size()>;

// What a note says of each prospect field (UTF-8). A note with a labelled line says what
// every field holds: its line's text, empty without one; the comments are the text of its
// Comments lines and of its other lines that are not blank, one line each, in the note's
// order. A note without a labelled line says only the comments, its lines that are not
// blank; a note of blank lines says nothing.
ProspectTexts noteFieldsOf(const std::vector<NoteLine>& lines);

// A text as one line: each line break (CR LF, CR or LF) as " / ".
std::string oneLineText(std::string_view utf8);

struct FittedText {
  std::string text;  // code page 437
  bool changed = false;
};

// Outside text as a card field holds it: one line, folded to code page 437 and cut at 255
// characters; a code the card file cannot carry becomes a blank.
FittedText fittedFieldText(std::string_view utf8);

// The lines export writes: "Title: text" for each prospect field that is not empty.
std::vector<NoteLine> exportedNoteLines(const std::array<std::string, ProspectFields.size()>& utf8Texts);

// `lines` rewritten to say the card's prospect fields, `cardTexts` (code page 437): a
// field's line replaced, removed when the field is emptied, or added among the others in
// the fields' order, with the field's text in `utf8Texts` (the phone's own text of a field
// the card did not change). Of the comments, the lines the phone typed that begin or end
// the card's comments stay as they stand, and the rest goes into the Comments line (a note
// that never held a labelled line keeps it as the phone's own text). Read again, the
// result says `cardTexts`: where that layout would not (a line typed like a label), the
// note is written as export writes it.
std::vector<NoteLine> rewrittenNoteLines(const std::vector<NoteLine>& lines,
                                         const std::array<std::string, ProspectFields.size()>& cardTexts,
                                         const std::array<std::string, ProspectFields.size()>& utf8Texts);

}  // namespace cardminder
