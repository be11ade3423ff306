// A phone's note rewritten for a card: the field lines follow the card, the lines the phone
// typed stay where they begin or end the card's comments, and a layout that would read back
// as other fields gives way to the one export writes.
#include "exchange/vcard_note.h"

#include <gtest/gtest.h>

#include <map>

#include "core/cp437.h"

namespace cardminder {
namespace {

using F = CardField;

// Puts a line end between two lines and none after the last, so a blank last line still shows in
// the text: the lines "Price range: 1" and "" give "Price range: 1\n", which the case of the
// emptied comments wants. No lines give an empty text.
std::string textOf(const std::vector<NoteLine>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i].line;
  return text;
}

TEST(VcardNote, ARewriteKeepsThePhonesLinesAndSaysTheCard) {
  // A field in `changed` with an empty text is one emptied at the desk, while a field left out
  // keeps what the note says. The changed texts stand as a card holds them, in code page 437; the
  // note and the wanted text are UTF-8.
  const struct {
    const char* what;
    std::string note;                          // as the phone left it
    std::map<CardField, std::string> changed;  // the card's fields that differ from what the note says
    std::string want;
  } cases[] = {
      {"the comments edited between the phone's lines at the top and the end",
       "Meet at the office\nPrice range: 250-300K\nComments: likes gardens\nCall after 5pm",
       {{F::Comments, "Meet at the office / likes big gardens / Call after 5pm"}},
       "Meet at the office\nPrice range: 250-300K\nComments: likes big gardens\nCall after 5pm"},
      {"a phone's line edited at the desk goes into the Comments line",
       "Price range: 1\nComments: likes gardens\nCall after 5pm",
       {{F::Comments, "likes gardens / Call after 6pm"}},
       "Price range: 1\nComments: likes gardens / Call after 6pm"},
      {"text added after the phone's line, where the note has no Comments line",
       "Price range: 1\nCall after 5pm",
       {{F::Comments, "Call after 5pm / and 9am"}},
       "Price range: 1\nCall after 5pm\nComments: and 9am"},
      {"text added before the phone's line goes after the field lines",
       "Price range: 1\nCall after 5pm",
       {{F::Comments, "has a dog / Call after 5pm"}},
       "Price range: 1\nComments: has a dog\nCall after 5pm"},
      {"a phone's own note stays the phone's own text",
       "has a dog\n\ncall after 5",
       {{F::Comments, "has a dog / call after 5 / or 9"}},
       "has a dog\n\ncall after 5\nor 9"},
      {"a phone's own note given a field: the field's line above it",
       "She\xE2\x80\x99s keen",
       {{F::PriceRange, "300k"}},
       "Price range: 300k\nShe\xE2\x80\x99s keen"},
      {"a field added among the others in their order, one emptied, one changed",
       "Price range: 1\nStyle: ranch\nGarage: 2\nComments: x",
       {{F::Bedrooms, "3"}, {F::Style, ""}, {F::Garage, "none"}},
       "Price range: 1\nBedrooms: 3\nGarage: none\nComments: x"},
      {"the comments emptied: the Comments line and the phone's lines go, blank lines stay",
       "Price range: 1\n\nComments: x\nCall",
       {{F::Comments, ""}},
       "Price range: 1\n"},
      {"comments the phone would read as a label go into a Comments line",
       "call me",
       {{F::Comments, "Style: ranch maybe"}},
       "Comments: Style: ranch maybe"},
      {"a field emptied whose title the phone typed on a later line: written as export writes it",
       "Style: ranch\nComments: x\nStyle: ask",
       {{F::Style, ""}},
       "Comments: x / Style: ask"},
      {"a note of blank lines given a field", "\n \n", {{F::Bedrooms, "3"}}, "Bedrooms: 3"},
  };
  for (const auto& c : cases) {
    const std::vector<NoteLine> lines = noteLinesOf(c.note);
    const ProspectTexts said = noteFieldsOf(lines);
    std::array<std::string, ProspectFields.size()> card;
    std::array<std::string, ProspectFields.size()> utf8;
    // Both arrays go by the index of ProspectFields, and a field the note does not name counts as
    // empty. `card` has the text fitted to a card, `utf8` the same field with the phone's own
    // characters. The rewrite needs both: the curly apostrophe of "She’s keen" is not in code page
    // 437, yet the wanted note keeps it.
    for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
      const auto change = c.changed.find(ProspectFields[i]);
      card[i] = change != c.changed.end() ? change->second : fittedFieldText(said[i].value_or("")).text;
      utf8[i] = change != c.changed.end() ? cp437ToUtf8(change->second) : said[i].value_or("");
    }
    const std::vector<NoteLine> rewritten = rewrittenNoteLines(lines, card, utf8);
    EXPECT_EQ(textOf(rewritten), c.want) << c.what;
    // Read again, the note says the card.
    const ProspectTexts again = noteFieldsOf(noteLinesOf(textOf(rewritten)));
    // A rewrite can look right and still read back as another card. With Style emptied in "Style:
    // ranch / Comments: x / Style: ask" (three lines), dropping the first line alone would make
    // "ask" the Style, as the later line would then be the first of its title. The wanted
    // "Comments: x / Style: ask" reads back with Style empty. The text is fitted before it is
    // compared, as `card` holds fitted text.
    for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
      EXPECT_EQ(fittedFieldText(again[i].value_or("")).text, card[i]) << c.what << ": field " << i;
    }
  }
}

}  // namespace
}  // namespace cardminder
