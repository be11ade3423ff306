// Fuzz target for the card-file reader: any bytes either load to a store that ends with
// its end marker (and writes back to a file that loads the same cards) or end the program
// with "Input past end", leaving the store as it was; and a search through the bytes in
// place finds the cards Load read that hold the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/program_end.h"
#include "support/fuzz_require.h"

namespace {

using namespace cardminder;

using cardminder::testing::require;

void checkLoadedStore(const CardStore& store) {
  require(store.recordCount() >= 0 && store.recordCount() <= LastSlot);
  require(store.card(store.recordCount()).isEndMarker());
  for (int i = 0; i < store.recordCount(); ++i) {
    require(!store.card(i).isEndMarker());
    for (const std::string& field : store.card(i).fields) {
      require(field.size() <= MaxTextLength);
      require(field.find_first_of(std::string_view("\0\x1a", 2)) == std::string::npos);
    }
  }
}

// Writing the store and reading it back gives its named cards, in order, gaps closed.
void checkRoundTrip(const CardStore& store) {
  const std::string file = cardFileBytes(store);
  require(file.size() % 128 == 0);
  CardStore again;
  initialiseStore(again);
  readCardFileBytes(again, file);
  checkLoadedStore(again);
  int named = 0;
  for (int i = 0; i < store.recordCount(); ++i) {
    if (store.card(i).name().empty()) continue;
    require(again.card(named) == store.card(i));
    ++named;
  }
  require(again.recordCount() == named);
}

// Some bytes of the file itself, so that the text is found now and then, in one field or
// any (by the file's length): the view's search gives the cards whose fields, made small,
// hold the text made small.
void checkSearch(std::string_view bytes, const CardStore& store) {
  const std::string text(bytes.substr(bytes.size() / 2, 1 + bytes.size() % 4));
  const int field = static_cast<int>(bytes.size() % (FieldCount + 1));
  std::vector<ProspectCard> byView;
  const CardFileView view{std::string(bytes)};
  view.eachCardHolding(LetterCaseAsideSearch(text), field,
                       [&byView](const CardView& card) { byView.push_back(card.card()); });
  std::vector<ProspectCard> byLoad;
  for (int i = 0; i < store.recordCount(); ++i) {
    for (int f = 1; f <= FieldCount; ++f) {
      if ((field == 0 || field == f) &&
          smallLetters(store.card(i)[static_cast<CardField>(f)]).find(smallLetters(text)) != std::string::npos) {
        byLoad.push_back(store.card(i));
        break;
      }
    }
  }
  require(byView == byLoad);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CardStore store;
  initialiseStore(store);
  store.card(3)[CardField::City] = "held before";
  const CardStore before = store;
  try {
    readCardFileBytes(store, bytes);
  } catch (const ProgramEnd& end) {
    require(end.message == "Input past end");
    require(store.recordCount() == before.recordCount() && store.card(0) == before.card(0) &&
            store.card(3) == before.card(3));
    return 0;
  }
  checkLoadedStore(store);
  checkRoundTrip(store);
  checkSearch(bytes, store);
  return 0;
}
