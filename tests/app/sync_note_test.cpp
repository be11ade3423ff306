// The phone's note through rounds of sync: lines the phone adds to a contact's note, at its
// end and at its top, reach the card's comments; a labelled line edited in the note or its
// X- property edited elsewhere is the change, and the vCard is left saying one text; a desk
// edit of the comments keeps the phone's lines, also once a phone has written the contact
// anew without its X- properties; rounds with nothing new change no byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "app/command_drives.h"
#include "app/commands/sync.h"
#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "platform/host_drives.h"
#include "platform/host_vcard_folder.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using F = CardField;

// An iPhone's own contact, made on the phone before the first sync: no X- property, its
// note its own text.
const std::string PhonesOwn =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
    "TEL;type=CELL;type=VOICE;type=pref:555-0100\r\nNOTE:Prefers email\r\n"
    "UID:5D1C7A2E-0B7E-4C21-9E55-3F2A1B4C5D6E\r\nEND:VCARD\r\n";

// Undoes vCard folding, where a long line is continued by CRLF and one space: each such group of
// three characters is cut out, so "NOTE:ab\r\n cd" becomes "NOTE:abcd". A CRLF before any other
// character is a real line end and stays.
std::string unfolded(std::string text) {
  for (std::size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 3);
  return text;
}

