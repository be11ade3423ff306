// Fuzz target for the field readers: arbitrary bytes as a price range, a number of
// bedrooms, an amount and a text of alternatives, each read as a card's field would be.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);

  const std::optional<ReadRange> price = cardminder::readPriceRange(field);
  checkRange(price);
  checkPadded(cardminder::readPriceRange, field, price);
  const std::optional<ReadRange> bedrooms = cardminder::readBedrooms(field);
  checkRange(bedrooms);
  checkPadded(cardminder::readBedrooms, field, bedrooms);

  // One amount is also a price range around it.
  if (const std::optional<std::int64_t> amount = cardminder::readAmount(field)) {
    require(*amount >= 0, "amount not below 0");
    require(price && price->approximate && price->holds(*amount), "an amount is the price near it");
  }

  for (const std::string_view part : cardminder::textAlternatives(field)) {
    require(!part.empty(), "empty alternative");
    require(part.data() >= field.data() && part.data() + part.size() <= field.data() + field.size(), "part of the field");
    require(part.find('/') == std::string_view::npos && part.find(',') == std::string_view::npos, "no separator inside");
    require(part.front() != ' ' && part.back() != ' ', "no outer blanks");
  }
  return 0;
}
