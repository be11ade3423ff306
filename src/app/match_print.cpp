// The print run of a match: a console on a terminal that shows nothing (the command has no
// screen) and the program's clock, so that the print-outs' own code sends every byte.
#include "app/match_print.h"

#include "console/console.h"
#include "core/program_end.h"
#include "platform/system_clock.h"
#include "screens/print_outs.h"

namespace cardminder {
namespace {

// No screen and no keys: a Break comes as SIGINT, which the printer's waits watch for.
class NoTerminal final : public Terminal {
 public:
  void present(const Screen&, CursorShape) override {}
  std::optional<Key> readKey(std::optional<std::chrono::milliseconds>) override { return std::nullopt; }
  void rest(std::chrono::milliseconds) override {}
  bool restWatchingForBreak(std::chrono::milliseconds) override { return false; }
  void beep() override {}
};

}  // namespace

void printProspects(PrintOut printOut, std::span<const ProspectCard> cards, Printer& printer) {
  NoTerminal terminal;
  SystemClock host;
  ProgramClock clock(host);
  Console console(terminal, clock, printer);
  try {
    if (printOut == PrintOut::Labels) {
      printMailingLabels(console, cards);
    } else {
      printCardSheets(console, cards);
    }
  } catch (const ProgramEnd& end) {
    // A fault closed the run itself; any other end leaves no printer command behind.
    if (!end.isHostFault()) console.abandonPrintRun();
    throw;
  }
}

std::string printedCount(PrintOut printOut, std::size_t count) {
  const PrintUnits units = printOut == PrintOut::Labels ? LabelUnits : CardSheetUnits;
  return std::to_string(count) + " " + (count == 1 ? units.one : units.many) + " printed";
}

}  // namespace cardminder
