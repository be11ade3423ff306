// Cards to CSV and vCards and back from CSV: the text conversion both ways and the checks
// that keep a card file from ever holding what it cannot carry.
#include "exchange/card_exchange.h"

#include <algorithm>
#include <array>

#include "core/cp437.h"
#include "exchange/csv.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_row.h"
#include "exchange/field_titles.h"
#include "core/glyphs.h"
#include "exchange/utf16.h"
#include "exchange/vcard.h"
#include "exchange/visible_text.h"

namespace cardminder {
namespace {


std::string hexCodePoint(char32_t codePoint) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string hex;
  for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += Digits[(codePoint >> shift) & 0xF];
  return "U+" + hex;
}

// The field's text in code page 437, or why it has none.
struct Converted {
  std::string text;
  std::optional<std::string> problem;
};

// Spreadsheets save CSV in the code page of the computer unless told otherwise.
constexpr std::string_view NotUtf8 = "the bytes are not UTF-8 text: save it as CSV UTF-8";

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!nextUtf8(text, at)) return false;
  }
  return true;
}

Converted toCp437(std::string_view utf8) {
  Converted out;
  out.text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    if (const unsigned char c = static_cast<unsigned char>(utf8[at]); c >= 32 && c < 127) {  // most text is plain ASCII
      out.text += static_cast<char>(c);
      ++at;
      continue;
    }
    const std::optional<char32_t> codePoint = nextUtf8(utf8, at);
    if (!codePoint) return {{}, std::string(NotUtf8)};
    if (*codePoint < 32 || *codePoint == 127) {
      return {{}, "the control character " + hexCodePoint(*codePoint) + " (a line break or tab among them) cannot stand in a card field"};
    }
    std::string shown;
    appendUtf8(shown, *codePoint);
    const std::optional<std::uint8_t> code = cp437FromUnicode(*codePoint);
    if (!code) return {{}, shown + " (" + hexCodePoint(*codePoint) + ") has no code page 437 form"};
    // These codes end a line or the file inside a card file, so a field cannot keep them.
    if (*code == control::LineFeed || *code == control::CarriageReturn || *code == control::EndOfFile) {
      return {{}, shown + " (" + hexCodePoint(*codePoint) + ") cannot be kept in a card file"};
    }
    out.text += static_cast<char>(*code);
  }
  if (out.text.size() > MaxTextLength) {
    return {{}, std::to_string(out.text.size()) + " characters; a field holds at most " + std::to_string(MaxTextLength)};
  }
  return out;
}

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void joinedInto(std::string& out, const std::string& part) { out += (out.empty() ? "" : "; ") + part; }

std::string at(int line, int column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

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
    if (!field) unknown.push_back("column " + std::to_string(column) + " \"" + visibleText(head, EchoedNameWidth) + "\"");
    columns.fields.push_back(field);
  }
  if (unknown.empty()) return columns;
  if (std::find_if(columns.fields.begin(), columns.fields.end(), [](auto f) { return f.has_value(); }) ==
      columns.fields.end()) {
    columns.refusal = "line " + std::to_string(header.line) + ": no column of the first line names a field; the columns are " +
                      fieldTitleList() + ", and the other names import --help lists";
    return columns;
  }
  // A header of 200,000 unknown columns names the first few, never a line of megabytes.
  columns.passedOver = "passed over the columns that name no field: " + visibleList(unknown, std::string_view::npos) + " (the fields are " + fieldTitleList() + ")";
  return columns;
}

