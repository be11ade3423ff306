// The text-file rules: blocks and end mark when writing; end of data, whole-line reads and
// item reads when reading.
#include "core/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_file.h"
#include "support/fatal_message.h"

namespace cardminder {
namespace {

using namespace std::string_literals;

// Each case writes one line into a fresh writer. Its closed bytes must have the expected length,
// hold CR LF and the mark right after the text, and hold nothing but 26s from the mark on.
TEST(TextWriter, EndsWithMarkAndPadsToWholeBlocks) {
  struct Case {
    std::size_t lineLength;
    // The line length plus 3 (CR, LF, mark), rounded up to a multiple of 128: 253 + 3 = 256 fills
    // two blocks, 254 + 3 = 257 needs a third, so 384.
    std::size_t fileLength;
  };
  // 125 characters + CR LF + mark fill one block exactly; one more needs a second block.
  const Case cases[] = {{0, 128}, {125, 128}, {126, 256}, {253, 256}, {254, 384}};
  for (const Case& c : cases) {
    TextWriter writer;
    writer.writeLine(std::string(c.lineLength, 'x'));
    const std::string bytes = std::move(writer).close();
    SCOPED_TRACE(c.lineLength);
    // ASSERT rather than EXPECT: with too few bytes the substr below could start past the end and
    // throw, so a wrong length ends the test here.
    ASSERT_EQ(bytes.size(), c.fileLength);
    EXPECT_EQ(bytes.substr(c.lineLength, 3), "\r\n\x1a");
    // The search starts on the mark itself, so npos means that the padding is made of 26s too, not
    // of zeros.
    EXPECT_EQ(bytes.find_first_not_of('\x1a', c.lineLength + 2), std::string::npos);
  }
}

// Asks atEnd before each read, because a read with no data left ends the program. Data that are
// empty or start with 26 give an empty list.
std::vector<std::string> wholeLines(std::string_view bytes) {
  TextReader reader(bytes);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readWholeLine());
  return lines;
}

TEST(WholeLineRead, TakesLinesByTheLineEndRules) {
  struct Case {
    const char* what;
    // A std::string, not a char pointer, because one case holds zero bytes; its s suffix keeps the
    // bytes after the first zero.
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string longest(255, 'L');
  // Two cases worked through: 252 L and four LFs are 256 characters, the first 255 keep three LFs,
  // and dropping those leaves the 252 L. In CR, zero, LF the zero goes first, so the LF still
  // counts as right after the CR and is consumed. The literal with 26 before an e is split because
  // \x would take the e as another hex digit.
  const Case cases[] = {
      {"CR LF ends lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"bare CR ends a line", "one\rtwo\r", {"one", "two"}},
      {"bare LF stays in the line", "one\ntwo\r\n", {"one\ntwo"}},
      {"LF CR keeps both and goes on", "one\n\rtwo\r\n", {"one\n\rtwo"}},
      {"only the LF right after CR is consumed", "one\r\r\ntwo", {"one", "", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"blanks, commas and quotes are kept", "  a, \"b\" ,c  \r\n", {"  a, \"b\" ,c  "}},
      {"data ending inside a line", "last", {"last"}},
      {"a line the data end in loses the LFs at its end", "one\r\ntwo\n\n", {"one", "two"}},
      {"255 characters read whole", longest + "\r\nnext\r\n", {longest, "next"}},
      {"a longer line keeps its first 255", longest + "overflow\r\nnext\r\n", {longest, "next"}},
      {"a cut line loses the LFs at its end", std::string(252, 'L') + "\n\n\n\n\r\n", {std::string(252, 'L')}},
      {"zero bytes dropped wherever they stand", "o\0n\0e\r\0\ntwo"s, {"one", "two"}},
      {"data end at the first 26", "one\r\ntwo\r\n\x1athree\r\n\x1a", {"one", "two"}},
      {"26 inside a line cuts it",
       "on\x1a"
       "e\r\n",
       {"on"}},
      {"leading 26 leaves no data", "\x1aone\r\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wholeLines(c.bytes), c.lines) << c.what;
  }
}

TEST(WholeLineRead, PastTheEndOfDataEndsTheProgram) {
  TextReader reader(
      std::string_view("only\r\n\x1a"
                       "more\r\n"));
  EXPECT_EQ(reader.readWholeLine(), "only");
  // True although bytes follow the 26: the end of data counts, not the end of the bytes.
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(fatalMessage([&] { reader.readWholeLine(); }), "Input past end");
}

struct ItemCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> items;
  // Rows that leave this out expect the read to finish normally. In a failing row the items listed
  // are those handed over before the failure.
  const char* failure = NoFailure;  // what reading every item ends with
};

TEST(ItemRead, SplitsCatalogDataIntoNames) {
  const std::string longest(255, 'N');
  // Blanks alone give two results. In "    \r\n" the CR ends the item, so it is an empty name; in
  // "A\r\n   " the blanks are still data, so another read starts, finds neither an item nor a line
  // end, and fails after A was delivered. One CR anywhere changes what LF means: "A\nB\nC\n" gives
  // three names, "A\nB\nC\r\n" gives ABC.
  const ItemCase cases[] = {
      {"one name a line", "SMITH\r\nJONES\r\n", {"SMITH", "JONES"}},
      {"a comma splits a line", "SMITH,JONES\r\n", {"SMITH", "JONES"}},
      {"blanks around a name dropped", "   SMITH   \r\n", {"SMITH"}},
      {"blanks inside a name kept", "A B\r\n", {"A B"}},
      {"leading tabs dropped, trailing tab kept", "\t\tSMITH\t\r\n", {"SMITH\t"}},
      {"a blank after a leading tab stays", "\t SMITH\r\n", {" SMITH"}},
      {"empty line is the empty name", "\r\nSMITH\r\n", {"", "SMITH"}},
      {"line of blanks is the empty name", "    \r\n", {""}},
      {"LF inside an item dropped", "SM\nITH\r\n", {"SMITH"}},
      {"LF CR inside an item dropped with the CR", "SM\n\rITH\r\n", {"SMITH"}},
      {"bare CR ends an item", "A\rB\r", {"A", "B"}},
      // A catalog with no CR at all has LF line ends, as a Unix tool writes it; in one with a
      // CR anywhere a bare LF is part of a line and dropped from its name.
      {"LF line ends: each LF ends a name", "A\nB\nC\n", {"A", "B", "C"}},
      {"LF line ends, the last line without one", "ONE\nTWO", {"ONE", "TWO"}},
      {"LF line ends: commas, blanks and empty lines", "A,B\n  C  \n\nD\n", {"A", "B", "C", "", "D"}},
      {"LF line ends: the data end at the first 26", "ONE\n\x1aTWO\n", {"ONE"}},
      {"LF line ends ending in blanks", "A\n   ", {"A"}, "Input past end"},
      {"bare LF lines in a catalog with a CR run together", "A\nB\nC\r\n", {"ABC"}},
      {"mixed line ends", "ONE\r\nTWO\nTHREE\r\n", {"ONE", "TWOTHREE"}},
      {"quoted item keeps commas and line ends", "\"A,B\r\nC\"\r\nD\r\n", {"A,B\r\nC", "D"}},
      {"blanks after closing quote, then comma", "\"A\"   ,B\r\n", {"A", "B"}},
      {"text after closing quote stays for the next read", "\"A\"B\r\n", {"A", "B"}},
      {"unclosed quote runs to the end of data", "\"A,B", {"A,B"}},
      {"item ended by the end of data", "SMITH", {"SMITH"}},
      {"255 characters are one item", longest + "\r\n", {longest}},
      {"the rest of a longer item is the next item", longest + "XY\r\n", {longest, "XY"}},
      {"the data end at the first 26",
       "A\r\n\x1a"
       "B\r\n",
       {"A"}},
      {"zero bytes dropped", "A\0B\r\n"s, {"AB"}},
      {"catalog of length 0 lists nothing", "", {}},
      {"data ending in blanks after the last line end", "A\r\n   ", {"A"}, "Input past end"},
      {"data ending in blanks after a comma", "A,  ", {"A"}, "Input past end"},
  };
  for (const ItemCase& c : cases) {
    // Declared outside the lambda so that items taken before a failure can still be compared.
    std::vector<std::string> items;
    const std::string failure = fatalMessage([&] {
      readCatalogBytes(c.bytes, [&](const std::string& item) {
        items.push_back(item);
        // True asks for the next item, so each case reads until its data end or the read fails.
        return true;
      });
    });
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }
}

TEST(ItemRead, StopsWhenTheCallerStopsTaking) {
  // The blanks at the end would fail a full read; a lookup that stops first never sees them.
  std::vector<std::string> items;
  readCatalogBytes("A\r\nB\r\n   ", [&](const std::string& item) {
    items.push_back(item);
    // B is stored before the answer is false, so the item that stops the read is still in the
    // list.
    return item != "B";
  });
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(items, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace cardminder
