// Cards to CSV and vCards and back from CSV: the text conversion both ways and the checks
// that keep a card file from ever holding what it cannot carry.
#include "core/card_exchange.h"

#include <algorithm>
#include <array>

#include "core/cp437.h"
#include "core/csv.h"
#include "core/drives.h"
#include "core/field_titles.h"
#include "core/glyphs.h"
#include "core/vcard.h"

namespace cardminder {
namespace {

// Turns a store's cards into CSV or vCard text, and CSV text or a single field back into card
// text. Going out, the named cards are gathered up to the end marker and each is converted to
// UTF-8 before it is formatted. Coming in, the CSV is parsed, its header decides which card field
// each column fills, and every field passes through one converter that either gives code page 437
// text or says why it cannot. An import yields all its cards or none, with the place of the first
// problem met.
ProspectCard inUtf8(const ProspectCard& card) {
  ProspectCard out;
  for (std::size_t f = 0; f < card.fields.size(); ++f) out.fields[f] = cp437ToUtf8(card.fields[f]);
  return out;
}

std::string hexCodePoint(char32_t codePoint) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string hex;
  // Starts at the highest digit wanted: four digits up to FFFF, else six, so 0xE9 gives U+00E9 and
  // 0x1F600 gives U+01F600.
  for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += Digits[(codePoint >> shift) & 0xF];
  return "U+" + hex;
}

// The field's text in code page 437, or why it has none.
struct Converted {
  std::string text;
  // When set, the text is empty: a half-converted field is not handed on.
  std::optional<std::string> problem;
};

Converted toCp437(std::string_view utf8) {
  Converted out;
  out.text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    // These bytes mean the same in UTF-8 and code page 437, so they are copied undecoded. Control
    // bytes and 127 go on to the decoder and are refused below.
    if (const unsigned char c = static_cast<unsigned char>(utf8[at]); c >= 32 && c < 127) {  // most text is plain ASCII
      out.text += static_cast<char>(c);
      ++at;
      continue;
    }
    // The call itself has to move `at` past the character, since the loop has no step of its own.
    const std::optional<char32_t> codePoint = nextUtf8(utf8, at);
    if (!codePoint) return {{}, "the bytes are not UTF-8 text"};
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
  // Measured after conversion, where each character is one byte: an accented letter that takes two
  // bytes in UTF-8 counts once.
  if (out.text.size() > MaxTextLength) {
    return {{}, std::to_string(out.text.size()) + " characters; a field holds at most " + std::to_string(MaxTextLength)};
  }
  return out;
}

// Column heads match letter case aside, as file names do.
bool sameTitle(std::string_view a, std::string_view b) { return sameFileName(a, b); }

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The result is a view into the caller's text and must not outlive it. Only spaces are trimmed,
  // not tabs.
  return text;
}

std::string at(int line, int column) { return "line " + std::to_string(line) + ", column " + std::to_string(column); }

std::string allTitles() {
  std::string list;
  for (const std::string_view title : FieldTitles) list += (list.empty() ? "" : ", ") + std::string(title);
  return list;
}

// Which field each column of the header fills; a refusal for a column that fills none.
struct Columns {
  // Indexed by the column's position, counted from 0; only partly filled when there is a refusal.
  std::vector<CardField> fields;
  std::optional<std::string> refusal;
};

Columns columnsOf(const CsvRecord& header) {
  Columns columns;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const int column = static_cast<int>(c) + 1;
    const std::string_view head = trimmedBlanks(header.fields[c].text);
    std::optional<CardField> field;
    for (int f = 0; f < FieldCount; ++f) {
      // CardField values count from 1 while the titles are indexed from 0, hence the added one.
      if (sameTitle(head, FieldTitles[static_cast<std::size_t>(f)])) field = static_cast<CardField>(f + 1);
    }
    if (!field) {
      columns.refusal = at(header.line, column) + ": unknown column \"" + std::string(head) + "\"; the columns are " +
                        allTitles();
      return columns;
    }
    // Each earlier column added exactly one entry, so an entry's index plus one is its column
    // number: "Name,name" is refused at column 2 as already column 1.
    for (std::size_t earlier = 0; earlier < columns.fields.size(); ++earlier) {
      if (columns.fields[earlier] == *field) {
        columns.refusal = at(header.line, column) + ": the column \"" + std::string(fieldTitle(*field)) +
                          "\" is already column " + std::to_string(earlier + 1);
        return columns;
      }
    }
    columns.fields.push_back(*field);
  }
  return columns;
}

bool allEmpty(const CsvRecord& record) {
  for (const CsvField& field : record.fields) {
    if (!field.text.empty()) return false;
  }
  return true;
}

}  // namespace

