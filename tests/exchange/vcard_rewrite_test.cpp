// A phone's vCard rewritten for a changed card: the lines of the fields that changed are
// written anew, every other line stays byte for byte, and the result reads as the card.
#include "exchange/vcard_rewrite.h"

#include <gtest/gtest.h>

#include "core/cp437.h"
#include "exchange/card_exchange.h"
#include "exchange/vcard.h"
#include "exchange/vcard_reader.h"

namespace cardminder {
namespace {

using F = CardField;

// As an iPhone writes a contact: groups, a photo folded over lines, a label, a country.
const std::string Iphone =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\nN:Major;Mary;;;\r\nFN:Mary Major\r\n"
    "EMAIL;type=INTERNET;type=HOME;type=pref:mary@example.com\r\n"
    "item1.TEL;type=pref:+1 555 0101\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\nTEL;type=HOME;type=VOICE:555-0102\r\n"
    "item2.ADR;type=HOME;type=pref:;;12 Elm St;Salem;MA;01970;United States\r\n"
    "NOTE:She\xE2\x80\x99s keen on the garden \xE2\x80\x94 call after 5\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEx\r\n"
    " 8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA\r\n"
    "UID:2C0E5A1B-77F3-4B8E-9C55-1A2B3C4D5E6F\r\nREV:2026-12-20T10:00:00Z\r\nEND:VCARD\r\n";

VcardContact contactOf(const std::string& bytes) {
  VcardContacts read = contactsFromVcards(bytes);
  EXPECT_FALSE(read.refusal);
  EXPECT_EQ(read.contacts.size(), 1u);
  return read.contacts.front();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(VcardRewrite, ChangedFieldsRewriteTheirLinesAndEveryOtherLineStays) {
  const VcardContact phone = contactOf(Iphone);
  ASSERT_FALSE(phone.unreadable);
  EXPECT_EQ(phone.card[F::Comments], "She's keen on the garden - call after 5");  // the card's folded copy
  const struct {
    const char* what;
    F field;
    std::string text;                    // code page 437
    std::vector<std::string> goneLines;  // of the phone's, the ones that may change
  } cases[] = {
      {"the city: the ADR's other parts, its group and its country stay",
       F::City,
       "Lynn",
       {"item2.ADR;type=HOME;type=pref:;;12 Elm St;Salem;MA;01970;United States"}},
      {"the home phone: its own TEL only", F::HomePhone, "555-7777", {"TEL;type=HOME;type=VOICE:555-0102"}},
      {"the name: FN and N", F::Name, "Mary Minor", {"N:Major;Mary;;;", "FN:Mary Major"}},
      {"the comments: the phone's own note",
       F::Comments,
       "call at 9",
       {"NOTE:She\xE2\x80\x99s keen on the garden \xE2\x80\x94 call after 5"}},
      {"the price range: a labelled line above the phone's own note",
       F::PriceRange,
       "300k",
       {"NOTE:She\xE2\x80\x99s keen on the garden \xE2\x80\x94 call after 5"}},
      {"an emptied business phone: its TEL goes, the label stays",
       F::BusPhone,
       "",
       {"item1.TEL;type=pref:+1 555 0101"}},
  };
  for (const auto& c : cases) {
    ProspectCard card = phone.card;
    card[c.field] = c.text;
    const std::string rewritten = rewrittenVcard(phone, card);
    const VcardContact again = contactOf(rewritten);
    EXPECT_EQ(again.card, card) << c.what << "\n" << rewritten;
    const std::vector<std::string> now = linesOf(rewritten);
    for (const std::string& line : linesOf(Iphone)) {
      const bool mayGo = std::find(c.goneLines.begin(), c.goneLines.end(), line) != c.goneLines.end();
      const bool kept = std::find(now.begin(), now.end(), line) != now.end();
      EXPECT_TRUE(kept || mayGo) << c.what << ": lost " << line << "\n" << rewritten;
      EXPECT_TRUE(!kept || !mayGo) << c.what << ": still " << line;
    }
  }
  // The price range goes into the note above the phone's own text, which keeps its accents
  // and dash.
  ProspectCard priced = phone.card;
  priced[F::PriceRange] = "300k";
  std::string unfolded = rewrittenVcard(phone, priced);
  for (std::size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;) unfolded.erase(at, 3);
  EXPECT_NE(
      unfolded.find("\r\nNOTE:Price range: 300k\\nShe\xE2\x80\x99s keen on the garden \xE2\x80\x94 call after 5\r\n"),
      std::string::npos)
      << unfolded;
  // Nothing changed: the bytes as the phone wrote them.
  EXPECT_EQ(rewrittenVcard(phone, phone.card), Iphone);
}

// A vCard that says two texts of a field, rewritten for its own card, says one: the one
// the card took, in the NOTE and in the X- property, and no later property of the same
// name comes up in place of one removed.
TEST(VcardRewrite, AFieldSaidTwiceIsWrittenOnce) {
  const std::string begin = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\n";
  ProspectCard agreed;
  agreed[F::Name] = "Kim";
  agreed[F::Bedrooms] = "3";
  agreed[F::Style] = "ranch";
  const struct {
    const char* what;
    std::string vcard;
    std::vector<std::string> lines;  // what the rewrite must hold of the prospect fields
  } cases[] = {
      {"a labelled line edited: the X- property follows",
       begin + "NOTE:Price range: 290K\\nComments: x\r\nX-PRICE-RANGE:250K\r\nX-COMMENTS:x\r\nEND:VCARD\r\n",
       {"NOTE:Price range: 290K\\nComments: x", "X-PRICE-RANGE:290K", "X-COMMENTS:x"}},
      {"a line removed from the note: the field's X- properties go, the second one too",
       begin + "NOTE:Comments: x\r\nX-BEDROOMS:3\r\nX-BEDROOMS:4\r\nX-COMMENTS:x\r\nEND:VCARD\r\n",
       {"NOTE:Comments: x", "X-COMMENTS:x"}},
      {"the note's Style line and the Bedrooms property removed: the note is left empty, not removed, so a "
       "second NOTE stays passed over",
       begin + "NOTE:Bedrooms: 3\r\nNOTE:Style: modern\r\nX-STYLE:ranch\r\nEND:VCARD\r\n",
       {"NOTE:", "NOTE:Style: modern"}},
  };
  for (const auto& c : cases) {
    const VcardContacts read = contactsFromVcards(c.vcard, agreed);
    ASSERT_EQ(read.contacts.size(), 1u) << c.what;
    const VcardContact& phone = read.contacts.front();
    EXPECT_TRUE(phone.holdsTwoValues()) << c.what;
    const std::string rewritten = rewrittenVcard(phone, phone.card);
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(rewritten)) {
      if (line.starts_with("NOTE") || line.starts_with("X-")) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.what << "\n" << rewritten;
    const VcardContact again = contactOf(rewritten);
    EXPECT_EQ(again.card, phone.card) << c.what;
    EXPECT_FALSE(again.holdsTwoValues()) << c.what;
  }
}

// N in the form address books sort by: "Last, First" as the agent types it, else the last
// word the family name; a phone's own N stays as the phone wrote it while the NAME does.
TEST(VcardName, NIsTheFamilyNameThenTheGivenNames) {
  const struct {
    std::string name;  // code page 437
    std::string n;
  } exported[] = {
      {"Fox, Linda", "N:Fox;Linda;;;"},
      {"  Fox ,  Linda Marie ", "N:Fox;Linda Marie;;;"},
      {"Fox, Linda; agent", "N:Fox;Linda\\; agent;;;"},
      {"Linda Fox", "N:Fox;Linda;;;"},
      {"Jos\x82 Maria M\x81ller", "N:M\xC3\xBCller;Jos\xC3\xA9 Maria;;;"},
      {"Cher", "N:Cher;;;;"},
  };
  for (const auto& c : exported) {
    ProspectCard card;
    card[F::Name] = c.name;
    const std::string vcard = vcardOf(cardInUtf8(card));
    EXPECT_NE(vcard.find("\r\n" + c.n + "\r\n"), std::string::npos) << c.name << "\n" << vcard;
    EXPECT_EQ(contactOf(vcard).card, card) << c.name;
  }

  const struct {
    const char* what;
    std::string vcard;
    std::string name;  // the card's NAME after the desk's edit
    std::string n;     // the N line after the rewrite
  } phones[] = {
      {"the phone's N with its middle name and title, the NAME kept",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Fox;Linda;Marie;Dr.;\r\nFN:Dr. Linda Fox\r\nEND:VCARD\r\n", "Dr. Linda Fox",
       "N:Fox;Linda;Marie;Dr.;"},
      {"a 2.1 phone's N without FN, the NAME kept", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Fox;Linda;;;\r\nEND:VCARD\r\n",
       "Linda Fox", "N:Fox;Linda;;;"},
      {"the NAME changed at the desk to Last, First",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Fox;Linda;Marie;Dr.;\r\nFN:Dr. Linda Fox\r\nEND:VCARD\r\n", "Fox, Linda",
       "N:Fox;Linda;;;"},
  };
  for (const auto& c : phones) {
    const VcardContact phone = contactOf(c.vcard);
    ProspectCard card = phone.card;
    card[F::Name] = c.name;
    card[F::City] = "Salem";
    const std::string rewritten = rewrittenVcard(phone, card);
    EXPECT_NE(rewritten.find("\r\n" + c.n + "\r\n"), std::string::npos) << c.what << "\n" << rewritten;
    EXPECT_EQ(contactOf(rewritten).card, card) << c.what;
  }
}

// An Android phone's 2.1 vCard in quoted-printable: a changed field is written as plain
// text under its own head without the encoding; fields added get properties of their own.
// (A note of several lines in 2.1 is written quoted-printable, as 2.1 has no \n escape.)
TEST(VcardRewrite, AddedAndEncodedFieldsReadBackAsTheCard) {
  const std::string android =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96z;Ay=C5=9Fe;;;\r\n"
      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ay=C5=9Fe =C3=96z\r\nTEL;CELL:+90 555 0400\r\nEND:VCARD\r\n";
  const VcardContact phone = contactOf(android);
  ASSERT_FALSE(phone.unreadable);
  ProspectCard card = phone.card;
  card[F::Name] =
      "Ayse \x99zt\x81"
      "rk";  // Öztürk: a desk edit of a name the phone wrote with ş
  card[F::City] = "Izmir";
  card[F::Bedrooms] = "3";
  card[F::BusPhone] = "555-0500";
  const std::string rewritten = rewrittenVcard(phone, card);
  EXPECT_EQ(contactOf(rewritten).card, card) << rewritten;
  EXPECT_NE(rewritten.find("TEL;CELL:+90 555 0400\r\n"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("\r\nFN:Ayse \xC3\x96zt\xC3\xBCrk\r\n"), std::string::npos) << rewritten;
  // 2.1 has no \n: the note's lines go quoted-printable.
  EXPECT_NE(rewritten.find("\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Bedrooms: 3\r\n"), std::string::npos)
      << rewritten;
}

// The head of a changed property loses only the words of the old encoding: a quoted
// parameter value keeps its semicolons, and what looks like an encoding inside it stays.
TEST(VcardRewrite, AChangedHeadKeepsItsQuotedParametersWhole) {
  const VcardContact phone = contactOf(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Mary Major\r\n"
      "ADR;LABEL=\"Elm St;ENCODING=b;CHARSET=x\";HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;12 Elm "
      "St;Salem;MA;01970;\r\n"
      "END:VCARD\r\n");
  ASSERT_FALSE(phone.unreadable) << *phone.unreadable;
  ProspectCard card = phone.card;
  card[F::City] = "Lynn";
  const std::string rewritten = rewrittenVcard(phone, card);
  EXPECT_NE(rewritten.find("\r\nADR;LABEL=\"Elm St;ENCODING=b;CHARSET=x\";HOME:;;12 Elm St;Lynn;MA;01970;\r\n"),
            std::string::npos)
      << rewritten;
  EXPECT_EQ(contactOf(rewritten).card, card) << rewritten;
}

// A head of bytes that are no UTF-8 longer than a line: the folding still ends.
TEST(VcardRewrite, AHeadOfStrayBytesIsFoldedWhereItStands) {
  const std::string group(80, '\x8A');
  const VcardContact phone =
      contactOf("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n" + group + ".ADR:;;x;y;;;\r\nEND:VCARD\r\n");
  ProspectCard card = phone.card;
  card[F::City] = "Lynn";
  EXPECT_EQ(contactOf(rewrittenVcard(phone, card)).card, card);
}

// A head that begins with a blank (here the group of N, after an empty line whose folds it
// came from) or holds control bytes cannot start a line again: the changed property is
// written under its plain name, and the vCard reads back as the card.
TEST(VcardRewrite, AHeadThatCannotStartALineIsWrittenUnderThePlainName) {
  for (const std::string& head :
       {std::string("\n\t\t.\n\tN:\x7f\x05:\n\t:\x7f\x05\x7fTEL"), std::string("FN:A\r\nx\x01.N:B;C")}) {
    const VcardContact phone = contactOf("BEGIN:VCARD\r\n" + head + "\r\nEND:VCARD\r\n");
    ProspectCard card = phone.card;
    card[F::Name] = "Mary Major";
    card[F::City] = "Lynn";
    const VcardContacts again = contactsFromVcards(rewrittenVcard(phone, card));
    ASSERT_FALSE(again.refusal) << *again.refusal;
    ASSERT_EQ(again.contacts.size(), 1u);
    EXPECT_EQ(again.contacts.front().card, card);
  }
}

}  // namespace
}  // namespace cardminder
