// The terminal keys as PC keys: the table of described keys, Alt codes, escape sequences
// and typed characters.
#include "platform/key_sequences.h"

#include <algorithm>
#include <utility>

#include "core/nearest_form.h"

namespace cardminder {
namespace {

// PC scan codes of keys the line editor has no name for (they only beep there).
constexpr std::uint8_t ScanShiftTab = 15;
constexpr std::uint8_t ScanF11 = 133;
constexpr std::uint8_t ScanF12 = 134;

constexpr Key scanKey(std::uint8_t code) { return Key::scanCode(code); }

// Shifted forms (kLFT, kHOM, ...) and the keypad's corners (ka1, kc3, ...) act as the
// plain keys; the Ctrl forms the line editor knows have sequences of their own.
constexpr std::array<TerminalKey, 44> Keys = {{
    {"kf1", Key::function(1), {}},
    {"kf2", Key::function(2), {}},
    {"kf3", Key::function(3), {}},
    {"kf4", Key::function(4), {}},
    {"kf5", Key::function(5), {}},
    {"kf6", Key::function(6), {}},
    {"kf7", Key::function(7), {}},
    {"kf8", Key::function(8), {}},
    {"kf9", Key::function(9), {}},
    {"kf10", Key::function(10), {}},
    {"kf11", scanKey(ScanF11), {}},
    {"kf12", scanKey(ScanF12), {}},
    {"kcuu1", scanKey(scan::Up), {}},
    {"kcud1", scanKey(scan::Down), {}},
    {"kcub1", scanKey(scan::Left), {}},
    {"kLFT", scanKey(scan::Left), {}},
    {"kcuf1", scanKey(scan::Right), {}},
    {"kRIT", scanKey(scan::Right), {}},
    {"khome", scanKey(scan::Home), {}},
    {"kHOM", scanKey(scan::Home), {}},
    {"ka1", scanKey(scan::Home), {}},
    {"kfnd", scanKey(scan::Home), {}},
    {"kend", scanKey(scan::End), {}},
    {"kEND", scanKey(scan::End), {}},
    {"kc1", scanKey(scan::End), {}},
    {"kslt", scanKey(scan::End), {}},
    {"kpp", scanKey(scan::PgUp), {}},
    {"kPRV", scanKey(scan::PgUp), {}},
    {"ka3", scanKey(scan::PgUp), {}},
    {"knp", scanKey(scan::PgDn), {}},
    {"kNXT", scanKey(scan::PgDn), {}},
    {"kc3", scanKey(scan::PgDn), {}},
    {"kich1", scanKey(scan::Ins), {}},
    {"kIC", scanKey(scan::Ins), {}},
    {"kdch1", scanKey(scan::Del), {}},
    {"kDC", scanKey(scan::Del), {}},
    {"kbs", Key::character(chr::Backspace), {}},
    {"kent", Key::character(chr::Enter), {}},
    {"kcbt", scanKey(ScanShiftTab), {}},
    {"kLFT5", scanKey(scan::CtrlLeft), {"\033[1;5D", "\033Od"}},
    {"kRIT5", scanKey(scan::CtrlRight), {"\033[1;5C", "\033Oc"}},
    {"kHOM5", scanKey(scan::CtrlHome), {"\033[1;5H", "\033[7^"}},
    {"kEND5", scanKey(scan::CtrlEnd), {"\033[1;5F", "\033[8^"}},
    {"kNXT5", scanKey(scan::CtrlPgDn), {"\033[6;5~", "\033[6^"}},
}};

constexpr bool isAsciiPrintable(char32_t c) { return c >= 32 && c < 127; }
// The bytes of a CSI or SS3 sequence: parameters and intermediates, then one final byte.
constexpr bool isSequenceBody(char32_t c) { return c >= 0x20 && c <= 0x3F; }
constexpr bool isSequenceFinal(char32_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::span<const TerminalKey> terminalKeys() { return Keys; }

Key altKey(char32_t typed) {
  if (typed >= '1' && typed <= '9') return Key::function(static_cast<int>(typed - '0'));
  if (typed == '0') return Key::function(10);
  // The PC keyboard's Alt codes are the scan codes of the letter keys, row by row.
  static constexpr std::string_view Letters = "qwertyuiop....asdfghjkl.....zxcvbnm";  // from scan 16
  const char32_t lower = typed >= 'A' && typed <= 'Z' ? typed - 'A' + 'a' : typed;
  if (lower >= 'a' && lower <= 'z') {
    return scanKey(static_cast<std::uint8_t>(16 + Letters.find(static_cast<char>(lower))));
  }
  if (typed == '-') return scanKey(130);
  if (typed == '=') return scanKey(131);
  return scanKey(NoScanCode);
}

std::vector<Key> typedKeys(char32_t typed) {
  if (typed == chr::CtrlC) return {Key::ctrlBreak()};
  if (typed == 127) return {Key::character(chr::Backspace)};
  if (typed < 127) return {Key::character(static_cast<std::uint8_t>(typed))};
  std::vector<Key> keys;
  if (const std::optional<std::string> codes = typedCodes(typed)) {
    for (const char code : *codes) keys.push_back(Key::character(static_cast<std::uint8_t>(code)));
  }
  return keys;
}

EscapeReader::Fed EscapeReader::feed(char32_t next) {
  const auto done = [this](Key key, Fed how) {
    key_ = key;
    state_ = State::Complete;
    return how;
  };
  const Key unknown = scanKey(NoScanCode);
  switch (state_) {
    case State::Escape:
      if (next == '[') {
        state_ = State::Csi;
        return Fed::More;
      }
      if (next == 'O') {
        state_ = State::Ss3;
        return Fed::More;
      }
      if (isAsciiPrintable(next)) return done(altKey(next), Fed::Done);
      return done(Key::character(chr::Esc), Fed::Returned);
    case State::Csi:
      if (next == '[') {
        state_ = State::LinuxFunction;
        return Fed::More;
      }
      [[fallthrough]];
    case State::CsiBody:
    case State::Ss3Body:
      if (isSequenceBody(next)) {
        if (state_ == State::Csi) state_ = State::CsiBody;
        return Fed::More;
      }
      if (isSequenceFinal(next)) return done(unknown, Fed::Done);
      return done(key(), Fed::Returned);
    case State::Ss3:
      if (isSequenceBody(next)) {
        state_ = State::Ss3Body;
        return Fed::More;
      }
      if (isSequenceFinal(next)) return done(unknown, Fed::Done);
      return done(key(), Fed::Returned);
    case State::LinuxFunction:
      if (isSequenceFinal(next)) return done(unknown, Fed::Done);
      return done(unknown, Fed::Returned);
    case State::Complete: break;
  }
  return Fed::Returned;
}

Key EscapeReader::key() const {
  switch (state_) {
    case State::Escape: return Key::character(chr::Esc);
    case State::Csi: return altKey('[');  // Esc [ and nothing after it: Alt with the bracket
    case State::Ss3: return altKey('O');
    case State::Complete: return key_;
    default: return scanKey(NoScanCode);  // a sequence cut short is still no typed text
  }
}

// The bytes at the front that belong together, looked at in place: a byte further on is
// found to belong only when a decoder asks for it, so reading a key costs its own length
// and not that of the run it stands in.
class KeyDecoder::Group {
 public:
  Group(const std::deque<Byte>& bytes, Clock::time_point now) : bytes_(bytes), now_(now) {}

  // Byte `i` of the group, or nothing when the group (as far as it has come) ends before it.
  std::optional<unsigned char> operator[](std::size_t i) {
    while (known_ <= i && known_ < bytes_.size() && bytes_[known_].joins) ++known_;
    if (i < known_) return bytes_[i].value;
    return std::nullopt;
  }
  // Once a byte past the group's end was asked for: whether more bytes may still join it,
  // as no read that does not join has come and the time for one to join has not passed.
  bool mayGrow() const { return known_ == bytes_.size() && now_ < joinBy(); }
  Clock::time_point joinBy() const { return bytes_[known_ - 1].at + SequenceGap; }

 private:
  const std::deque<Byte>& bytes_;
  Clock::time_point now_;
  std::size_t known_ = 1;  // the bytes known to belong, from the front
};

KeyDecoder::KeyDecoder(std::map<std::string, Key> sequences, bool utf8)
    : sequences_(std::move(sequences)), utf8_(utf8) {
  for (const auto& [sequence, key] : sequences_) longestSequence_ = std::max(longestSequence_, sequence.size());
}

bool KeyDecoder::arrived(std::string_view bytes, Clock::time_point at) {
  const std::size_t lastBreak = bytes.rfind(static_cast<char>(chr::CtrlC));
  if (lastBreak != std::string_view::npos) {
    bytes_.clear();
    typed_.clear();
    bytes.remove_prefix(lastBreak);
  }
  bool first = true;
  for (const char c : bytes) {
    const bool joins = !bytes_.empty() && (!first || at - bytes_.back().at <= SequenceGap);
    bytes_.push_back({static_cast<unsigned char>(c), at, joins});
    first = false;
  }
  return lastBreak != std::string_view::npos;
}

KeyDecoder::Next KeyDecoder::next(Clock::time_point now) {
  if (!typed_.empty()) {
    const Key key = typed_.front();
    typed_.pop_front();
    return {key, std::nullopt};
  }
  if (bytes_.empty()) return {};
  Group group(bytes_, now);
  const std::optional<Decoded> decoded = decode(group);
  if (!decoded) return {std::nullopt, group.joinBy()};
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(decoded->length));
  return {decoded->key, std::nullopt};
}

std::optional<KeyDecoder::Decoded> KeyDecoder::decode(Group& group) {
  const unsigned char first = *group[0];
  if (first == chr::Esc) return decodeEscape(group);
  if (first >= 0x80 && utf8_) return decodeUtf8(group);
  // One byte; without UTF-8 the byte's value is its character (ISO 8859-1).
  return typedAs(first, 1);
}

KeyDecoder::Decoded KeyDecoder::typedAs(char32_t typed, std::size_t length) {
  const std::vector<Key> keys = typedKeys(typed);
  if (keys.empty()) return Decoded{scanKey(NoScanCode), length};
  typed_.insert(typed_.end(), keys.begin() + 1, keys.end());
  return Decoded{keys.front(), length};
}

std::optional<KeyDecoder::Decoded> KeyDecoder::decodeEscape(Group& group) const {
  // The longest sequence of the terminal's keys the group starts with: no more of the
  // group than the longest of them is looked at. None while the group may still grow
  // into a longer one.
  std::string start;
  for (std::size_t i = 0; i < longestSequence_; ++i) {
    const std::optional<unsigned char> byte = group[i];
    if (!byte) break;
    start += static_cast<char>(*byte);
  }
  if (start.size() < longestSequence_ && group.mayGrow()) {
    const auto longer = sequences_.upper_bound(start);
    if (longer != sequences_.end() && longer->first.starts_with(start)) return std::nullopt;
  }
  for (std::size_t length = start.size(); length >= 2; --length) {
    const auto found = sequences_.find(start.substr(0, length));
    if (found != sequences_.end()) return Decoded{found->second, length};
  }
  // Otherwise Alt with a character, a sequence the terminal's description does not know
  // (one key without a character), or the Esc key alone.
  EscapeReader reader;
  for (std::size_t i = 1;; ++i) {
    const std::optional<unsigned char> next = group[i];
    if (!next) {
      if (group.mayGrow()) return std::nullopt;
      return Decoded{reader.key(), i};
    }
    switch (reader.feed(*next)) {
      case EscapeReader::Fed::More: continue;
      case EscapeReader::Fed::Done: return Decoded{reader.key(), i + 1};
      case EscapeReader::Fed::Returned: return Decoded{reader.key(), i};
    }
  }
}

std::optional<KeyDecoder::Decoded> KeyDecoder::decodeUtf8(Group& group) {
  const unsigned char first = *group[0];
  const Key refused = scanKey(NoScanCode);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;  // the smallest character of that length: a longer form is not UTF-8
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, code = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, code = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, code = first & 0x07, least = 0x10000;
  } else {
    return Decoded{refused, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::optional<unsigned char> next = group[i];
    if (!next) {
      if (group.mayGrow()) return std::nullopt;
      return Decoded{refused, i};
    }
    if ((*next & 0xC0) != 0x80) return Decoded{refused, i};
    code = code << 6 | (*next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Decoded{refused, length};
  // A character without a near form in the code page is a key without a character: an
  // entry beeps at it and stores nothing.
  return typedAs(code, length);
}

}  // namespace cardminder
