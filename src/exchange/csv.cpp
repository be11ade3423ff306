// The CSV record writer and the reader that splits a file into records and fields.
#include "exchange/csv.h"

namespace cardminder {
namespace {

// A field that would not read back as itself unquoted. Blanks at the ends are quoted too:
// some spreadsheets drop them from an unquoted field.
bool needsQuotes(std::string_view field) {
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

// How many bytes of line end stand at `at`: 2 for CR LF, 1 for a lone CR or LF, else 0.
std::size_t lineEndLength(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  if (bytes[at] == '\n') return 1;
  if (bytes[at] != '\r') return 0;
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
}

}  // namespace

void appendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += ',';
    first = false;
    if (!needsQuotes(field)) {
      out += field;
      continue;
    }
    out += '"';
    for (const char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

CsvRecords::CsvRecords(std::string_view bytes, char separator, std::size_t textLimit)
    : bytes_(bytes), separator_(separator), textLimit_(textLimit) {
  if (bytes_.starts_with(Utf8ByteOrderMark)) at_ = Utf8ByteOrderMark.size();
}

std::optional<CsvRecord> CsvRecords::next(std::size_t fieldLimit) {
  if (at_ >= bytes_.size() || problem_) return std::nullopt;
  CsvRecord record;
  record.line = line_;
  for (int column = 1;; ++column) {
    std::optional<CsvField> field = readField(column);
    if (!field) return std::nullopt;
    if (record.fields.size() <= fieldLimit) record.fields.push_back(std::move(*field));
    if (at_ < bytes_.size() && bytes_[at_] == separator_) {
      ++at_;
      continue;
    }
    break;
  }
  const std::size_t end = lineEndLength(bytes_, at_);
  at_ += end;
  if (end > 0) ++line_;
  return record;
}

std::optional<CsvField> CsvRecords::readField(int column) {
  CsvField field;
  field.line = line_;
  if (at_ >= bytes_.size() || bytes_[at_] != '"') {
    const std::size_t end = nextOf(separator_);
    keep(field, bytes_.substr(at_, end - at_));
    at_ = end;
    return field;
  }
  ++at_;
  for (;;) {
    if (at_ >= bytes_.size()) {
      problem_ = CsvProblem{field.line, column, "a quote opens a field that is never closed"};
      return std::nullopt;
    }
    if (const std::size_t end = lineEndLength(bytes_, at_); end > 0) {
      keep(field, bytes_.substr(at_, end));
      at_ += end;
      ++line_;
      continue;
    }
    if (bytes_[at_] != '"') {
      const std::size_t end = nextOf('"');
      keep(field, bytes_.substr(at_, end - at_));
      at_ = end;
      continue;
    }
    ++at_;
    if (at_ < bytes_.size() && bytes_[at_] == '"') {
      keep(field, "\"");
      ++at_;
    } else {
      break;
    }
  }
  if (at_ < bytes_.size() && bytes_[at_] != separator_ && lineEndLength(bytes_, at_) == 0) {
    problem_ = CsvProblem{line_, column, "text follows the closing quote of a field"};
    return std::nullopt;
  }
  return field;
}

void CsvRecords::keep(CsvField& field, std::string_view text) const {
  const std::size_t room = textLimit_ - std::min(textLimit_, field.text.size());
  if (text.size() > room) field.cut = true;
  field.text.append(text.substr(0, room));
}

// Where the next `stop` byte or line end stands from the read position (the end when none).
std::size_t CsvRecords::nextOf(char stop) const {
  std::size_t end = at_;
  while (end < bytes_.size() && bytes_[end] != stop && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
  return end;
}

CsvTable readCsv(std::string_view bytes, char separator) {
  CsvTable table;
  CsvRecords records(bytes, separator);
  while (std::optional<CsvRecord> record = records.next()) table.records.push_back(std::move(*record));
  table.problem = records.problem();
  return table;
}

std::optional<CsvRecord> firstCsvRecord(std::string_view bytes, char separator, std::size_t fieldLimit) {
  return CsvRecords(bytes, separator).next(fieldLimit);
}

}  // namespace cardminder
