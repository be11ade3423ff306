// The changed mark that decides whether a Break keeps the cards: each operation on a loaded
// card file, then a Break, and whether a rescue is written and which cards it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_file.h"
#include "support/harness.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

// One card through F1: the NAME, fifteen empty fields, then an empty NAME that ends entry.
std::string addCard(const std::string& name) {
  std::string keys = "{F1}" + name + "{Enter}";
  for (int field = 2; field <= FieldCount; ++field) keys += "{Enter}";
  return keys + "{Enter}";
}

constexpr const char* LoadCards = "{F6}B{Enter}CARDS{Enter}";


TEST(ChangedMark, DecidesWhetherABreakKeepsTheCards) {
  const struct Case {
    const char* what;
    std::string keys;  // typed once B:CARDS (ANN, BOB) is loaded, ending at the main menu
    std::vector<std::string> rescued;  // the NAMEs the rescue holds; none: no rescue
    std::string edited{};              // the ADDRESS of ANN the rescue holds, when an edit made one
  } cases[] = {
      {"nothing after the load", "", {}},
      {"a card added", addCard("CY"), {"ANN", "BOB", "CY"}},
      {"an item edited", "{F2}1{Enter}ANN{Enter}{F3}2{Enter}9 Oak Rd{Enter}{F5}", {"ANN", "BOB"}, "9 Oak Rd"},
      {"a card deleted", "{F2}1{Enter}ANN{Enter}{F4}y{Enter}{Enter}0{Enter}", {"BOB"}},
      {"a card added, then a Load", addCard("CY") + LoadCards, {}},
      {"a card added, then a Save", addCard("CY") + "{F7}B{Enter}NEW{Enter}", {}},
      {"a card added, then a Save that fails", addCard("CY") + "{F7}C{Enter}NEW{Enter}{Enter}", {"ANN", "BOB", "CY"}},
      {"a card added, then a Load that fails", addCard("CY") + "{F6}B{Enter}JUNK{Enter}{Enter}", {"ANN", "BOB", "CY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(std::string(LoadCards) + c.keys + "{F2}{Ctrl-Break}");
    h.drives.put('B', "index.key", padded("CARDS\r\nJUNK\r\n"));
    h.drives.put('B', "CARDS.REC", cardFileBytes(storeOf({cardNamed("ANN"), cardNamed("BOB")})));
    h.drives.put('B', "JUNK.REC", "SMITH\r\n12 Elm St\r\n");  // cut inside a card
    h.drives.writeProtect('C');
    const std::optional<ProgramEnd> end = h.run(Step::MainMenuKeys1);
    ASSERT_TRUE(end);
    ASSERT_EQ(end->kind, EndKind::Break) << end->message;
    EXPECT_EQ(h.finish(*end), 130);

    const std::optional<std::string> rescue = h.drives.contents('A', "RESCUE01.REC");
    ASSERT_EQ(rescue.has_value(), !c.rescued.empty()) << h.errText;
    if (!rescue) continue;
    EXPECT_EQ(cardNamesIn(*rescue), c.rescued);
    if (!c.edited.empty()) {
      CardStore store;
      initialiseStore(store);
      readCardFileBytes(store, *rescue);
      EXPECT_EQ(store.card(0)[CardField::Address], c.edited);
    }
  }
}

}  // namespace
}  // namespace cardminder
