// Writing and reading text files by the rules the card files and catalogs rest on.
#include "core/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// The first CR from `from` on, or `end` when there is none. Lines are short (a dozen
// bytes), too short for memchr to pay: the bytes are looked at eight at a time, a byte
// being a CR where the word with CR taken away from each byte has a zero byte.
const char* nextCarriageReturn(const char* from, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t Highs = Ones << 7;
    while (end - from >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, from, sizeof word);
      const std::uint64_t others = word ^ (Ones * static_cast<std::uint8_t>(CR));
      // The lowest high bit set marks the first zero byte exactly.
      const std::uint64_t zeros = (others - Ones) & ~others & Highs;
      if (zeros != 0) return from + std::countr_zero(zeros) / 8;
      from += 8;
    }
  }
  while (from != end && *from != CR) ++from;
  return from;
}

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

TextReader::TextReader(std::string_view fileBytes, PastEnd pastEnd)
    : data_(fileBytes.substr(0, fileBytes.find(EndOfFileMark))), pastEnd_(std::move(pastEnd)) {
  if (data_.find('\0') == std::string_view::npos) return;
  withoutZeros_.assign(data_);
  std::erase(withoutZeros_, '\0');
  data_ = withoutZeros_;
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

std::string_view TextReader::lookAtWholeLine() {
  if (atEnd()) readPastEnd();
  // The line runs to the first CR that does not follow an LF inside it: a bare LF stays in
  // the line, and so does LF CR, after which the line goes on.
  const char* const data = data_.data();
  const char* const end = data + data_.size();
  const char* const start = data + next_;
  const char* stop = start;
  for (;;) {
    stop = nextCarriageReturn(stop, end);
    if (stop == end || stop == start || stop[-1] != LF) break;
    ++stop;
  }
  const auto length = static_cast<std::size_t>(stop - start);
  const bool cut = length > MaxTextLength;
  std::string_view line(start, std::min(length, MaxTextLength));
  const bool endedByData = stop == end;
  // The line end: the CR, and an LF right after it.
  if (!endedByData && ++stop != end && *stop == LF) ++stop;
  next_ = static_cast<std::size_t>(stop - data);
  // A cut line, or one the data end in, must not end in an LF: written out again, an LF
  // there would join the line end that follows it and the line would run on into the next.
  while ((cut || endedByData) && !line.empty() && line.back() == LF) line.remove_suffix(1);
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
