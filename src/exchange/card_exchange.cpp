// Cards to CSV and vCards and back from CSV: the text conversion both ways and the checks
// that keep a card file from ever holding what it cannot carry.
#include "exchange/card_exchange.h"

#include <algorithm>
#include <array>

#include "core/cp437.h"
#include "core/glyphs.h"
#include "exchange/csv.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_row.h"
#include "exchange/field_titles.h"
#include "exchange/text_encoding.h"
#include "exchange/utf16.h"
#include "exchange/vcard.h"
#include "exchange/visible_text.h"

namespace cardminder {
namespace {

// A file read as UTF-8 by its mark or by --encoding; spreadsheets on Windows save CSV in
// the code page of the computer unless told otherwise.
constexpr std::string_view NotUtf8 =
    "the bytes are not UTF-8 text: --encoding windows-1252 (or latin-1) reads it as Windows saves it";

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void joinedInto(std::string& out, const std::string& part) { out += (out.empty() ? "" : "; ") + part; }

std::string at(int line, int column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

// A file that went through two programs each adding UTF-8's mark keeps the second in front
// of its first column's name, where nothing shows it.
std::string secondMarkHint(const std::vector<std::string>& heads) {
  return !heads.empty() && heads.front().starts_with(Utf8ByteOrderMark)
             ? ": column 1 starts with a second byte-order mark"
             : "";
}

// What each column of the header gives a card: no value for a column that gives nothing.
struct Columns {
  std::vector<std::optional<CsvColumn>> fields;
  std::vector<std::string> heads;  // as the header writes them
  std::optional<std::string> refusal;
  std::optional<std::string> passedOver;  // the note naming the columns that fill no field
};

// How a column is named in a message: a field by its title, any other by its head.
std::string shownColumn(const Columns& columns, std::size_t c) {
  const std::optional<CsvColumn>& column = columns.fields[c];
  if (column && column->role == ColumnRole::Field) return std::string(fieldTitle(column->field));
  return visibleText(columns.heads[c], EchoedNameWidth);
}

// Two columns that say the same thing cannot both be read; phones of their own can (a file
// may have Phone, Mobile and Cell).
bool sameColumn(const CsvColumn& a, const CsvColumn& b) {
  return a == b && !(a.role == ColumnRole::Phone && a.group == 0);
}

Columns columnsOf(const CsvRecord& header) {
  Columns columns;
  std::vector<std::string> unknown;  // the columns that name no field, as the note shows them
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const int column = static_cast<int>(c) + 1;
    const std::string_view head = trimmedBlanks(header.fields[c].text);
    if (!isUtf8(head)) {
      columns.refusal = at(header.line, column) + ": " + std::string(NotUtf8);
      return columns;
    }
    const std::optional<CsvColumn> field = csvColumnNamed(head);
    columns.heads.emplace_back(head);
    for (std::size_t earlier = 0; field && earlier < columns.fields.size(); ++earlier) {
      if (columns.fields[earlier] && sameColumn(*columns.fields[earlier], *field)) {
        columns.fields.push_back(field);
        columns.refusal = at(header.line, column) + ": the column \"" + shownColumn(columns, c) +
                          "\" is already column " + std::to_string(earlier + 1);
        return columns;
      }
    }
    if (!field) {
      // A mark in front of a name shows as nothing: said in words, so "Name" does not seem unknown.
      const bool marked = head.starts_with(Utf8ByteOrderMark);
      const std::string_view shown = marked ? head.substr(Utf8ByteOrderMark.size()) : head;
      unknown.push_back("column " + std::to_string(column) + " \"" + visibleText(shown, EchoedNameWidth) + "\"" +
                        (marked ? " after a second byte-order mark" : ""));
    }
    columns.fields.push_back(field);
  }
  if (unknown.empty()) return columns;
  if (std::find_if(columns.fields.begin(), columns.fields.end(), [](auto f) { return f.has_value(); }) ==
      columns.fields.end()) {
    columns.refusal = "line " + std::to_string(header.line) + ": no column of the first line names a field" +
                      secondMarkHint(columns.heads) + "; the columns are " + fieldTitleList() +
                      ", and the other names import --help lists";
    return columns;
  }
  // A header of 200,000 unknown columns names the first few, never a line of megabytes.
  columns.passedOver = "passed over the columns that name no field: " + visibleList(unknown, std::string_view::npos) +
                       " (the fields are " + fieldTitleList() + ")";
  return columns;
}

// The field separator of the file: the one of comma, semicolon and tab on which the header
// line splits into the most field titles (then into the most columns), a comma when none
// does better. Spreadsheets in many languages save "CSV" with semicolons.
char separatorOf(std::string_view text) {
  char best = ',';
  std::pair<int, std::size_t> bestScore{-1, 0};
  for (const char separator : {',', ';', '\t'}) {
    const std::optional<CsvRecord> header = firstCsvRecord(text, separator, MaxImportColumns);
    if (!header) continue;
    const auto titled = std::count_if(header->fields.begin(), header->fields.end(),
                                      [](const CsvField& head) { return csvColumnNamed(head.text).has_value(); });
    const std::pair<int, std::size_t> score{static_cast<int>(titled), header->fields.size()};
    if (score > bestScore) {
      best = separator;
      bestScore = score;
    }
  }
  return best;
}

bool allEmpty(const CsvRecord& record) {
  for (const CsvField& field : record.fields) {
    if (!field.text.empty()) return false;
  }
  return true;
}

// A row gives no card when every field it would fill is empty (a label alone fills none).
bool fillsNothing(const CsvRecord& record, const Columns& columns) {
  for (std::size_t c = 0; c < record.fields.size() && c < columns.fields.size(); ++c) {
    const std::optional<CsvColumn>& column = columns.fields[c];
    const bool label = column && (column->role == ColumnRole::PhoneLabel || column->role == ColumnRole::AddressLabel);
    if (column && !label && !record.fields[c].text.empty()) return false;
  }
  return true;
}

// The column a card's Name comes from (from 1): the name column, else the first of the name
// parts; 0 when there is none.
int nameColumnOf(const Columns& columns) {
  int parts = 0;
  for (std::size_t c = 0; c < columns.fields.size(); ++c) {
    const std::optional<CsvColumn>& column = columns.fields[c];
    if (!column) continue;
    if (column->role == ColumnRole::Field && column->field == CardField::Name) return static_cast<int>(c) + 1;
    const bool part = column->role == ColumnRole::FirstName || column->role == ColumnRole::MiddleName ||
                      column->role == ColumnRole::LastName;
    if (part && parts == 0) parts = static_cast<int>(c) + 1;
  }
  return parts;
}

std::string fieldList(const std::vector<CardField>& fields) {
  std::string list;
  for (const CardField f : fields) list += (list.empty() ? "" : ", ") + std::string(fieldTitle(f));
  return list;
}

// What the import changed of a row's text to make its card, for the note that names the card.
std::optional<std::string> changesOf(const RowCard& row) {
  std::string changes;
  if (!row.folded.empty()) changes = fieldList(row.folded) + ": characters code page 437 lacks took their nearest form";
  if (!row.cut.empty())
    joinedInto(changes, fieldList(row.cut) + ": cut to " + std::to_string(MaxTextLength) + " characters");
  if (!row.phonesLeftOut.empty()) {
    std::string numbers;
    for (const std::string& number : row.phonesLeftOut) numbers += (numbers.empty() ? "" : ", ") + number;
    joinedInto(changes, "both phone fields taken, left out " + numbers);
  }
  if (changes.empty()) return std::nullopt;
  return changes;
}

}  // namespace

ProspectCard cardInUtf8(const ProspectCard& card) {
  ProspectCard out;
  for (std::size_t f = 0; f < card.fields.size(); ++f) out.fields[f] = cp437ToUtf8(card.fields[f]);
  return out;
}

std::vector<ProspectCard> storedCards(const CardStore& store) { return store.cards(); }

std::string cardsCsv(const CardStore& store) { return cardsCsv(storedCards(store)); }

namespace {

// The header row of the field titles, then one row a card, each card's UTF-8 texts handed
// to `recode` (with the card) before they are written.
template <typename Recode>
std::string csvOfCards(const std::vector<ProspectCard>& cards, const Recode& recode) {
  std::string out;
  appendCsvRecord(out, {FieldTitles.begin(), FieldTitles.end()});
  for (const ProspectCard& card : cards) {
    ProspectCard text = cardInUtf8(card);
    recode(card, text);
    appendCsvRecord(out, {text.fields.begin(), text.fields.end()});
  }
  return out;
}

}  // namespace

std::string cardsCsv(const std::vector<ProspectCard>& cards) {
  return csvOfCards(cards, [](const ProspectCard&, ProspectCard&) {});
}

Windows1252Csv cardsCsvInWindows1252(const CardStore& store) {
  Windows1252Csv out;
  out.bytes = csvOfCards(storedCards(store), [&out](const ProspectCard& card, ProspectCard& text) {
    bool folded = false;
    for (std::string& field : text.fields) {
      Windows1252Text inCodePage = windows1252FromUtf8(field);
      folded = folded || inCodePage.folded;
      field = std::move(inCodePage.bytes);
    }
    if (folded) out.folded.push_back(cp437ToUtf8(card.name()));
  });
  return out;
}

std::string cardsVcards(const CardStore& store) { return cardsVcards(storedCards(store)); }

std::string cardsVcards(const std::vector<ProspectCard>& cards) {
  std::string out;
  for (const ProspectCard& card : cards) out += vcardOf(cardInUtf8(card));
  return out;
}

namespace {

// What a spreadsheet saves as "Unicode text" is UTF-16: a byte order mark, or a zero byte
// beside each of the first ASCII characters.
bool looksUtf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  const auto oneZeroIn = [&](std::size_t at) { return (bytes[at] == '\0') != (bytes[at + 1] == '\0'); };
  return bytes.size() >= 4 && oneZeroIn(0) && oneZeroIn(2);
}

// What makes a row no card: fields more or fewer than the header's columns, or a field
// that is not UTF-8.
std::optional<std::string> rowProblem(const CsvRecord& record, const Columns& columns) {
  const int width = static_cast<int>(columns.fields.size());
  const int count = static_cast<int>(record.fields.size());
  if (count != width) {
    const std::string where = at(record.line, std::min(count, width) + 1);
    return where + (count > width ? ": more fields than the " : ": the row ends before all the ") +
           std::to_string(width) + " columns of the header";
  }
  for (int c = 0; c < width; ++c) {
    const CsvField& field = record.fields[static_cast<std::size_t>(c)];
    if (isUtf8(field.text)) continue;
    const bool read = columns.fields[static_cast<std::size_t>(c)].has_value();
    return at(field.line, c + 1) + (read ? " (" + shownColumn(columns, static_cast<std::size_t>(c)) + ")" : "") + ": " +
           std::string(NotUtf8);
  }
  return std::nullopt;
}

// The file's text for the CSV reader and how its fields become UTF-8: UTF-16 made UTF-8
// first (the lines stay where they were), a single-byte code page field by field.
struct CsvSource {
  std::string_view bytes;                  // the file's
  std::optional<std::string> utf16AsUtf8;  // the text of a UTF-16 file
  std::optional<TextEncoding> singleByte;  // Windows-1252 or Latin-1
  std::optional<std::string> refusal;
  std::optional<std::string> note;
  std::string_view text() const { return utf16AsUtf8 ? std::string_view(*utf16AsUtf8) : bytes; }
};

CsvSource sourceOf(std::string_view bytes, TextEncoding encoding) {
  CsvSource source;
  source.bytes = bytes;
  std::optional<Utf16Text> utf16;
  if (encoding == TextEncoding::Auto || encoding == TextEncoding::Utf16) utf16 = utf8FromMarkedUtf16(bytes);
  if (!utf16 && encoding == TextEncoding::Utf16) utf16 = utf8FromUtf16(bytes, likelyUtf16Order(bytes));
  if (utf16 && utf16->problem) {
    source.refusal =
        "line " + std::to_string(utf16->problemLine) + ": " + *utf16->problem + ": the file is not UTF-16 all through";
    return source;
  }
  if (utf16) {
    source.utf16AsUtf8 = std::move(utf16->utf8);
    return source;
  }
  if (encoding == TextEncoding::Windows1252 || encoding == TextEncoding::Latin1) {
    source.singleByte = encoding;
  } else if (encoding == TextEncoding::Auto && looksUtf16(bytes)) {
    source.refusal = "line 1: the file is UTF-16 without its byte order mark: --encoding utf-16 reads it";
  } else if (encoding == TextEncoding::Auto && !bytes.starts_with(Utf8ByteOrderMark) && !isUtf8(bytes)) {
    // What Windows programs save as "CSV" by default: the code page of the Americas and
    // Western Europe, which code page 437 takes as well as UTF-8.
    source.singleByte = TextEncoding::Windows1252;
    source.note = "read as Windows-1252: it is not UTF-8; give --encoding to choose";
  }
  return source;
}

// Each field of a row as much as its card needs of it, in UTF-8.
void fitToCards(CsvRecord& record, const CsvSource& source) {
  for (CsvField& field : record.fields) {
    field.text.resize(startThatFillsAField(field.text).size());
    if (source.singleByte) field.text = utf8FromSingleByte(field.text, *source.singleByte);
  }
}

// The most of a field the reader keeps: far more than any card field needs (the card takes
// 255 characters of it), so a file of a few long fields is never held twice. Only a field
// whose first megabyte shows fewer than 255 characters, the rest blanks and blank lines,
// could give its card less than the whole of it would.
constexpr std::size_t FieldTextKept = std::size_t{1} << 20;

// The notes of rows passed over one by one; past these, they are counted in one note.
constexpr int RowNotesShown = 20;

// What a row of the file gives: its card into `result`, or, for a row no card can come of,
// a note (the first few) and a count in `passedOverRows`; the refusal of the whole file
// where the row cannot be read or the card file is full.
std::optional<std::string> takeRow(CsvRecord& record, const Columns& columns, int nameColumn, const CsvSource& source,
                                   CsvCards& result, int& passedOverRows) {
  fitToCards(record, source);
  if (std::optional<std::string> problem = rowProblem(record, columns)) return problem;
  if (fillsNothing(record, columns)) return std::nullopt;
  if (result.cards.size() == static_cast<std::size_t>(MaxCardsLimit)) {
    return "line " + std::to_string(record.line) + ": card " + std::to_string(MaxCardsLimit + 1) +
           "; a card file holds at most " + std::to_string(MaxCardsLimit);
  }
  RowCard row = cardOfRow(columns.fields, record);
  ProspectCard& card = row.card;
  const bool nameless = card.name().empty();
  if (nameless && nameColumn == 0) {
    return "line " + std::to_string(record.line) + ": a card needs a Name, and the file has no Name column" +
           secondMarkHint(columns.heads);
  }
  if (nameless || card.isEndMarker()) {
    // One contact without a name (an address book's entry of a phone number alone) must
    // not keep the others out: it is passed over and named.
    if (++passedOverRows <= RowNotesShown) {
      result.notes.push_back(
          at(record.line, nameColumn) + " (Name): passed over, " +
          (nameless ? "a card needs a Name"
                    : "the Name " + std::string(EndMarker) + " marks the end of a card file and cannot be a card's"));
    }
    return std::nullopt;
  }
  if (std::optional<std::string> changed = changesOf(row)) {
    result.notes.push_back("line " + std::to_string(record.line) + " (" + cp437ToUtf8(card.name()) + "): " + *changed);
  }
  result.cards.push_back(std::move(card));
  return std::nullopt;
}

// Why a file whose rows gave no card gives none, at the line that shows it.
std::string noCardReason(int passedOverRows, int nameColumn, const Columns& columns, int lastLine) {
  if (passedOverRows > 0) {
    return "line 2: no row could become a card (" + std::to_string(passedOverRows) + " passed over)";
  }
  if (nameColumn == 0) {
    return "line 1: no column gives a card its Name (Name, Full Name, First Name, Last Name, ...)" +
           secondMarkHint(columns.heads) + ", so the file gives no card";
  }
  return "line " + std::to_string(lastLine) +
         ": the file gives no card: no row after the first line has text in a column that names a field";
}

}  // namespace