// The lines of a vCard that carry the prospect fields: its NOTE and the X- properties.
std::vector<std::string> prospectLines(const std::string& vcard) {
  std::vector<std::string> lines;
  // Unfolding comes first, so a long NOTE is compared as one string wherever its writer broke it.
  const std::string text = unfolded(vcard);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    // The line is taken without its CRLF, and `start` then steps two past it, so the text must end
    // in CRLF, as a vCard does.
    const std::string line = text.substr(start, end - start);
    if ((line.starts_with("NOTE") || line.starts_with("X-")) && !line.starts_with("X-CARDMINDER"))
      lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// Keeps one card file and one vCard folder through a whole test. The desk starts with Kim Park and
// the folder with Ann Lee, so the first sync has a card to carry each way. The edit helpers change
// one side on disk, sync() brings the two together, and cardOf() and fileOf() read the results
// back from disk.
class SyncNoteTest : public ::testing::Test {
 public:  // the rounds' edits take the fixture
  SyncNoteTest() : data(top / "data"), vdir(top / "vdir"), drives(data, {}) {
    drives.prepare();
    ProspectCard kim;
    kim[F::Name] = "Kim Park";
    kim[F::PriceRange] = "250-300K";
    kim[F::Comments] = "likes gardens";
    // The card file is written and then listed in its drive's index, under the name sync() asks
    // for.
    writeCardFile(drives, storeOf({kim}), "B:LEADS.REC");
    appendCatalog(drives, "B:index.key", "LEADS");
    fs::create_directories(vdir);
    TempFolder::write(vdir / "5D1C7A2E.vcf", PhonesOwn);
  }

  // Runs the command in this process and returns what it prints to standard output. A failing
  // status is reported with the error text but does not stop the test, so the caller's own
  // comparisons still run.
  std::string sync() {
    std::ostringstream out, err;
    HostVcardFolder vcards(vdir, &drives);
    PreparedOnFirstLock started(drives, nullptr);  // each sync a start of its own
    const int status = runSync({"B:LEADS", vdir.string(), Prefer::Card}, started, vcards, out, err);
    EXPECT_EQ(status, 0) << err.str();
    return out.str();
  }

  // Finds a contact by its FN, so no test needs to know how a vCard file is named. The CRLF on
  // both sides makes the whole line match: "Ann Lee" does not find "Ann Leeson". The first match
  // in directory order is returned, so names must be unique in the folder.
  fs::path fileOf(std::string_view fullName) const {
    for (const auto& entry : fs::directory_iterator(vdir)) {
      if (unfolded(TempFolder::contents(entry.path())).find("\r\nFN:" + std::string(fullName) + "\r\n") !=
          std::string::npos) {
        return entry.path();
      }
    }
    ADD_FAILURE() << "no vCard of " << fullName;
    return {};
  }

  // The phone's edit: the vCard's text, unfolded as some phones write it, with one text
  // put in place of another.
  void phoneEdits(std::string_view fullName, const std::string& from, const std::string& to) const {
    const fs::path file = fileOf(fullName);
    std::string text = unfolded(TempFolder::contents(file));
    // Only the first occurrence is replaced, so `from` must be exact enough to pick its line.
    // "Price range: 250-300K" hits the note, because the property is spelled
    // "X-PRICE-RANGE:250-300K".
    const std::size_t at = text.find(from);
    // A failed assertion leaves only this helper, with the file unwritten; the test itself goes
    // on.
    ASSERT_NE(at, std::string::npos) << from << " not in\n" << text;
    text.replace(at, from.size(), to);
    TempFolder::write(file, text);
  }

  // A phone that keeps no X- property writes the contact anew, in its own 3.0.
  void phoneWritesAnew(std::string_view fullName) const {
    const fs::path file = fileOf(fullName);
    const std::string text = unfolded(TempFolder::contents(file));
    std::string anew;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start) + 2;
      const std::string line = text.substr(start, end - start);
      start = end;
      // This drops the X-CARDMINDER lines too, which prospectLines() leaves out of its lists.
      if (line.starts_with("X-")) continue;
      // Each line is copied with its CRLF, so apart from the version line and the added PRODID the
      // remaining text is unchanged.
      anew += line == "VERSION:4.0\r\n" ? "VERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\n" : line;
    }
    TempFolder::write(file, anew);
  }

  // Rewrites the whole card file with new comments on each card of that name. A name that matches
  // nothing raises no failure: the same cards are written back.
  void deskEdits(std::string_view name, const std::string& comments) {
    std::vector<ProspectCard> cards = cardsOnDrive(drives, "B:LEADS.REC");
    for (ProspectCard& card : cards) {
      if (card.name() == name) card[F::Comments] = comments;
    }
    writeCardFile(drives, storeOf(cards), "B:LEADS.REC");
  }

  ProspectCard cardOf(std::string_view name) {
    for (const ProspectCard& card : cardsOnDrive(drives, "B:LEADS.REC")) {
      if (card.name() == name) return card;
    }
    ADD_FAILURE() << "no card " << name;
    return {};
  }

  // Members are built in this order and destroyed in reverse. `top` must come first because both
  // paths are made from it, and `drives` is gone before the folder it works in.
  TempFolder top;
  fs::path data;
  fs::path vdir;
  HostDrives drives;
};

