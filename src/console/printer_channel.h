// The printer channel: print lists on the printer by the same rules as on the screen, with
// the printer's own column, CR LF line ends and a line end of its own after 80 characters.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "console/print_items.h"
#include "core/host/printer.h"

namespace cardminder {

class PrinterChannel final : private ItemOutput {
 public:
  explicit PrinterChannel(Printer& printer) : printer_(printer) {}
  ~PrinterChannel() { printer_.setWaitWatch({}); }
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // Writes the items; the bytes of one call reach the printer in one write, or, while
  // lines are held, wait for sendHeld().
  void line(std::span<const PrintItem> items, Ending ending);
  // From here the lines wait, so that a whole card sheet or label goes out in one write.
  void hold() { holding_ = true; }
  // The held lines in one write; lines go out as they come again.
  void sendHeld();
  // Forgets the held lines unsent (a block that did not end as it should).
  void dropHeld();
  // The end of a print run (a piped printer command is closed). The column stays as it is.
  // To a printer command, the line end after the run's last form feed is not sent: a
  // print system would put it on a sheet of its own.
  void endRun();
  // The program ends: the open run is given up, a printer command ended.
  void abandonRun();
  bool feedsACommand() const { return printer_.feedsACommand(); }
  // What every wait on the printer calls between its slices (see Printer::setWaitWatch).
  void watchWaits(std::function<void()> watch) { printer_.setWaitWatch(std::move(watch)); }
  // The printer column: 0 at the start of a line, then the characters of code 32 and above
  // written on it.
  int column() const { return column_; }

 private:
  int nextColumn() const override { return column_ + 1; }
  void put(std::uint8_t ch) override;
  void lineEnd() override;

  Printer& printer_;
  std::string pending_;
  bool holding_ = false;
  bool lineEndHeldBack_ = false;  // the line end of a form-feed line, not yet sent to a command
  int column_ = 0;
};

}  // namespace cardminder
