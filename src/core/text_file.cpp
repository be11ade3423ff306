// Writing and reading text files by the rules the card files and catalogs rest on.
#include "core/text_file.h"

#include <algorithm>
#include <utility>

#include "core/program_end.h"

namespace cardminder {
namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char Blank = ' ';
constexpr char Tab = '\t';
constexpr char Quote = '"';
constexpr char Comma = ',';

}  // namespace

void TextWriter::writeLine(std::string_view value) {
  bytes_.append(value);
  bytes_.push_back(CR);
  bytes_.push_back(LF);
}

std::string TextWriter::close() && {
  bytes_.push_back(EndOfFileMark);
  const std::size_t tail = bytes_.size() % BlockSize;
  if (tail != 0) bytes_.append(BlockSize - tail, EndOfFileMark);
  return std::move(bytes_);
}

TextReader::TextReader(std::string_view fileBytes, PastEnd pastEnd) : pastEnd_(std::move(pastEnd)) {
  data_.assign(fileBytes.substr(0, fileBytes.find(EndOfFileMark)));
  std::erase(data_, '\0');
}

void TextReader::skipBlanks() {
  while (nextIs(Blank)) ++next_;
}

void TextReader::consumeLineEnd() {
  if (!nextIs(CR)) return;
  ++next_;
  if (nextIs(LF)) ++next_;
}

void TextReader::readPastEnd() const {
  if (pastEnd_) pastEnd_();
  fatalError(InputPastEnd);
}

std::string TextReader::readWholeLine() {
  if (atEnd()) readPastEnd();
  std::string line;
  bool cut = false;
  const auto take = [&line, &cut](std::string_view text) {
    const std::size_t room = MaxTextLength - line.size();
    cut = cut || text.size() > room;
    line.append(text.substr(0, room));
  };
  const std::string_view data = data_;
  for (;;) {
    const auto end = std::find_if(data.begin() + static_cast<std::ptrdiff_t>(next_), data.end(),
                                  [](char c) { return c == CR || c == LF; });
    const std::size_t stop = static_cast<std::size_t>(end - data.begin());
    take(data.substr(next_, stop - next_));
    next_ = stop;
    if (!nextIs(LF)) break;
    // A bare LF stays in the line; LF followed by CR keeps both, and the line goes on.
    ++next_;
    if (nextIs(CR)) {
      ++next_;
      take("\n\r");
    } else {
      take("\n");
    }
  }
  const bool endedByData = atEnd();
  consumeLineEnd();
  // A cut line, or one the data end in, must not end in an LF: written out again, an LF
  // there would join the line end that follows it and the line would run on into the next.
  while ((cut || endedByData) && !line.empty() && line.back() == LF) line.pop_back();
  ++linesRead_;
  if (cut) {
    ++cutLines_;
    if (firstCutLine_ == 0) firstCutLine_ = linesRead_;
  }
  return line;
}

std::string TextReader::readItem() {
  skipBlanks();
  if (atEnd()) readPastEnd();
  return nextIs(Quote) ? readQuotedItem() : readPlainItem();
}

std::string TextReader::readQuotedItem() {
  ++next_;  // the opening quote
  std::string item;
  while (more() && peek() != Quote) {
    if (item.size() == MaxTextLength) return item;  // the rest stays for the next read
    item.push_back(peek());
    ++next_;
  }
  if (!more()) return item;
  ++next_;  // the closing quote
  skipBlanks();
  if (nextIs(Comma)) {
    ++next_;
  } else {
    consumeLineEnd();
  }
  return item;
}

std::string TextReader::readPlainItem() {
  std::string item;
  while (more()) {
    const char c = peek();
    if (c == Comma) {
      ++next_;
      break;
    }
    if (c == CR) {
      consumeLineEnd();
      break;
    }
    if (c == LF) {
      // An LF inside an item is dropped; so is a CR right after it.
      ++next_;
      if (nextIs(CR)) ++next_;
      continue;
    }
    if (c == Tab && item.empty()) {
      ++next_;
      continue;
    }
    if (item.size() == MaxTextLength) break;  // the rest stays for the next read
    item.push_back(c);
    ++next_;
  }
  while (!item.empty() && item.back() == Blank) item.pop_back();
  return item;
}

}  // namespace cardminder
