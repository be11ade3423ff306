// Fuzz target for the number reader and printer: arbitrary bytes as a typed line, as a
// menu answer and (their first four bytes) as a float to print.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "support/fuzz_require.h"

namespace {

using cardminder::NumberStatus;

constexpr float Largest = 0x1.fffffep+126f;
constexpr float LargestReadBack = 1.701411e38f;  // prints below the limit

using cardminder::testing::require;

// The shape every printed number has: sign position, digits, one blank; never longer than
// "-1.234567E+38 ".
void checkShape(const std::string& text) {
  require(text.size() >= 3 && text.size() <= 14, "printed length");
  require(text.front() == '-' || text.front() == ' ', "sign position");
  require(text.back() == ' ', "trailing blank");
  const std::string_view body(text.data() + 1, text.size() - 2);
  require(body.find(' ') == std::string_view::npos, "blank inside the digits");
  require(body.front() != '0' || body == "0", "leading zero");
}

// A printed value reads back to the same float within 7 significant digits.
void checkReadBack(float value) {
  if (!std::isfinite(value) || std::fabs(value) > LargestReadBack) return;
  const std::string text = cardminder::numberText(value);
  const cardminder::TypedNumber again = cardminder::parseTypedNumber(text);
  require(again.status == NumberStatus::Ok, "printed number refused");
  require(std::fabs(again.value - value) <= std::fabs(value) * 6e-7f, "printed number reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const cardminder::TypedNumber read = cardminder::parseTypedNumber(line);
  const float leading = cardminder::leadingNumberValue(line);
  require(std::isfinite(leading) && std::fabs(leading) <= Largest, "leading value in range");
  if (read.status == NumberStatus::Ok) {
    require(std::isfinite(read.value) && std::fabs(read.value) <= Largest, "value in range");
    require(read.value != 0 || !std::signbit(read.value), "negative zero");
    require(leading == read.value, "leading value of an accepted line");
    // No number can take an x into it, so the same line with an x after it is refused
    // and still leads with the same value; blanks around it change nothing.
    const std::string followed = std::string(line) + "x";
    require(cardminder::parseTypedNumber(followed).status == NumberStatus::Refused, "trailing letter refused");
    require(cardminder::leadingNumberValue(followed) == read.value, "leading value before a letter");
    const cardminder::TypedNumber padded = cardminder::parseTypedNumber(" " + std::string(line) + " ");
    require(padded.status == NumberStatus::Ok && padded.value == read.value, "blanks around");
    checkShape(cardminder::numberText(read.value));
    checkReadBack(read.value);
  } else if (read.status == NumberStatus::Overflow) {
    require(std::fabs(leading) == Largest, "leading value of an overflowing line");
  }

  if (size >= sizeof(float)) {
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    checkShape(cardminder::numberText(value));
    checkReadBack(value);
  }
  return 0;
}
