// The line editor: the keys of an entry, the echo of the buffer on the screen, and the
// scroll that a long entry near the bottom of the screen causes.
#include "console/line_entry.h"

#include <algorithm>

#include "console/console.h"
#include "core/card_file.h"
#include "core/glyphs.h"
#include "core/program_end.h"
#include "core/text_length.h"

namespace cardminder {

class LineEntry {
 public:
  LineEntry(Console& console, EntryBytes bytes)
      : console_(console),
        screen_(console.screen()),
        bytes_(bytes),
        startRow_(screen_.row()),
        startColumn_(screen_.column()) {}

  std::string run() {
    for (;;) {
      placeCursor(cursor_);
      const CursorShape shape = insert_ ? CursorShape::HalfBlock : CursorShape::Underline;
      std::optional<Key> key = console_.keyboard().nextKey(Keyboard::Wait::ForKey, shape);
      if (!key) continue;
      if (key->isBreak()) throw ProgramEnd{EndKind::Break, {}, {}, 0};
      if (key->isChar() && key->code == chr::Enter) break;
      if (key->isChar()) {
        onCharacter(key->code);
      } else {
        onScanCode(key->code);
      }
    }
    // The line end goes from the row the cursor stands on, even when it was moved back
    // into an entry that runs on below: what follows may then write over the entry's
    // tail, which is only its echo (the whole entry has been taken).
    insert_ = false;
    screen_.lineEnd();
    return buffer_;
  }

 private:
  struct Place {
    int virtualRow;  // the row the cell would have without the scrolls the entry caused
    int column;
    int scrollsNeeded;
  };

  void onCharacter(std::uint8_t c) {
    switch (c) {
      case chr::CtrlC: throw ProgramEnd{EndKind::Break, {}, {}, 0};
      case chr::Backspace:
        if (cursor_ > 0) erase(--cursor_, 1);
        return;
      case chr::Tab: typeTab(); return;
      case chr::Esc:
        insert_ = false;
        erase(0, buffer_.size());
        cursor_ = 0;
        return;
      // Typed as control characters, these act as editing keys, and these beep as the keys
      // without a use in an entry do.
      case control::ctrl('E'): onScanCode(scan::CtrlEnd); return;
      case control::ctrl('N'): onScanCode(scan::End); return;
      case control::ctrl('R'): onScanCode(scan::Ins); return;
      case control::ctrl('\\'): onScanCode(scan::Right); return;
      case control::ctrl(']'): onScanCode(scan::Left); return;
      case control::ctrl('B'):
      case control::ctrl('F'):
      case control::ctrl('J'):
      case control::ctrl('K'):
      case control::ctrl('L'):
      case control::ctrl('^'):
      case control::ctrl('_'): console_.beep(); return;
      default:
        // A field keeps only what its card file can carry: a Ctrl-Z would end the file's
        // data there at the next Save or delete, and a zero byte would be dropped.
        if (bytes_ == EntryBytes::CardField && !cardFileCarries(static_cast<char>(c))) {
          console_.beep();
          return;
        }
        type(std::string(1, static_cast<char>(c)));
    }
  }

  void onScanCode(std::uint8_t code) {
    switch (code) {
      case scan::Left:
        insert_ = false;
        if (cursor_ > 0) --cursor_;
        return;
      case scan::Right:
        insert_ = false;
        if (cursor_ < buffer_.size()) ++cursor_;
        return;
      case scan::End:
        insert_ = false;
        cursor_ = buffer_.size();
        return;
      case scan::CtrlEnd:
        insert_ = false;
        erase(cursor_, buffer_.size() - cursor_);
        return;
      case scan::Del:
        if (cursor_ < buffer_.size()) erase(cursor_, 1);
        return;
      case scan::Ins: insert_ = !insert_; return;
      case scan::CtrlPgDn: type(std::string(1, static_cast<char>(control::ctrl('A')))); return;
      default: console_.beep();
    }
  }

  void typeTab() {
    const int column = place(cursor_).column;
    const std::size_t blanks = static_cast<std::size_t>(8 - (column - 1) % 8);
    type(std::string(blanks, ' '));
  }

  // Writes `text` at the cursor, over the buffer or inserted into it; beeps instead when
  // the entry would grow past its limit.
  void type(const std::string& text) {
    const std::size_t overwritten = insert_ ? 0 : std::min(text.size(), buffer_.size() - cursor_);
    if (buffer_.size() + text.size() - overwritten > MaxTextLength) {
      console_.beep();
      return;
    }
    buffer_.replace(cursor_, overwritten, text);
    // The echo of a bell is its sound.
    if (text.find(static_cast<char>(control::Bell)) != std::string::npos) console_.beep();
    const std::size_t from = cursor_;
    cursor_ += text.size();
    redrawFrom(from, 0);
  }

  void erase(std::size_t from, std::size_t count) {
    if (count == 0) return;
    buffer_.erase(from, count);
    redrawFrom(from, count);
  }

  // Draws the buffer from index `from` to its end, then blanks the `cleared` cells after it
  // that the entry no longer covers.
  void redrawFrom(std::size_t from, std::size_t cleared) {
    const std::size_t end = buffer_.size() + cleared;
    for (std::size_t i = from; i < end; ++i) {
      const std::uint8_t ch = i < buffer_.size() ? static_cast<std::uint8_t>(buffer_[i]) : ' ';
      drawAt(i, ch);
    }
  }

  void drawAt(std::size_t index, std::uint8_t ch) {
    const Place p = place(index);
    scrollFor(p);
    const int row = rowOf(p);
    // A bell shows nothing; its place in the entry stays blank.
    if (row >= 1) screen_.at(row, p.column) = Cell{ch == control::Bell ? std::uint8_t{' '} : ch, screen_.attr()};
  }

  void placeCursor(std::size_t index) {
    const Place p = place(index);
    scrollFor(p);
    screen_.setCursor(std::max(1, rowOf(p)), p.column);
  }

  Place place(std::size_t index) const {
    const int i = static_cast<int>(index);
    if (startRow_ == ScreenRows) {
      // Row 25 never scrolls: the entry runs to its end, then goes on from (24,1), each
      // further row scrolling rows 1 to 24 once.
      const int firstRow = ScreenColumns + 1 - startColumn_;
      if (i < firstRow) return {ScreenRows, startColumn_ + i, 0};
      const int j = i - firstRow;
      const int virtualRow = ScreenRows + j / ScreenColumns;
      return {virtualRow, j % ScreenColumns + 1, virtualRow - ScrollBottom};
    }
    const int linear = startColumn_ - 1 + i;
    const int virtualRow = startRow_ + linear / ScreenColumns;
    return {virtualRow, linear % ScreenColumns + 1, std::max(0, virtualRow - ScrollBottom)};
  }

  int rowOf(const Place& p) const {
    return p.scrollsNeeded == 0 && p.virtualRow == ScreenRows ? ScreenRows : p.virtualRow - scrolls_;
  }

  void scrollFor(const Place& p) {
    while (scrolls_ < p.scrollsNeeded) {
      screen_.scrollUp();
      ++scrolls_;
    }
  }

  Console& console_;
  Screen& screen_;
  EntryBytes bytes_;
  int startRow_;
  int startColumn_;
  int scrolls_ = 0;
  std::string buffer_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

std::string editLine(Console& console, EntryBytes bytes) { return LineEntry(console, bytes).run(); }

}  // namespace cardminder
