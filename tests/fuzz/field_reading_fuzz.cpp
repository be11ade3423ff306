// Fuzz target for the field readers: arbitrary bytes as a price range, a number of
// bedrooms, a garage, a size of land, an amount and a text of alternatives, each read as a
// card's field would be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/field_reading.h"
#include "support/fuzz_require.h"

namespace {

using cardminder::ReadRange;
using cardminder::testing::require;

void checkRange(const std::optional<ReadRange>& range) {
  if (!range) return;
  require(range->low >= 0, "range starts at 0 or above");
  require(range->low <= range->high, "range ends in order");
}

// Blanks around a field change nothing of what it reads as.
void checkPadded(std::optional<ReadRange> (*reader)(std::string_view), std::string_view field,
                 const std::optional<ReadRange>& read) {
  require(reader(" " + std::string(field) + "\t") == read, "blanks around");
}

// The field read by `reader`, checked: a range in order, the same with blanks around.
std::optional<ReadRange> checkedRead(std::optional<ReadRange> (*reader)(std::string_view), std::string_view field) {
  const std::optional<ReadRange> read = reader(field);
  checkRange(read);
  checkPadded(reader, field, read);
  return read;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A slash or comma left inside an alternative stands in a number: "1/2", "10,000".
bool separatorsInNumbers(std::string_view part) {
  for (std::size_t at = 0; at < part.size(); ++at) {
    if (part[at] != '/' && part[at] != ',') continue;
    if (at == 0 || at + 1 >= part.size() || !isDigit(part[at - 1]) || !isDigit(part[at + 1])) return false;
    if (part[at] == ',' && (at + 3 >= part.size() || !isDigit(part[at + 2]) || !isDigit(part[at + 3]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);

  const std::optional<ReadRange> price = checkedRead(cardminder::readPriceRange, field);
  checkedRead(cardminder::readBedrooms, field);
  checkedRead(cardminder::readGarage, field);
  const std::optional<ReadRange> land = checkedRead(cardminder::readLand, field);
  // One size is also a range of land around it.
  if (const std::optional<cardminder::LandSize> size = cardminder::readLandSize(field)) {
    require(land && land->approximate && land->holds(size->squareFeet), "a size is the land near it");
  }

  // One amount is also a price range around it.
  if (const std::optional<std::int64_t> amount = cardminder::readAmount(field)) {
    require(*amount >= 0, "amount not below 0");
    require(price && price->approximate && price->holds(*amount), "an amount is the price near it");
  }

  for (const std::string_view part : cardminder::textAlternatives(field)) {
    require(!part.empty(), "empty alternative");
    require(part.data() >= field.data() && part.data() + part.size() <= field.data() + field.size(),
            "part of the field");
    require(separatorsInNumbers(part), "no separator inside but in a number");
    require(part.front() != ' ' && part.back() != ' ', "no outer blanks");
  }
  return 0;
}
