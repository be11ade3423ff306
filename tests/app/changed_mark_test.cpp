// The changed mark that decides whether a Break keeps the cards: each operation on a loaded
// card file, then a Break, and whether a rescue is written and which cards it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_file.h"
#include "support/harness.h"
#include "support/menu_keys.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

using testing::Harness;

using testing::addCardKeys;
using testing::loadKeys;
using testing::saveKeys;

const std::string LoadCards = loadKeys('B', "CARDS");

TEST(ChangedMark, DecidesWhetherABreakKeepsTheCards) {
  const struct Case {
    const char* what;
    std::string keys;                  // typed once B:CARDS (ANN, BOB) is loaded, ending at the main menu
    std::vector<std::string> rescued;  // the NAMEs the rescue holds; none: no rescue
    std::string edited{};              // the ADDRESS of ANN the rescue holds, when an edit made one
  } cases[] = {
      {"nothing after the load", "", {}},
      {"a card added", addCardKeys("CY"), {"ANN", "BOB", "CY"}},
      {"an item edited", "{F2}1{Enter}ANN{Enter}{F3}2{Enter}9 Oak Rd{Enter}{F5}", {"ANN", "BOB"}, "9 Oak Rd"},
      {"a card deleted", "{F2}1{Enter}ANN{Enter}{F4}y{Enter}{Enter}0{Enter}", {"BOB"}},
      {"a card added, then a Load", addCardKeys("CY") + loadKeys('B', "CARDS", true), {}},
      {"a card added, then a Load declined", addCardKeys("CY") + "{F6}n{Enter}", {"ANN", "BOB", "CY"}},
      {"a card added, then a Save", addCardKeys("CY") + saveKeys('B', "NEW"), {}},
      {"a card added, then a Save that fails",
       addCardKeys("CY") + saveKeys('C', "NEW", "{Enter}"),
       {"ANN", "BOB", "CY"}},
      {"a card added, then a Load that fails",
       addCardKeys("CY") + loadKeys('B', "JUNK", true) + "{Enter}",
       {"ANN", "BOB", "CY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(LoadCards + c.keys + "{F2}{Ctrl-Break}");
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
