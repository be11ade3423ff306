// The cards of a store in files for other programs: CSV for a spreadsheet and vCards for
// an address book going out, CSV coming in; code page 437 inside, UTF-8 outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "exchange/text_encoding.h"

namespace cardminder {

// The cards of the store in slot order: the slots before the end marker that hold a NAME
// (a slot with an empty NAME holds no card, and Save leaves it out too).
std::vector<ProspectCard> storedCards(const CardStore& store);

// The card with its texts in UTF-8 (code page 437 inside the program).
ProspectCard cardInUtf8(const ProspectCard& card);

// A header row of the sixteen field titles, then one row a card.
std::string cardsCsv(const CardStore& store);
// cardsCsv in Windows-1252, as an older Excel opens a CSV file without asking; a character
// the code page lacks takes its nearest form, and `folded` names each card it changed.
struct Windows1252Csv {
  std::string bytes;
  std::vector<std::string> folded;  // the NAMEs, in UTF-8
};
Windows1252Csv cardsCsvInWindows1252(const CardStore& store);
std::string cardsCsv(const std::vector<ProspectCard>& cards);
// One vCard a card, one after another.
std::string cardsVcards(const CardStore& store);
std::string cardsVcards(const std::vector<ProspectCard>& cards);

struct CsvCards {
  std::vector<ProspectCard> cards;     // code page 437 texts, in the file's order
  std::optional<std::string> refusal;  // why the file cannot become a card file, naming line and column
  std::vector<std::string> notes;      // how the file was read where the user should know (columns passed over, ...)
};

// The most columns an imported CSV file may have: a contact export has a few hundred.
inline constexpr std::size_t MaxImportColumns = 4096;

// The cards of a CSV file whose header names the columns by their field titles or by the
// names of the common exports (csv_columns.h), in any order, letter case, blanks and
// punctuation aside (a missing column leaves that field empty), as spreadsheets save it, in
// `encoding`: with Auto, UTF-16 by its byte-order mark, UTF-8 by its mark or when the bytes
// are UTF-8, else Windows-1252 (a note says so); fields parted by commas, or by semicolons or
// tabs where the header splits on those. Columns that name no field are passed over (one
// note names them), and so are rows whose fields are all empty. A row's text never refuses
// the file: line breaks become " / ", text is folded to code page 437 and cut at 255
// characters, and a note names each card so changed. The file is read a record at a time.
// Refused: a file that is not well-formed CSV, a header that names no field or has more than
// MaxImportColumns, a repeated column, a row with more or fewer fields than the header,
// text that is not in the encoding, more cards than a card file holds, and a file that
// gives no card (only a header, only empty rows, no Name column, only rows passed over).
CsvCards cardsFromCsv(std::string_view bytes, TextEncoding encoding = TextEncoding::Auto);

// The store holding `cards` in slots 0 upward and the end marker after them.
CardStore storeHolding(const std::vector<ProspectCard>& cards);

}  // namespace cardminder
