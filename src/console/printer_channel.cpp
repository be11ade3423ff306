// The printer channel's line ends and its 80-column rule.
#include "console/printer_channel.h"

#include "core/glyphs.h"

namespace cardminder {
namespace {

constexpr int PrinterWidth = 80;

}  // namespace

void PrinterChannel::line(std::span<const PrintItem> items, Ending ending) {
  writeItems(*this, items, ending);
  if (!holding_) sendHeld();
}

void PrinterChannel::sendHeld() {
  holding_ = false;
  if (pending_.empty()) return;
  // Taken out first: a printer fault must not leave these bytes to go out again later.
  const std::string bytes = std::move(pending_);
  pending_.clear();
  printer_.write(bytes);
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
