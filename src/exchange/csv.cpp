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

class CsvReader {
 public:
  CsvReader(std::string_view bytes, char separator) : bytes_(bytes), separator_(separator) {
    if (bytes_.starts_with(Utf8ByteOrderMark)) at_ = Utf8ByteOrderMark.size();
  }

  CsvTable read() {
    CsvTable table;
    while (at_ < bytes_.size()) {
      std::optional<CsvRecord> record = readRecord(table.problem);
      if (!record) return table;
      table.records.push_back(std::move(*record));
    }
    return table;
  }

  std::optional<CsvRecord> readRecord(std::optional<CsvProblem>& problem) {
    if (at_ >= bytes_.size()) return std::nullopt;
    CsvRecord record;
    record.line = line_;
    for (;;) {
      const int column = static_cast<int>(record.fields.size()) + 1;
      std::optional<CsvField> field = readField(column, problem);
      if (!field) return std::nullopt;
      record.fields.push_back(std::move(*field));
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

 private:
  std::optional<CsvField> readField(int column, std::optional<CsvProblem>& problem) {
    CsvField field;
    field.line = line_;
    if (at_ >= bytes_.size() || bytes_[at_] != '"') {
      const std::size_t end = nextOf(separator_);
      field.text.assign(bytes_.substr(at_, end - at_));
      at_ = end;
      return field;
    }
    ++at_;
    for (;;) {
      if (at_ >= bytes_.size()) {
        problem = CsvProblem{field.line, column, "a quote opens a field that is never closed"};
        return std::nullopt;
      }
      if (const std::size_t end = lineEndLength(bytes_, at_); end > 0) {
        field.text.append(bytes_.substr(at_, end));
        at_ += end;
        ++line_;
        continue;
      }
      if (bytes_[at_] != '"') {
        const std::size_t end = nextOf('"');
        field.text.append(bytes_.substr(at_, end - at_));
        at_ = end;
        continue;
      }
      ++at_;
      if (at_ < bytes_.size() && bytes_[at_] == '"') {
        field.text += '"';
        ++at_;
      } else {
        break;
      }
    }
    if (at_ < bytes_.size() && bytes_[at_] != separator_ && lineEndLength(bytes_, at_) == 0) {
      problem = CsvProblem{line_, column, "text follows the closing quote of a field"};
      return std::nullopt;
    }
    return field;
  }

  // Where the next `stop` byte or line end stands from the read position (the end when none).
  std::size_t nextOf(char stop) const {
    std::size_t end = at_;
    while (end < bytes_.size() && bytes_[end] != stop && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
    return end;
  }

  std::string_view bytes_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
};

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

CsvTable readCsv(std::string_view bytes, char separator) { return CsvReader(bytes, separator).read(); }

std::optional<CsvRecord> firstCsvRecord(std::string_view bytes, char separator) {
  std::optional<CsvProblem> problem;
  return CsvReader(bytes, separator).readRecord(problem);
}

}  // namespace cardminder
