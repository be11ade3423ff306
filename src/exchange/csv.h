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
  int line = 1;  // the line of the file the field starts on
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

// Splits the bytes of a CSV file into records of fields parted by `separator` (a comma;
// spreadsheets set to some languages write semicolons or tabs). A record ends at CR LF, LF
// or CR outside quotes; a quoted field runs to its closing quote, a doubled quote standing
// for one. A quote that is never closed, or text after a closing quote, is a problem. A
// UTF-8 byte-order mark at the start is passed over; a line end after the last record adds
// no record.
CsvTable readCsv(std::string_view bytes, char separator = ',');

// The first record as readCsv(bytes, separator) would give it; no value when the bytes
// are empty or that record is not well-formed.
std::optional<CsvRecord> firstCsvRecord(std::string_view bytes, char separator);

}  // namespace cardminder
