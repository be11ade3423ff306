// Fuzzes the terminal key decoder with arbitrary bytes in arbitrary reads: every run of
// bytes is read to its end without waiting on a key that cannot grow, a key is never
// waited for once its time has passed, and how bytes that came at one moment were cut
// into reads does not change the keys they are.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_sequences.h"
#include "support/fuzz_require.h"

namespace {

using cardminder::Key;
using cardminder::KeyDecoder;
using cardminder::testing::require;
using namespace std::chrono_literals;

std::map<std::string, Key> terminalSequences() {
  return {{"\033OP", Key::function(1)},
          {"\033[15~", Key::function(5)},
          {"\033OA", Key::scanCode(cardminder::scan::Up)},
          {"\033[1;5D", Key::scanCode(cardminder::scan::CtrlLeft)},
          {"\033[3~", Key::scanCode(cardminder::scan::Del)},
          {"\033[[A", Key::scanCode(0)}};
}

// Every key the decoder gives at `now`; stops at a key still on its way, which must be
// waited for only until a time still to come.
void takeKeys(KeyDecoder& decoder, KeyDecoder::Clock::time_point now, std::size_t limit, std::vector<Key>& keys) {
  for (;;) {
    const KeyDecoder::Next next = decoder.next(now);
    if (!next.key) {
      require(!next.waitUntil || *next.waitUntil > now, "waits for a key whose time has passed");
      require(next.waitUntil.has_value() != decoder.empty(), "waits with nothing to wait on, or stops with bytes left");
      return;
    }
    keys.push_back(*next.key);
    require(keys.size() <= limit, "more keys than the bytes can be");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  // The reads: a length byte (its low five bits, plus one), a gap byte (its time after the
  // read before, in milliseconds), then the read's bytes.
  struct Read {
    std::string bytes;
    std::chrono::milliseconds gap;
  };
  std::vector<Read> reads;
  std::string all;
  for (std::size_t i = 1; i + 1 < size;) {
    const std::size_t length = (data[i] & 0x1F) + 1u;
    const std::chrono::milliseconds gap{data[i + 1] % 64};
    i += 2;
    const std::string bytes(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
    i += bytes.size();
    reads.push_back({bytes, gap});
    all += bytes;
  }
  const std::size_t limit = 3 * all.size();  // an ellipsis is three keys
  const KeyDecoder::Clock::time_point start{};

  // As it comes: keys taken between the reads, and all of them once nothing more comes.
  {
    KeyDecoder decoder(terminalSequences(), utf8);
    KeyDecoder::Clock::time_point at = start;
    std::vector<Key> keys;
    for (const Read& read : reads) {
      at += read.gap;
      decoder.arrived(read.bytes, at);
      takeKeys(decoder, at, limit, keys);
    }
    takeKeys(decoder, at + 1s, limit, keys);
    require(decoder.empty(), "bytes left once nothing more can join them");
  }

  // At one moment, as one read or as many: the same keys.
  KeyDecoder whole(terminalSequences(), utf8);
  KeyDecoder pieces(terminalSequences(), utf8);
  whole.arrived(all, start);
  for (const Read& read : reads) pieces.arrived(read.bytes, start);
  std::vector<Key> wholeKeys;
  std::vector<Key> pieceKeys;
  takeKeys(whole, start + 1s, limit, wholeKeys);
  takeKeys(pieces, start + 1s, limit, pieceKeys);
  require(wholeKeys == pieceKeys, "the keys depend on how one moment's bytes were cut into reads");
  return 0;
}
