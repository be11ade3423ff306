// One row of an imported CSV file made a card: the name from its parts, the phones to the
// slots their labels or the free ones give, one address, and outside text folded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/card_store.h"
#include "exchange/csv.h"
#include "exchange/csv_columns.h"

namespace cardminder {

struct RowCard {
  ProspectCard card;                       // code page 437
  std::vector<CardField> folded;           // fields with characters that took their nearest form
  std::vector<CardField> cut;              // fields cut at 255 characters
  std::vector<std::string> phonesLeftOut;  // numbers (UTF-8) for which both phone fields were taken
};

// The card of a row whose fields stand under `columns` (no value for a column no field takes).
// The name column, else the first, middle and last names joined; a phone labelled Home or
// Work goes to its field, the others (or one whose field is taken) to whichever is free, home
// first; the card's own address columns, else the first address with any part in it, a home
// one before a business one before the rest. A line break inside a field becomes " / ".
RowCard cardOfRow(const std::vector<std::optional<CsvColumn>>& columns, const CsvRecord& row);

// The shortest start of a field's text (UTF-8, or a single-byte code page) that gives the
// card the same field as the whole text: through the 256th character that is no blank, tab
// or line break (each of those gives the card a character at least, so the field is cut at
// 255 before the text ends), or the whole text when it has fewer.
std::string_view startThatFillsAField(std::string_view text);

// The text with each line break inside it (CR LF, CR or LF, and blank lines among them) as
// " / ", blanks beside the breaks dropped.
std::string lineBreaksAsSlashes(std::string_view text);

}  // namespace cardminder
