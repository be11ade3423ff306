// Looking for a text in card files without copying them: the search letter case aside
// against smallLetters and find, and the cards a card file's view finds against the cards
// Load reads, where the look at the whole data first could make them differ.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "support/fatal_message.h"

namespace cardminder {
namespace {

using namespace std::string_literals;

constexpr std::size_t None = std::string_view::npos;

TEST(LetterCaseAsideSearch, FindsWhatSmallLettersAndFindFind) {
  const struct {
    std::string codes;
    std::string text;
    std::size_t from;
    std::size_t at;
  } cases[] = {
      {"Prospect07 Miller", "prospect07", 0, 0},
      {"xxPROSPECT07", "Prospect07", 0, 2},
      {"pPpProspect07", "PROSPECT07", 0, 3},        // false starts under both spellings of the first letter
      {"Springfield prospect", "prospect", 0, 12},  // a start that fails, then one that holds
      {"a prospec", "prospect", 0, None},           // the text would run past the end
      {"JOS\x90 GARCIA", "jos\x82", 0, 0},          // \x90 is É, \x82 é
      {"near jos\x82", "JOS\x90", 0, 5},
      {"JOSE", "jos\x82", 0, None},  // an accent is not its plain letter
      {"\x80"
       "a",
       "\x87", 0, 0},                     // Ç is ç
      {"an \x90tude", "\x82TUDE", 0, 3},  // a text that starts with é finds É
      {"rated \xE4", "\xE5", 0, 6},       // Σ is σ
      {"abcabc", "ABC", 1, 3},
      {"abc", "c", 2, 2},
      {"abc", "c", 3, None},
      {"abc", "", 2, 2},  // the empty text stands everywhere
      {"abc", "", 3, 3},
      {"abc", "", 4, None},
      {"", "a", 0, None},
      {"x\r\ny", "x\r\ny", 0, 0},  // line ends are codes like any other here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes + " / " + c.text);
    const std::string small = smallLetters(c.codes);
    const std::size_t reference = c.from <= small.size() ? small.find(smallLetters(c.text), c.from) : None;
    EXPECT_EQ(reference, c.at);
    EXPECT_EQ(LetterCaseAsideSearch(c.text).in(c.codes, c.from), c.at);
    EXPECT_EQ(LetterCaseAsideSearch(c.text).heldBy(c.codes),
              c.codes.size() >= c.text.size() && smallLetters(c.codes).find(smallLetters(c.text)) != None);
  }
}

ProspectCard card(const std::string& name, const std::map<CardField, std::string>& fields = {}) {
  ProspectCard made;
  made.name() = name;
  for (const auto& [field, text] : fields) made[field] = text;
  return made;
}

std::string fileOf(const std::vector<ProspectCard>& cards) {
  CardStore store;
  initialiseStore(store);
  store.assign(cards);
  return cardFileBytes(store);
}

// The records of `cards` byte for byte, however many, and the end marker after them.
std::string recordsOf(const std::vector<ProspectCard>& cards) {
  std::string bytes;
  for (const ProspectCard& each : cards) {
    for (const std::string& field : each.fields) bytes += field + "\r\n";
  }
  return bytes + "ZZZ\r\n";
}

// The same file with LF line ends and no CR, as a Unix tool writes it.
std::string withLineFeeds(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::string lines;
  for (const char c : bytes) {
    if (c != '\r') lines.push_back(c);
  }
  return lines;
}

// The NAMEs of the cards found: by the view, and by Load's cards compared one field at a
// time with smallLetters and find.
std::vector<std::string> foundByView(const std::string& bytes, const std::string& text, int field) {
  std::vector<std::string> names;
  const CardFileView view(bytes);
  view.eachCardHolding(LetterCaseAsideSearch(text), field,
                       [&names](const CardView& found) { names.emplace_back(found.name()); });
  return names;
}

std::vector<std::string> foundByLoad(const std::string& bytes, const std::string& text, int field) {
  CardStore store;
  initialiseStore(store);
  readCardFileBytes(store, bytes);
  std::vector<std::string> names;
  for (const ProspectCard& each : storedCards(store)) {
    for (int f = 1; f <= FieldCount; ++f) {
      if ((field == 0 || field == f) &&
          smallLetters(each[static_cast<CardField>(f)]).find(smallLetters(text)) != None) {
        names.push_back(each.name());
        break;
      }
    }
  }
  return names;
}

TEST(CardFileViewSearch, FindsTheCardsLoadReadsHoldingTheText) {
  const std::vector<ProspectCard> plain = {card("Jos\x82 M\x81ller", {{CardField::BusPhone, "555-0101"}}),
                                           card("JOS\x90 GARCIA", {{CardField::City, "Salem"}}),
                                           card("ab", {{CardField::Address, "cd"}, {CardField::Comments, "xy"}})};
  std::vector<ProspectCard> withLineFeedField = plain;
  withLineFeedField.push_back(card("zw", {{CardField::Comments, "one\ntwo"}}));
  const std::string leads = fileOf(withLineFeedField);
  const std::string lineFeeds = withLineFeeds(fileOf(plain));
  const std::string longLine = std::string(250, 'L') + "needle";  // cut to 255: "needl" stays
  const std::string cut =
      fileOf({card("Long", {{CardField::Comments, longLine}}), card("Short", {{CardField::City, "needle"}})});
  const std::string two =
      fileOf({card("card0", {{CardField::City, "town"}}), card("card1", {{CardField::City, "town"}})});
  std::vector<ProspectCard> many;
  for (int i = 0; i < 61; ++i)
    many.push_back(card("card" + std::to_string(i), {{CardField::City, i == 60 ? "last" : "town"}}));
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
    int field;
    std::vector<std::string> names;
  } cases[] = {
      {"é finds é and É", leads, "jos\x82", 0, {"Jos\x82 M\x81ller", "JOS\x90 GARCIA"}},
      {"É finds é and É", leads, "JOS\x90", 0, {"Jos\x82 M\x81ller", "JOS\x90 GARCIA"}},
      {"an accent is not its plain letter", leads, "jose", 0, {}},
      {"one field only", leads, "SALEM", 3, {"JOS\x90 GARCIA"}},
      {"not in the field named", leads, "salem", 2, {}},
      {"a text across two fields", leads, "b\r\nc", 0, {}},
      {"a text across two cards", leads, "y\r\nzw", 0, {}},
      {"an LF inside a field", leads, "e\nt", 0, {"zw"}},
      {"the empty text", leads, "", 0, {"Jos\x82 M\x81ller", "JOS\x90 GARCIA", "ab", "zw"}},
      {"the end marker is no card", leads, "zzz", 0, {}},
      {"LF file: é and É", lineFeeds, "jos\x82", 0, {"Jos\x82 M\x81ller", "JOS\x90 GARCIA"}},
      {"LF file: a text across two fields", lineFeeds, "b\nc", 0, {}},
      {"LF file: one field only", lineFeeds, "salem", 3, {"JOS\x90 GARCIA"}},
      {"zero bytes are dropped inside a field", recordsOf({card("Sa\0lem"s)}), "salem", 0, {"Salem"}},
      {"a field is cut to 255", cut, "needle", 0, {"Short"}},
      {"the first 255 of a long field", cut, "lneedl", 16, {"Long"}},
      {"a file cut after a whole card", two.substr(0, two.find("card1")), "town", 0, {"card0"}},
      {"a 61st card is not read", recordsOf(many), "last", 0, {}},
      {"the 60th card is", recordsOf(many), "card59", 1, {"card59"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(foundByView(c.bytes, c.text, c.field), c.names);
    EXPECT_EQ(foundByLoad(c.bytes, c.text, c.field), c.names);
  }
}

TEST(CardFileViewSearch, AFileCutInsideACardFailsAsLoadFails) {
  const std::string whole = recordsOf({card("A")});
  for (const std::string& bytes : {"CUT\r\nline 2\r\n"s, whole.substr(0, whole.find("ZZZ")) + "B\r\nx\r\n"}) {
    CardStore store;
    initialiseStore(store);
    EXPECT_EQ(fatalMessage([&] { readCardFileBytes(store, bytes); }), "Input past end");
    EXPECT_EQ(fatalMessage([&] { CardFileView view(bytes); }), "Input past end");
  }
}

}  // namespace
}  // namespace cardminder
