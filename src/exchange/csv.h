// Comma-separated values as spreadsheets write them: records of fields, a field quoted when
// it holds a comma, a quote, a line end or blanks at its ends, CR LF after every record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {

// UTF-8's byte-order mark: the reader passes it over; Excel takes a file as UTF-8 by it.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Appends one record: the fields joined by commas, each quoted where it must be, then CR LF.
void appendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

struct CsvField {
  std::string text;
  int line = 1;      // the line of the file the field starts on
  bool cut = false;  // the field held more than the reader's text limit, which `text` keeps
};

struct CsvRecord {
  std::vector<CsvField> fields;
  int line = 1;  // the line the record starts on
};

struct CsvProblem {
  int line = 1;
  int column = 1;  // the field's place in its record, from 1
  std::string what;
};

struct CsvTable {
  std::vector<CsvRecord> records;
  std::optional<CsvProblem> problem;  // set when the text is not well-formed CSV
};

// The records of CSV bytes one at a time, as readCsv splits them, so that a large file is
// never held as a table: a record's fields are its own, nothing of the ones before it is kept.
class CsvRecords {
 public:
  // A field's text is kept up to `textLimit` bytes; the rest of it is read past.
  CsvRecords(std::string_view bytes, char separator, std::size_t textLimit = std::string_view::npos);
  // The next record; no value at the end of the bytes or where they stop being well-formed
  // CSV (then problem() says why). Of a record with more than `fieldLimit` fields, the first
  // `fieldLimit` and one more are kept and the rest read past.
  std::optional<CsvRecord> next(std::size_t fieldLimit = std::string_view::npos);
  const std::optional<CsvProblem>& problem() const { return problem_; }

 private:
  std::optional<CsvField> readField(int column);
  std::size_t nextOf(char stop) const;
  void keep(CsvField& field, std::string_view text) const;

  std::string_view bytes_;
  char separator_;
  std::size_t textLimit_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::optional<CsvProblem> problem_;
};

// Splits the bytes of a CSV file into records of fields parted by `separator` (a comma;
// spreadsheets set to some languages write semicolons or tabs). A record ends at CR LF, LF
// or CR outside quotes; a quoted field runs to its closing quote, a doubled quote standing
// for one. A quote that is never closed, or text after a closing quote, is a problem. A
// UTF-8 byte-order mark at the start is passed over; a line end after the last record adds
// no record.
CsvTable readCsv(std::string_view bytes, char separator = ',');

// The first record as readCsv(bytes, separator) would give it, its fields kept as
// CsvRecords::next keeps them; no value when the bytes are empty or that record is not
// well-formed.
std::optional<CsvRecord> firstCsvRecord(std::string_view bytes, char separator,
                                        std::size_t fieldLimit = std::string_view::npos);

}  // namespace cardminder
