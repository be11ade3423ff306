// Outside text folded to a card field's code page 437: what the code page has stays, each
// other character takes its nearest form, broken UTF-8 and stray controls cannot get into a
// card, and the text is cut at the field's length.
#include "exchange/fold_text.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/nearest_form.h"

namespace cardminder {
namespace {

TEST(FoldText, EachCharacterTakesItsNearestCodePage437Form) {
  struct Case {
    const char* what;
    std::string outside;  // UTF-8
    std::string card;     // the folded text, shown as UTF-8 glyphs
    bool folded;
  };
  const Case cases[] = {
      {"plain text", "Smith, John 02134", "Smith, John 02134", false},
      {"letters and signs code page 437 has", "Müller Ñandú ÇÅÉÖÜ ß £ ½ ± ╔═╗ ☺ ⌂",
       "Müller Ñandú ÇÅÉÖÜ ß £ ½ ± ╔═╗ ☺ ⌂", false},
      {"the non-breaking blank is code page 437's own", "a\u00A0b", "a\u00A0b", false},
      {"curly and prime quotes", "‘a’ ‚b‛ 5′ “c” „d‟ 6″", "'a' 'b' 5' \"c\" \"d\" 6\"", true},
      {"dashes and minus", "1–2—3‒4−5‐6―7", "1-2-3-4-5-6-7", true},
      {"ellipsis", "and so on…", "and so on...", true},
      {"blanks of other widths", "a\u2009b\u202Fc\u3000d\u2003e", "a b c d e", true},
      {"tab and other controls",
       "a\tb\x01"
       "c\x7F"
       "d\u0085e",
       "a b c d e", true},
      {"a mark the code page has on another letter is dropped", "Ł ł Ø đ Ħ ı Š ż ā Ÿ Á", "L l O d H i S z a Y A", true},
      {"the nearest mark the code page has", "ő ű Ő ě ǔ", "ö ü Ö ê û", true},
      {"Vietnamese: the first mark that has a near one, else the next", "ễ ấ ắ ở ặ", "ê â á o a", true},
      {"Greek with a mark to its bare letter where it is there", "ά έ", "α ε", true},
      {"what has no near form", "€ 中 😀 Ж", "? ? ? ?", true},
      {"each byte that is not UTF-8: a stray one, a cut sequence, an overlong form",
       "a\x80"
       "b\xE2\x82"
       "c\xC0\xAF",
       "a?b??c??", true},
      {"the glyphs of the codes a card file cannot carry", "◙♪→", "   ", true},
  };
  for (const Case& c : cases) {
    const FoldedText folded = foldToCardText(c.outside);
    EXPECT_EQ(cp437ToUtf8(folded.text), c.card) << c.what;
    EXPECT_EQ(folded.folded, c.folded) << c.what;
    EXPECT_FALSE(folded.cut) << c.what;
  }
}

TEST(FoldText, NoFoldedTextHoldsAByteACardFileCannotCarry) {
  std::string every;
  // In rising order no lead byte is followed by a continuation byte, so the 128 bytes above 127
  // are all broken and give one character apiece. The zero byte counts like the others, which
  // makes 256, and the three signs added below give three more.
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  every += "\u2192\u25D9\u266A";
  // The limit is above the 259 characters expected; the default of 255 would cut the text.
  const FoldedText folded = foldToCardText(every, 1000);
  EXPECT_TRUE(std::all_of(folded.text.begin(), folded.text.end(), cardFileCarries));
  EXPECT_EQ(folded.text.size(), 256u + 3);  // one character for each, broken bytes included
}

// A name typed at a prompt and the same name imported give the same card: the keyboard
// types each character the code page lacks as the import folds it, and refuses only what
// the import would make a question mark. (The glyphs of control codes are apart: typed,
// they are no control keys.)
TEST(FoldText, TypingFoldsEachCharacterAsTheImportDoes) {
  int compared = 0;
  for (char32_t c = 0xA0; c < 0x3100; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (const std::optional<std::uint8_t> code = cp437FromUnicode(c); code && *code < 0x80) continue;
    std::string utf8;
    appendUtf8(utf8, c);
    const std::optional<std::string> typed = typedCodes(c);
    EXPECT_EQ(typed.value_or("?"), foldToCardText(utf8).text) << "U+" << std::hex << static_cast<unsigned>(c);
    if (typed) ++compared;
  }
  EXPECT_GT(compared, 400) << "the letters with marks, the quotes, the dashes and the code page's own";
}

TEST(FoldText, LongTextIsCutAtTheLimitCountingCharacters) {
  struct Case {
    const char* what;
    std::string outside;
    std::size_t limit;
    std::size_t length;
    bool cut;
  };
  const std::string e255 = [] {
    std::string text;
    for (int i = 0; i < 255; ++i) text += "é";
    return text;
  }();
  // The limit applies to the folded text: e255 is 510 bytes of UTF-8 but 255 characters in code
  // page 437, and fits. The 253 letters and an ellipsis make 256, so one dot is lost.
  const Case cases[] = {
      {"255 two-byte letters fit", e255, 255, 255, false},
      {"one more is cut", e255 + "é", 255, 255, true},
      {"an ellipsis folds to three characters and counts as three", std::string(253, 'a') + "…", 255, 255, true},
      {"a smaller limit", "abcdef", 4, 4, true},
      {"exactly the limit", "abcd", 4, 4, false},
  };
  for (const Case& c : cases) {
    const FoldedText folded = foldToCardText(c.outside, c.limit);
    EXPECT_EQ(folded.text.size(), c.length) << c.what;
    EXPECT_EQ(folded.cut, c.cut) << c.what;
  }
  EXPECT_EQ(foldToCardText("abcdef", 4).text, "abcd");
  // Without a limit given, the cut falls at 255 characters and takes the end of the text, here the
  // "x".
  EXPECT_EQ(cp437ToUtf8(foldToCardText(e255 + "x").text), e255);
}

}  // namespace
}  // namespace cardminder
