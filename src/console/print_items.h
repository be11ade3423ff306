// Print lists and the rules they are written by: texts and numbers, joined or in 14-column
// print zones, with or without a line end. The screen and the printer channel share them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cardminder {

// One item of a print list: a text or a number, followed by the join (nothing) or the
// zone separator (on to the next 14-column print zone).
struct PrintItem {
  std::string text;
  bool isNumber = false;
  float number = 0;
  bool zoneAfter = false;

  PrintItem(std::string_view t) : text(t) {}          // NOLINT: texts convert implicitly
  PrintItem(const char* t) : text(t) {}               // NOLINT
  PrintItem(const std::string& t) : text(t) {}        // NOLINT
  PrintItem(std::string&& t) : text(std::move(t)) {}  // NOLINT
  static PrintItem num(float value) {
    PrintItem item{""};
    item.isNumber = true;
    item.number = value;
    return item;
  }
  PrintItem zone() && {
    zoneAfter = true;
    return std::move(*this);
  }
};

enum class Ending { LineEnd, Stay };

// Where a print list goes: a line of 80 columns with a current column.
class ItemOutput {
 public:
  // The column (1 to 80) the next character lands in.
  virtual int nextColumn() const = 0;
  virtual void put(std::uint8_t ch) = 0;
  virtual void lineEnd() = 0;

 protected:
  ~ItemOutput() = default;
};

// Writes the items: a text that does not fit the rest of the line starts a new line first
// (unless the line is still empty), a number is printed with its sign position and a
// trailing blank, a zone separator moves to the next zone or ends the line from column 57.
void writeItems(ItemOutput& out, std::span<const PrintItem> items, Ending ending);

}  // namespace cardminder
