// The printer channel's line ends and its 80-column rule.
#include "console/printer_channel.h"

#include "core/glyphs.h"

namespace cardminder {
namespace {

constexpr int PrinterWidth = 80;

}  // namespace

void PrinterChannel::line(std::span<const PrintItem> items, Ending ending) {
  pending_.clear();
  writeItems(*this, items, ending);
  if (!pending_.empty()) printer_.write(pending_);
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