// The rounds build on one another: each edits the files the round before left, so they can't be
// reordered or run alone.
TEST_F(SyncNoteTest, WhatThePhoneTypesInTheNoteReachesTheCardAndStays) {
  // The card added here is Ann Lee, from the phone; the one added on the phone side is Kim Park.
  ASSERT_EQ(sync(), "B:LEADS: 1 card added here, 1 added on the phone side\n");
  // The doubled backslash puts the two characters \n in the file, the vCard escape for a line
  // break inside a value, so the NOTE is still one line.
  ASSERT_EQ(prospectLines(TempFolder::contents(fileOf("Kim Park"))),
            (std::vector<std::string>{"NOTE:Price range: 250-300K\\nComments: likes gardens", "X-PRICE-RANGE:250-300K",
                                      "X-COMMENTS:likes gardens"}));
  ASSERT_EQ(cardOf("Ann Lee")[F::Comments], "Prefers email");

  const struct {
    const char* round;
    std::function<void(SyncNoteTest&)> edit;
    std::string closing;
    std::string price, comments;     // Kim Park's card
    std::vector<std::string> lines;  // Kim Park's vCard
    std::string leeComments;
    std::string leeNote;
  } rounds[] = {
      {"the phone adds a line at the end of each note",
       [](SyncNoteTest& t) {
         // The space after "Comments:" keeps the match off X-COMMENTS. Both notes changed, hence
         // two cards changed here; only Kim Park's vCard has an X-COMMENTS to bring into line,
         // hence one on the phone side.
         t.phoneEdits("Kim Park", "Comments: likes gardens\r\n", "Comments: likes gardens\\nCall after 5pm\r\n");
         t.phoneEdits("Ann Lee", "NOTE:Prefers email", "NOTE:Prefers email\\nHas a dog");
       },
       "B:LEADS: 2 cards changed here, 1 on the phone side\n",
       "250-300K",
       "likes gardens / Call after 5pm",
       {"NOTE:Price range: 250-300K\\nComments: likes gardens\\nCall after 5pm", "X-PRICE-RANGE:250-300K",
        "X-COMMENTS:likes gardens / Call after 5pm"},
       "Prefers email / Has a dog",
       "NOTE:Prefers email\\nHas a dog"},
      {"the phone adds a line at the top of each note",
       [](SyncNoteTest& t) {
         // The new line stands above the price line, yet it leads the comments: unlabelled lines
         // join them in note order, parted by " / ", while the price line goes to its own field.
         t.phoneEdits("Kim Park", "NOTE:", "NOTE:Meet at the office\\n");
         t.phoneEdits("Ann Lee", "NOTE:", "NOTE:Call on Fridays\\n");
       },
       "B:LEADS: 2 cards changed here, 1 on the phone side\n",
       "250-300K",
       "Meet at the office / likes gardens / Call after 5pm",
       {"NOTE:Meet at the office\\nPrice range: 250-300K\\nComments: likes gardens\\nCall after 5pm",
        "X-PRICE-RANGE:250-300K", "X-COMMENTS:Meet at the office / likes gardens / Call after 5pm"},
       "Call on Fridays / Prefers email / Has a dog",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog"},
      {"the phone edits a labelled line of the note: its X- twin follows",
       [](SyncNoteTest& t) { t.phoneEdits("Kim Park", "Price range: 250-300K", "Price range: 290K"); },
       "B:LEADS: 1 card changed here, 1 on the phone side\n",
       "290K",
       "Meet at the office / likes gardens / Call after 5pm",
       {"NOTE:Meet at the office\\nPrice range: 290K\\nComments: likes gardens\\nCall after 5pm", "X-PRICE-RANGE:290K",
        "X-COMMENTS:Meet at the office / likes gardens / Call after 5pm"},
       "Call on Fridays / Prefers email / Has a dog",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog"},
      {"an address book that shows X- properties edits one: the note's line follows",
       [](SyncNoteTest& t) { t.phoneEdits("Kim Park", "X-PRICE-RANGE:290K", "X-PRICE-RANGE:280K"); },
       "B:LEADS: 1 card changed here, 1 on the phone side\n",
       "280K",
       "Meet at the office / likes gardens / Call after 5pm",
       {"NOTE:Meet at the office\\nPrice range: 280K\\nComments: likes gardens\\nCall after 5pm", "X-PRICE-RANGE:280K",
        "X-COMMENTS:Meet at the office / likes gardens / Call after 5pm"},
       "Call on Fridays / Prefers email / Has a dog",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog"},
      {"the desk edits the comments: the phone's lines stay as they were typed",
       [](SyncNoteTest& t) {
         // Only the middle piece changes, so the phone's lines around it still match and keep
         // their places. In the last round "5pm" becomes "6pm": that line no longer matches, so
         // its text moves behind "Comments:" while the top line stays.
         t.deskEdits("Kim Park", "Meet at the office / likes big gardens / Call after 5pm");
         t.deskEdits("Ann Lee", "Call on Fridays / Prefers email / Has a dog / allergic to cats");
       },
       "B:LEADS: 2 cards changed on the phone side\n",
       "280K",
       "Meet at the office / likes big gardens / Call after 5pm",
       {"NOTE:Meet at the office\\nPrice range: 280K\\nComments: likes big gardens\\nCall after 5pm",
        "X-PRICE-RANGE:280K", "X-COMMENTS:Meet at the office / likes big gardens / Call after 5pm"},
       "Call on Fridays / Prefers email / Has a dog / allergic to cats",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog\\nallergic to cats"},
      {"a phone that keeps no X- property writes the contact anew: its note says the card",
       [](SyncNoteTest& t) { t.phoneWritesAnew("Kim Park"); },
       "B:LEADS: nothing to change, 2 cards on both sides\n",
       "280K",
       "Meet at the office / likes big gardens / Call after 5pm",
       {"NOTE:Meet at the office\\nPrice range: 280K\\nComments: likes big gardens\\nCall after 5pm"},
       "Call on Fridays / Prefers email / Has a dog / allergic to cats",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog\\nallergic to cats"},
      {"the desk edits a phone's line: the note alone carries the comments",
       [](SyncNoteTest& t) { t.deskEdits("Kim Park", "Meet at the office / likes big gardens / Call after 6pm"); },
       "B:LEADS: 1 card changed on the phone side\n",
       "280K",
       "Meet at the office / likes big gardens / Call after 6pm",
       {"NOTE:Meet at the office\\nPrice range: 280K\\nComments: likes big gardens / Call after 6pm"},
       "Call on Fridays / Prefers email / Has a dog / allergic to cats",
       "NOTE:Call on Fridays\\nPrefers email\\nHas a dog\\nallergic to cats"},
  };
  for (const auto& r : rounds) {
    // Every round states both contacts in full, so an edit to one that disturbs the other is
    // caught.
    r.edit(*this);
    EXPECT_EQ(sync(), r.closing) << r.round;
    ProspectCard kim;
    kim[F::Name] = "Kim Park";
    kim[F::PriceRange] = r.price;
    kim[F::Comments] = r.comments;
    // Comparing all the fields with a card built afresh also catches text that strayed into a
    // field the round does not name.
    EXPECT_EQ(cardOf("Kim Park").fields, kim.fields) << r.round;
    EXPECT_EQ(prospectLines(TempFolder::contents(fileOf("Kim Park"))), r.lines) << r.round;
    EXPECT_EQ(cardOf("Ann Lee")[F::Comments], r.leeComments) << r.round;
    // The one-element list also says that Ann Lee's vCard gains no X- twin of her comments.
    EXPECT_EQ(prospectLines(TempFolder::contents(fileOf("Ann Lee"))), std::vector<std::string>{r.leeNote}) << r.round;
  }
  // The phone's own vCard keeps every other line as the phone wrote it.
  std::string lee = PhonesOwn;
  // 18 is the length of "NOTE:Prefers email", so the CRLF after it stays.
  lee.replace(lee.find("NOTE:Prefers email"), 18,
              "NOTE:Call on Fridays\\nPrefers email\\nHas a dog\\nallergic to cats");
  // The bytes are compared without unfolding. The final NOTE line is 64 characters, under the 75
  // at which vCard lines are folded.
  EXPECT_EQ(TempFolder::contents(fileOf("Ann Lee")), lee);

  // The second pass shows that the first left nothing behind for a later sync to act on.
  for (const char* round : {"a round with nothing new", "another"}) {
    // The snapshot starts at `top`, so it covers the data folder and the vCard folder alike, and a
    // file added or removed fails as well as a changed one.
    const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
    EXPECT_EQ(sync(), "B:LEADS: nothing to change, 2 cards on both sides\n") << round;
    EXPECT_EQ(TempFolder::filesUnder(top.path()), before) << round;
  }
}

}  // namespace
}  // namespace cardminder
