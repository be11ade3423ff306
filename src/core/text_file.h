// The text-file rules under card files and catalogs: lines ended by CR LF, the end-of-file
// mark 26, whole 128-byte blocks, and the two ways of reading (whole lines and items).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/glyphs.h"
#include "core/text_length.h"

namespace cardminder {

inline constexpr char EndOfFileMark = static_cast<char>(control::EndOfFile);
inline constexpr std::size_t BlockSize = 128;

// Builds the bytes of a written text file.
class TextWriter {
 public:
  TextWriter() = default;
  // Starts from bytes already in the file (an append goes on after them).
  explicit TextWriter(std::string start) : bytes_(std::move(start)) {}

  // The value's bytes unchanged, then CR LF; a line is never broken.
  void writeLine(std::string_view value);
  // The end-of-file mark, then padding (more marks) up to a whole number of blocks.
  std::string close() &&;

 private:
  std::string bytes_;
};

// Reads the data of a text file: everything before its first byte 26, zero bytes dropped.
// The bytes are read where they stand (a copy is made only of data that hold zero bytes),
// so they must outlive the reader, and the lines it looks at.
class TextReader {
 public:
  // Raises the fault of a read past the data. Given by a reader that knows where the data
  // came from, so the fault is raised once with its file; without one, "Input past end".
  using PastEnd = std::function<void()>;

  explicit TextReader(std::string_view fileBytes, PastEnd pastEnd = {});
  // Bytes that would be gone before the reader are refused when it is made.
  explicit TextReader(std::string&& fileBytes, PastEnd pastEnd = {}) = delete;
  // The data may be the reader's own copy: a copy of the reader would look into the old one.
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The end-of-file test: no data remain.
  bool atEnd() const { return next_ >= data_.size(); }

  // The characters up to the next CR (an LF right after it is consumed too). A bare LF,
  // or LF followed by CR, stays in the line, except at the end of a line the data end in.
  // A line longer than 255 characters gives its first 255, less any LFs at their end; the
  // rest of it is passed over (cutLines says so). Ends the program with "Input past end"
  // when no data remain.
  std::string readWholeLine() { return std::string(lookAtWholeLine()); }
  // The same line as a view into the data, for a reader that only looks at it.
  std::string_view lookAtWholeLine();

  // The data read: the lines looked at are parts of these.
  std::string_view data() const { return data_; }

  // How many whole-line reads were cut to 255 characters, and the number (from 1) of the
  // first read that was (0 when none was).
  int cutLines() const { return cutLines_; }
  int firstCutLine() const { return firstCutLine_; }

  // One item of a list: a quoted text, or the text up to a comma or CR, blanks around it
  // dropped; at most 255 characters. Ends the program with "Input past end" when only
  // blanks, or nothing, remain.
  std::string readItem();

 private:
  bool more() const { return next_ < data_.size(); }
  char peek() const { return data_[next_]; }
  bool nextIs(char c) const { return more() && peek() == c; }
  void skipBlanks();
  void consumeLineEnd();  // a CR, and an LF right after it
  std::string readQuotedItem();
  std::string readPlainItem();

  [[noreturn]] void readPastEnd() const;

  std::string withoutZeros_;  // the data, where they hold zero bytes, without them
  std::string_view data_;
  PastEnd pastEnd_;
  std::size_t next_ = 0;
  int linesRead_ = 0;
  int cutLines_ = 0;
  int firstCutLine_ = 0;
};

}  // namespace cardminder
