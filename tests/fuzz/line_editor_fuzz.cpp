// Fuzzes the line editor and the prompted entries with arbitrary keys at arbitrary screen
// positions: nothing typed may write outside the screen, grow an entry past 255 characters,
// or end the program other than by Break or by running out of keys; and whatever a card's
// field entry accepts must come back unchanged from a card file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "console/console.h"
#include "console/line_entry.h"
#include "core/card_file.h"
#include "core/clock.h"
#include "core/host/printer.h"
#include "core/program_end.h"
#include "core/text_length.h"
#include "platform/scripted_terminal.h"
#include "support/fuzz_require.h"
#include "support/null_printer.h"

namespace {

// Keys the editor treats specially, so that the fuzzer meets them often.
constexpr std::uint8_t SpecialScans[] = {
    cardminder::scan::Left,     cardminder::scan::Right,    cardminder::scan::End, cardminder::scan::Del,
    cardminder::scan::Ins,      cardminder::scan::Home,     cardminder::scan::Up,  cardminder::scan::CtrlEnd,
    cardminder::scan::CtrlPgDn, cardminder::scan::CtrlLeft, cardminder::scan::F1,  cardminder::scan::F10,
};

using cardminder::testing::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardminder;
  if (size < 3) return 0;
  const int row = 1 + data[0] % ScreenRows;
  const int column = 1 + data[1] % ScreenColumns;
  const int entryKind = data[2] % 4;

  std::vector<ScriptEvent> events;
  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xFF && i + 1 < size) {
      events.push_back({ScriptEvent::Kind::Key, Key::scanCode(SpecialScans[data[++i] % std::size(SpecialScans)]), 0});
    } else if (b == 0xFE) {
      events.push_back({ScriptEvent::Kind::Key, Key::ctrlBreak(), 0});
    } else {
      events.push_back({ScriptEvent::Kind::Key, Key::character(b), 0});
    }
  }

  FixedClock host(0);
  ProgramClock clock(host);
  std::ostringstream out;
  ScriptedTerminal terminal(std::move(events), out, nullptr);
  cardminder::testing::NullPrinter printer;
  Console console(terminal, clock, printer);
  console.setSoftKey(1, " 1\r");
  console.moveTo(row, column);
  try {
    for (;;) {
      std::string result;
      switch (entryKind) {
        case 0: result = console.readLine("Name"); break;
        case 1: result = console.readText("Name"); break;
        case 2: result = console.readFieldLine("Name"); break;
        default: console.readNumber("Count"); break;
      }
      require(result.size() <= MaxTextLength);
      if (entryKind == 2) {
        CardStore store;
        initialiseStore(store);
        store.card(0).fields.fill(result);
        if (result.empty() || result == EndMarker) store.card(0).name() = "x";  // a card whatever was typed
        store.endAt(1);
        CardStore back;
        readCardFileBytes(back, cardFileBytes(store));
        require(back.recordCount() == 1 && back.card(0) == store.card(0));
      }
      const Screen& screen = console.screen();
      require(screen.row() >= 1 && screen.row() <= ScrollBottom && screen.column() == 1);
    }
  } catch (const ProgramEnd& end) {
    require(end.kind == EndKind::KeysExhausted || end.kind == EndKind::Break);
  }
  const Screen& screen = console.screen();
  require(screen.row() >= 1 && screen.row() <= ScreenRows && screen.column() >= 1 && screen.column() <= ScreenColumns);
  return 0;
}