CsvCards cardsFromCsv(std::string_view bytes, TextEncoding encoding) {
  CsvCards result;
  const CsvSource source = sourceOf(bytes, encoding);
  if (source.refusal) return {{}, source.refusal, {}};
  if (source.note) result.notes.push_back(*source.note);
  const std::string_view text = source.text();
  const char separator = separatorOf(text);
  if (separator != ',') {
    result.notes.push_back(separator == ';' ? "read with semicolons (;) between the fields, as the first line has them"
                                            : "read with tabs between the fields, as the first line has them");
  }
  const auto refused = [&result](std::string why) { return CsvCards{{}, std::move(why), std::move(result.notes)}; };
  const auto atProblem = [](const CsvProblem& problem) {
    return at(problem.line, problem.column) + ": " + problem.what;
  };
  // One record at a time: the file is never held as a table.
  CsvRecords records(text, separator, FieldTextKept);
  std::optional<CsvRecord> header = records.next(MaxImportColumns);
  if (!header) {
    if (records.problem()) return refused(atProblem(*records.problem()));
    return {{}, "line 1: the file is empty; its first line must name the columns", {}};
  }
  if (header->fields.size() > MaxImportColumns) {
    return refused("line 1: more than " + std::to_string(MaxImportColumns) + " columns; an import reads at most " +
                   std::to_string(MaxImportColumns));
  }
  if (source.singleByte) {
    for (CsvField& field : header->fields) field.text = utf8FromSingleByte(field.text, *source.singleByte);
  }
  const Columns columns = columnsOf(*header);
  if (columns.refusal) return refused(*columns.refusal);
  if (columns.passedOver) result.notes.push_back(*columns.passedOver);
  const int nameColumn = nameColumnOf(columns);
  int passedOverRows = 0;
  int lastLine = header->line;

  while (std::optional<CsvRecord> record = records.next(columns.fields.size())) {
    lastLine = record->line;
    if (allEmpty(*record)) continue;
    if (std::optional<std::string> why = takeRow(*record, columns, nameColumn, source, result, passedOverRows)) {
      return refused(std::move(*why));
    }
  }
  if (records.problem()) return refused(atProblem(*records.problem()));
  if (passedOverRows > RowNotesShown) {
    result.notes.push_back(std::to_string(passedOverRows - RowNotesShown) +
                           " more rows passed over, as no card can come of them");
  }
  // A file that gives no card must never become an empty card file in place of one.
  if (result.cards.empty()) return refused(noCardReason(passedOverRows, nameColumn, columns, lastLine));
  return result;
}

CardStore storeHolding(const std::vector<ProspectCard>& cards) {
  CardStore store;
  initialiseStore(store);
  store.assign(cards);
  return store;
}

}  // namespace cardminder
