// The printer channel: print lists on the printer by the same rules as on the screen, with
// the printer's own column, CR LF line ends and a line end of its own after 80 characters.
#pragma once

#include <span>
#include <string>

#include "console/print_items.h"
#include "platform/printer.h"

namespace cardminder {

class PrinterChannel final : private ItemOutput {
 public:
  explicit PrinterChannel(Printer& printer) : printer_(printer) {}

  // Writes the items; the bytes of one call reach the printer in one write.
  void line(std::span<const PrintItem> items, Ending ending);
  // The end of a print run (a piped printer command is closed). The column stays as it is.
  void endRun() { printer_.endRun(); }
  // The printer column: 0 at the start of a line, then the characters of code 32 and above
  // written on it.
  int column() const { return column_; }

 private:
  int nextColumn() const override { return column_ + 1; }
  void put(std::uint8_t ch) override;
  void lineEnd() override;

  Printer& printer_;
  std::string pending_;
  int column_ = 0;
};

}  // namespace cardminder