// The field separator of the file: the one of comma, semicolon and tab on which the header
// line splits into the most field titles (then into the most columns), a comma when none
// does better. Spreadsheets in many languages save "CSV" with semicolons.
char separatorOf(std::string_view text) {
  char best = ',';
  std::pair<int, std::size_t> bestScore{-1, 0};
  for (const char separator : {',', ';', '\t'}) {
    const std::optional<CsvRecord> header = firstCsvRecord(text, separator);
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
    const bool part = column->role == ColumnRole::FirstName || column->role == ColumnRole::MiddleName || column->role == ColumnRole::LastName;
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
  if (!row.cut.empty()) joinedInto(changes, fieldList(row.cut) + ": cut to " + std::to_string(MaxTextLength) + " characters");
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

std::vector<ProspectCard> storedCards(const CardStore& store) {
  std::vector<ProspectCard> cards;
  for (int slot = 0; slot < LastSlot; ++slot) {
    const ProspectCard& card = store.card(slot);
    if (card.isEndMarker()) break;
    if (!card.name().empty()) cards.push_back(card);
  }
  return cards;
}

std::string cardsCsv(const CardStore& store) { return cardsCsv(storedCards(store)); }

std::string cardsCsv(const std::vector<ProspectCard>& cards) {
  std::string out;
  appendCsvRecord(out, {FieldTitles.begin(), FieldTitles.end()});
  for (const ProspectCard& card : cards) {
    const ProspectCard text = cardInUtf8(card);
    appendCsvRecord(out, {text.fields.begin(), text.fields.end()});
  }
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

}  // namespace

CsvCards cardsFromCsv(std::string_view bytes) {
  CsvCards result;
  // UTF-16 becomes UTF-8 first; the lines stay where they were.
  const std::optional<Utf16Text> utf16 = utf8FromMarkedUtf16(bytes);
  if (utf16 && utf16->problem) {
    return {{}, "line " + std::to_string(utf16->problemLine) + ": " + *utf16->problem + ": save it as CSV UTF-8", {}};
  }
  if (!utf16 && looksUtf16(bytes)) return {{}, "line 1: the file is UTF-16 without its byte order mark: save it as CSV UTF-8", {}};
  const std::string_view text = utf16 ? std::string_view(utf16->utf8) : bytes;
  const char separator = separatorOf(text);
  if (separator != ',') {
    result.notes.push_back(separator == ';' ? "read with semicolons (;) between the fields, as the first line has them"
                                            : "read with tabs between the fields, as the first line has them");
  }
  const CsvTable table = readCsv(text, separator);
  if (table.problem) return {{}, at(table.problem->line, table.problem->column) + ": " + table.problem->what, result.notes};
  if (table.records.empty()) return {{}, "line 1: the file is empty; its first line must name the columns", {}};
  const Columns columns = columnsOf(table.records.front());
  if (columns.refusal) return {{}, columns.refusal, result.notes};
  if (columns.passedOver) result.notes.push_back(*columns.passedOver);
  const int nameColumn = nameColumnOf(columns);
  const auto refused = [&result](std::string why) { return CsvCards{{}, std::move(why), std::move(result.notes)}; };
  int passedOverRows = 0;

  for (std::size_t r = 1; r < table.records.size(); ++r) {
    const CsvRecord& record = table.records[r];
    if (allEmpty(record)) continue;
    if (std::optional<std::string> problem = rowProblem(record, columns)) return refused(std::move(*problem));
    if (fillsNothing(record, columns)) continue;
    if (result.cards.size() == static_cast<std::size_t>(MaxCardsLimit)) {
      return refused("line " + std::to_string(record.line) + ": card " + std::to_string(MaxCardsLimit + 1) +
                     "; a card file holds at most " + std::to_string(MaxCardsLimit));
    }
    RowCard row = cardOfRow(columns.fields, record);
    ProspectCard& card = row.card;
    if (card.name().empty()) {
      if (nameColumn == 0) {
        return refused("line " + std::to_string(record.line) + ": a card needs a Name, and the file has no Name column");
      }
      // One contact without a name (an address book's entry of a phone number alone) must
      // not keep the others out: it is passed over and named.
      result.notes.push_back(at(record.line, nameColumn) + " (Name): passed over, a card needs a Name");
      ++passedOverRows;
      continue;
    }
    if (card.isEndMarker()) {
      result.notes.push_back(at(record.line, nameColumn) + " (Name): passed over, the Name " + std::string(EndMarker) +
                             " marks the end of a card file and cannot be a card's");
      ++passedOverRows;
      continue;
    }
    if (std::optional<std::string> changed = changesOf(row)) {
      result.notes.push_back("line " + std::to_string(record.line) + " (" + cp437ToUtf8(card.name()) + "): " + *changed);
    }
    result.cards.push_back(std::move(card));
  }
  // Rows that were all passed over must not become an empty card file in place of one.
  if (result.cards.empty() && passedOverRows > 0) {
    return refused("line 2: no row could become a card (" + std::to_string(passedOverRows) + " passed over)");
  }
  return result;
}

FieldText fieldFromUtf8(std::string_view utf8) {
  Converted converted = toCp437(utf8);
  return {std::move(converted.text), std::move(converted.problem)};
}

CardStore storeHolding(const std::vector<ProspectCard>& cards) {
  CardStore store;
  initialiseStore(store);
  store.assign(cards);
  return store;
}

}  // namespace cardminder
