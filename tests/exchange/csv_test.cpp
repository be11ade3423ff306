// CSV records written and read: quoting where a field needs it, the line ends spreadsheets
// use, and the malformed files that must be refused with their line and column.
#include "exchange/csv.h"

#include <gtest/gtest.h>

namespace cardminder {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Leaves out the records' line numbers, so that a table can be compared with plain nested lists; a
// table without records gives no rows.
Rows textsOf(const CsvTable& table) {
  Rows rows;
  for (const CsvRecord& record : table.records) {
    rows.emplace_back();
    for (const CsvField& field : record.fields) rows.back().push_back(field.text);
  }
  return rows;
}

TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"in side", "in side"},
      {"semi;colon", "semi;colon"},
      {"line\nbreak", "\"line\nbreak\""},
      {"é╔", "é╔"},
  };
  for (const auto& [field, written] : cases) {
    std::string out;
    // The "x" shows where the field before it ends: an empty field is written as nothing, giving
    // ",x". A blank at either end calls for quotes, one inside does not.
    appendCsvRecord(out, {field, "x"});
    EXPECT_EQ(out, written + ",x\r\n") << field;
  }
}

TEST(Csv, WrittenRecordsReadBackAsThemselves) {
  // The row of four empty fields must keep its three commas to come back as four. A lone quote is
  // doubled and then enclosed, which makes four quotes in the file.
  const Rows rows = {{"a,b", "say \"hi\"", " both ", ""}, {"", "", "", ""}, {"\"", ",", "\"\"", "x\r\ny"}};
  std::string out;
  for (const auto& row : rows) appendCsvRecord(out, {row.begin(), row.end()});
  const CsvTable table = readCsv(out);
  ASSERT_FALSE(table.problem) << table.problem->what;
  EXPECT_EQ(textsOf(table), rows);
}

// A line end closes a record and opens none: "a,b\rc,d\r" gives two, and the last record may lack
// its line end. A blank line between records is a record with one empty field, while an empty file
// has no record.
TEST(Csv, RecordsEndAtEveryKindOfLineEnd) {
  const struct {
    std::string bytes;
    Rows rows;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"\xEF\xBB\xBFName\r\n", {{"Name"}}},  // byte-order mark passed over
      {"a,\r\n,\r\n", {{"a", ""}, {"", ""}}},
      {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
      {"\"x\r\ny\",z\r\n", {{"x\r\ny", "z"}}},
      {"5\" wide,x", {{"5\" wide", "x"}}},  // a quote inside an unquoted field is a character
      {"", {}},
  };
  for (const auto& c : cases) {
    const CsvTable table = readCsv(c.bytes);
    EXPECT_FALSE(table.problem) << testing::PrintToString(c.bytes);
    EXPECT_EQ(textsOf(table), c.rows) << testing::PrintToString(c.bytes);
  }
}

TEST(Csv, FieldsArePartedByTheSeparatorGiven) {
  const struct {
    std::string bytes;
    char separator;
    Rows rows;
  } cases[] = {
      {"a;b,c\r\n\"x;y\";z\r\n", ';', {{"a", "b,c"}, {"x;y", "z"}}},
      {"a\tb c\r\n\"x\ty\"\t\r\n", '\t', {{"a", "b c"}, {"x\ty", ""}}},
      {"a;b\tc,d\r\n", ',', {{"a;b\tc", "d"}}},
  };
  for (const auto& c : cases) {
    const CsvTable table = readCsv(c.bytes, c.separator);
    EXPECT_FALSE(table.problem) << testing::PrintToString(c.bytes);
    EXPECT_EQ(textsOf(table), c.rows) << testing::PrintToString(c.bytes);
    const std::optional<CsvRecord> first = firstCsvRecord(c.bytes, c.separator);
    ASSERT_TRUE(first) << testing::PrintToString(c.bytes);
    // The braces build a table of one record and no problem, so textsOf serves here too;
    // firstCsvRecord must agree with the first row readCsv gives.
    EXPECT_EQ(textsOf({{*first}, {}}), Rows{c.rows.front()});
  }
  EXPECT_TRUE(readCsv("\"a\";b\r\n", ',').problem);  // text after the closing quote
  // A malformed first record and an empty file both give no record.
  EXPECT_FALSE(firstCsvRecord("\"a\";b\r\n", ','));
  EXPECT_FALSE(firstCsvRecord("", ';'));
}

TEST(Csv, LinesAreCountedThroughQuotedLineEnds) {
  const CsvTable table = readCsv("h1,h2\r\n\"two\r\nlines\",x\r\nlast,y\n");
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[1].line, 2);
  EXPECT_EQ(table.records[1].fields[1].line, 3);
  EXPECT_EQ(table.records[2].line, 4);
}

// The column counts fields, not characters: in c,"open the quote is the third character, but the
// problem is at column 2. An unclosed field is reported where it opens, not where the file ends. A
// blank after a closing quote is refused too.
TEST(Csv, MalformedFilesNameTheirLineAndColumn) {
  const struct {
    std::string bytes;
    int line;
    int column;
    std::string what;
  } cases[] = {
      {"a,b\r\nc,\"open\r\nmore\r\n", 2, 2, "never closed"},
      {"\"", 1, 1, "never closed"},
      {"a,b\r\n\"x\"y,z\r\n", 2, 1, "follows the closing quote"},
      {"a,\"x\" ,z\r\n", 1, 2, "follows the closing quote"},
  };
  for (const auto& c : cases) {
    const CsvTable table = readCsv(c.bytes);
    ASSERT_TRUE(table.problem) << testing::PrintToString(c.bytes);
    EXPECT_EQ(table.problem->line, c.line) << testing::PrintToString(c.bytes);
    EXPECT_EQ(table.problem->column, c.column) << testing::PrintToString(c.bytes);
    EXPECT_NE(table.problem->what.find(c.what), std::string::npos) << table.problem->what;
  }
}

}  // namespace
}  // namespace cardminder