// Gives copies in slot order. Slots without a name are passed over, and whatever lies after the
// end marker is ignored.
std::vector<ProspectCard> storedCards(const CardStore& store) {
  std::vector<ProspectCard> cards;
  for (int slot = 0; slot < LastSlot; ++slot) {
    const ProspectCard& card = store.card(slot);
    if (card.isEndMarker()) break;
    if (!card.name().empty()) cards.push_back(card);
  }
  return cards;
}

std::string cardsCsv(const CardStore& store) {
  std::string out;
  // The header is written even for a store without cards, and uses the same titles that an import
  // matches.
  appendCsvRecord(out, {FieldTitles.begin(), FieldTitles.end()});
  for (const ProspectCard& card : storedCards(store)) {
    const ProspectCard text = inUtf8(card);
    appendCsvRecord(out, {text.fields.begin(), text.fields.end()});
  }
  return out;
}

std::string cardsVcards(const CardStore& store) {
  std::string out;
  for (const ProspectCard& card : storedCards(store)) out += vcardOf(inUtf8(card));
  return out;
}

CsvCards cardsFromCsv(std::string_view bytes) {
  const CsvTable table = readCsv(bytes);
  if (table.problem) return {{}, at(table.problem->line, table.problem->column) + ": " + table.problem->what};
  if (table.records.empty()) return {{}, "line 1: the file is empty; its first line must name the columns"};
  const Columns columns = columnsOf(table.records.front());
  if (columns.refusal) return {{}, columns.refusal};
  const int width = static_cast<int>(columns.fields.size());

  CsvCards result;
  for (std::size_t r = 1; r < table.records.size(); ++r) {
    const CsvRecord& record = table.records[r];
    // Tested before the width, so a blank line or a row of bare commas is skipped whatever its
    // length, and does not count as a card.
    if (allEmpty(record)) continue;
    const int count = static_cast<int>(record.fields.size());
    if (count != width) {
      // Points at the first field out of step: with 3 columns, a row of 5 fields is reported at
      // column 4 and a row of 2 at column 3.
      const std::string where = at(record.line, std::min(count, width) + 1);
      return {{}, where + (count > width ? ": more fields than the " : ": the row ends before all the ") +
                      std::to_string(width) + " columns of the header"};
    }
    // Checked before the row is converted, so a full list is refused only when a further non-empty
    // row turns up.
    if (result.cards.size() == static_cast<std::size_t>(MaxCardsLimit)) {
      return {{}, "line " + std::to_string(record.line) + ": card " + std::to_string(MaxCardsLimit + 1) +
                      "; a card file holds at most " + std::to_string(MaxCardsLimit)};
    }
    ProspectCard card;
    // Counted from 1; 0 means that the header has no Name column.
    int nameColumn = 0;
    for (int c = 0; c < width; ++c) {
      const CsvField& field = record.fields[static_cast<std::size_t>(c)];
      const CardField target = columns.fields[static_cast<std::size_t>(c)];
      Converted text = toCp437(field.text);
      if (text.problem) {
        // Uses the field's own line, because a quoted field can hold line breaks and a later field
        // then starts below the record's first line.
        return {{}, at(field.line, c + 1) + " (" + std::string(fieldTitle(target)) + "): " + *text.problem};
      }
      card[target] = std::move(text.text);
      if (target == CardField::Name) nameColumn = c + 1;
    }
    if (card.name().empty()) {
      return {{}, nameColumn == 0 ? "line " + std::to_string(record.line) + ": a card needs a Name, and the file has no Name column"
                                  : at(record.line, nameColumn) + " (Name): a card needs a Name"};
    }
    // Such a name would be taken for the end of the cards, and those after it would be lost.
    if (card.isEndMarker()) {
      return {{}, at(record.line, nameColumn) + " (Name): the Name " + std::string(EndMarker) +
                      " marks the end of a card file and cannot be a card's"};
    }
    result.cards.push_back(std::move(card));
  }
  return result;
}

// Puts a single value under the same rules as an imported field, so both accept the same text.
FieldText fieldFromUtf8(std::string_view utf8) {
  Converted converted = toCp437(utf8);
  return {std::move(converted.text), std::move(converted.problem)};
}

CardStore storeHolding(const std::vector<ProspectCard>& cards) {
  CardStore store;
  initialiseStore(store);
  // Cards beyond the limit are dropped silently, which leaves a slot for the end marker.
  const int count = static_cast<int>(std::min(cards.size(), static_cast<std::size_t>(MaxCardsLimit)));
  for (int i = 0; i < count; ++i) {
    store.slots[static_cast<std::size_t>(i)].card = cards[static_cast<std::size_t>(i)];
    store.slots[static_cast<std::size_t>(i)].orderIndex = i;
  }
  store.recordCount = count;
  // Cleared first, so the end marker's record carries no text but its name.
  store.card(count) = ProspectCard{};
  store.card(count).name() = std::string(EndMarker);
  store.slots[static_cast<std::size_t>(count)].orderIndex = count;
  return store;
}

}  // namespace cardminder
