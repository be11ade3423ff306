// The printer channel's line ends and its 80-column rule.
#include "console/printer_channel.h"

#include <string_view>
#include <utility>

#include "core/glyphs.h"

namespace cardminder {
namespace {

constexpr int PrinterWidth = 80;
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view FormFeedLine = "\f\r\n";

}  // namespace

void PrinterChannel::line(std::span<const PrintItem> items, Ending ending) {
  writeItems(*this, items, ending);
  if (!holding_) sendHeld();
}

void PrinterChannel::sendHeld() {
  holding_ = false;
  if (pending_.empty()) return;
  // Taken out first: a printer fault must not leave these bytes to go out again later.
  std::string bytes = std::move(pending_);
  pending_.clear();
  if (std::exchange(lineEndHeldBack_, false)) bytes.insert(0, LineEnd);
  // A print system starts a new sheet for a line end after a form feed: the one that ends
  // a form-feed line waits until more comes, and the end of the run drops it.
  if (printer_.feedsACommand() && bytes.ends_with(FormFeedLine)) {
    bytes.resize(bytes.size() - LineEnd.size());
    lineEndHeldBack_ = true;
  }
  printer_.write(bytes);
}

void PrinterChannel::endRun() {
  sendHeld();
  lineEndHeldBack_ = false;
  printer_.endRun();
}

void PrinterChannel::abandonRun() {
  pending_.clear();
  holding_ = false;
  lineEndHeldBack_ = false;
  printer_.abandonRun();
}

void PrinterChannel::dropHeld() {
  holding_ = false;
  pending_.clear();
}

void PrinterChannel::put(std::uint8_t ch) {
  pending_ += static_cast<char>(ch);
  // Control characters (a form feed among them) go out as they are and take no column.
  if (ch >= ' ' && ++column_ == PrinterWidth) lineEnd();
}

void PrinterChannel::lineEnd() {
  pending_ += static_cast<char>(control::CarriageReturn);
  pending_ += static_cast<char>(control::LineFeed);
  column_ = 0;
}

}  // namespace cardminder
