// Echoed text in messages: control bytes and broken UTF-8 become visible escapes, long
// text is cut with "...", and printable text (UTF-8 included) is left as it is.
#include <gtest/gtest.h>

#include <string>

#include "exchange/visible_text.h"

#include <vector>

namespace cardminder {
namespace {

// Each row gives a text, a width and the exact result. The width counts characters as shown, so an
// escape such as \x1b takes four of them and an accented letter one.
TEST(VisibleText, EscapesWhatATerminalWouldActOnAndCutsLongText) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
    std::string shown;
  };
  // A literal is split after \x9b because the hex escape would otherwise take the following 2 as
  // another digit. The row with the zero byte passes its length, 9, since the text would end at
  // that byte. At width 10 the three dots leave room for seven characters: after abcdef the four
  // of an escape no longer fit, so the result is nine wide.
  const Case cases[] = {
      {"plain text stays", "Name, Comments", 60, "Name, Comments"},
      {"a title sequence and a screen clear", "\x1b]0;owned\x07\x1b[2J", 60, "\\x1b]0;owned\\x07\\x1b[2J"},
      {"line breaks, tab, zero byte and DEL", std::string("a\r\nb\tc\0d\x7f", 9), 60, "a\\x0d\\x0ab\\x09c\\x00d\\x7f"},
      {"UTF-8 letters stay", "Zo\xc3\xab M\xc3\xbcller \xe2\x82\xac", 60, "Zo\xc3\xab M\xc3\xbcller \xe2\x82\xac"},
      {"a C1 control (CSI) in UTF-8",
       "x\xc2\x9b"
       "2J",
       60, "x\\xc2\\x9b2J"},
      {"a lone CSI byte",
       "x\x9b"
       "2J",
       60, "x\\x9b2J"},
      {"a sequence cut short", "ab\xe2\x82", 60, "ab\\xe2\\x82"},
      {"an overlong slash", "\xc0\xaf", 60, "\\xc0\\xaf"},
      {"a backslash stays", "C:\\DATA", 60, "C:\\DATA"},
      {"exactly the width is not cut", "abcdefghij", 10, "abcdefghij"},
      {"one more is cut to the width", "abcdefghijk", 10, "abcdefg..."},
      {"an escape is never cut in two", "abcdef\x1bxyz", 10, "abcdef..."},
      {"characters count, not bytes", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9..."},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleText(c.text, c.width), c.shown) << c.what;
}

TEST(VisibleText, TenMegabytesOfHeaderBecomeOneShortLine) {
  const std::string huge(10 * 1024 * 1024, '\x1b');
  const std::string shown = visibleText(huge, EchoedNameWidth);
  // The size in bytes can stand for the width here, as escapes and dots are plain ASCII.
  EXPECT_LE(shown.size(), EchoedNameWidth);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

// A list of names from outside: each escaped and cut, and only the first few named.
TEST(VisibleText, AListShowsAFewNamesAndCountsTheRest) {
  const auto numbered = [](std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= count; ++i) names.push_back("N" + std::to_string(i));
    return names;
  };
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string shown;
  };
  // The rows spell out N1 to N8, so they hold only while EchoedListLength is 8; 300000 names then
  // leave 299992 to count. Names are cut one by one, so ORG still follows the long one.
  const Case cases[] = {
      {"none", {}, ""},
      {"one", {"EMAIL"}, "EMAIL"},
      {"as many as are shown", numbered(EchoedListLength), "N1, N2, N3, N4, N5, N6, N7, N8"},
      {"one more", numbered(EchoedListLength + 1), "N1, N2, N3, N4, N5, N6, N7, N8 and 1 more"},
      {"three hundred thousand", numbered(300000), "N1, N2, N3, N4, N5, N6, N7, N8 and 299992 more"},
      {"a screen clear in a name", {"X-A\x1b[2J", "ORG"}, "X-A\\x1b[2J, ORG"},
      {"a long name", {std::string(500, 'x'), "ORG"}, std::string(EchoedNameWidth - 3, 'x') + "..., ORG"},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleList(c.names), c.shown) << c.what;
  // However long and many the names, the line stays short.
  const std::vector<std::string> huge(1000, std::string(100000, '\x1b'));
  // Each name may take its full width plus two for the comma and space; the 20 covers the ending,
  // here " and 992 more" with 13 characters.
  EXPECT_LE(visibleList(huge).size(), EchoedListLength * (EchoedNameWidth + 2) + 20);
}

}  // namespace
}  // namespace cardminder
