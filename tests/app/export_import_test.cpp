// The export and import commands on host drives: the card file found through its drive's
// catalog, every refusal leaving the data folder exactly as it was, the catalog line added
// once, --replace, and the round trip through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include "app/command_drives.h"

#include "app/commands/export.h"
#include "app/commands/import.h"
#include "app/commands/sync.h"
#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "platform/host_drives.h"
#include "platform/host_vcard_folder.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using Snapshot = std::map<std::string, std::string>;  // path under the data folder -> bytes

// Maps each entry's path to its bytes, so two snapshots are equal when both names and contents
// match. A folder is entered with a marker text in place of bytes, so an empty folder made or
// removed shows up too. A missing folder gives an empty map, the same as an empty one.
Snapshot snapshot(const fs::path& folder) {
  Snapshot files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_regular_file() ? TempFolder::contents(entry.path()) : "(folder)";
  }
  return files;
}

void writeText(const fs::path& file, const std::string& text) { TempFolder::write(file, text); }

// A data folder as a first start makes it, and on drive B the card file "Leads" (listed
// in B's catalog, stored as LEADS.REC) and OTHER.REC, which the catalog does not list.
class CommandsTest : public ::testing::Test {
 protected:
  // Relies on the order in which the members are declared below: data is built from top, and
  // drives from data. prepare() has to come first, because the card files and the catalog line go
  // into the drive folders it makes.
  CommandsTest() : data(top / "data"), drives(data, {}) {
    drives.prepare();
    writeCardFile(drives, storeOf(leads), "B:LEADS.REC");
    // The catalog spells the name differently from the file LEADS.REC. Messages that say B:Leads,
    // whatever the test typed, show that the name was taken from the catalog.
    appendCatalog(drives, "B:index.key", "Leads");
    writeCardFile(drives, storeOf({cardNamed("UNLISTED")}), "B:OTHER.REC");
  }

  // Drive C without its catalog and drive D without its folder, as a user may leave them
  // between two starts.
  void breakDrivesCAndD() {
    // The two drives fail in different ways: C keeps its folder and lacks the catalog, which
    // export reports as File not found; D has no folder at all, which it reports as Disk not
    // Ready.
    fs::remove(data / "C" / "index.key");
    fs::remove_all(data / "D");
  }

  // status is the command's return value: 0 when it did its work, 1 when it refused or met a
  // fault. The usage status 2 turns up in the runs of the built program further down.
  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  // Runs one export with streams of its own, so out holds the exported cards and err the messages
  // of this call alone.
  Result exportCards(const std::string& cardFile, ExportFormat format = ExportFormat::Csv) {
    std::ostringstream out, err;
    HostVcardFolder none({}, &drives);  // no vdir: the cards go to `out`
    const int status = runExport({format, cardFile, {}}, drives, none, out, err);
    return {status, out.str(), err.str()};
  }

  // Writes the text to in.csv beside the data folder, not in it, so snapshots of the data folder
  // do not see the source. Each call overwrites the same in.csv, which is why the expected
  // messages all name that file.
  Result importCards(const std::string& csv, const std::string& target, bool replace = false) {
    writeText(top / "in.csv", csv);
    std::ostringstream out, err;
    PreparedOnFirstLock started(drives, &err);  // each import a start of its own
    const int status = runImport({(top / "in.csv").string(), target, replace}, started, out, err);
    return {status, out.str(), err.str()};
  }

  std::vector<ProspectCard> cardsIn(const std::string& path) { return cardsOnDrive(drives, path); }

  const std::vector<ProspectCard> leads = {cardNamed("Smith, John"), cardNamed("Jones")};
  // Keep top, data and drives in this order: each is initialised from the one before it, and C++
  // initialises members in the order of declaration. On destruction drives then goes before the
  // folder it works in.
  TempFolder top;
  fs::path data;
  HostDrives drives;
};

TEST_F(CommandsTest, ExportFindsTheCardFileThroughTheCatalogLetterCaseAside) {
  const std::string expected = cardsCsv(storeOf(leads));
  for (const std::string name : {"B:Leads", "b:LEADS", "B:leads.rec"}) {
    const Result r = exportCards(name);
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, expected) << name;
  }
  // A path of the host is given in full, so no drive letter or catalog takes part; the same two
  // cards must come out, here in the other format.
  const Result byPath = exportCards((data / "B" / "LEADS.REC").string(), ExportFormat::Vcard);
  EXPECT_EQ(byPath.status, 0) << byPath.err;
  EXPECT_EQ(byPath.out, cardsVcards(storeOf(leads)));
}

TEST_F(CommandsTest, ExportThatFindsNoCardFileSaysWhyAndWritesNothing) {
  breakDrivesCAndD();
  // Taken after the drives are broken, so the comparison at the end also proves that export does
  // not quietly put back C's catalog or D's folder.
  const Snapshot before = snapshot(data);
  const std::pair<std::string, std::string> cases[] = {
      {"B:OTHER",
       "the catalog of drive B does not list OTHER; it lists B:Leads\n"},  // on the drive, not in the catalog
      {"A:LEADS", "the catalog of drive A does not list LEADS; it lists no card file\n"},
      {"C:LEADS", "File not found (reading the catalog of drive C: C:index.key: there is no such file)"},
      {"D:LEADS", "Disk not Ready (reading the catalog of drive D: drive D (" + (data / "D").string() +
                      "): No such file or directory)"},
      {"B:A.B", "B:A.B names no card file"},
      {"B:", "B: names no card file"},
      {(top / "none.REC").string(), "there is no file"},
  };
  for (const auto& [cardFile, why] : cases) {
    const Result r = exportCards(cardFile);
    EXPECT_EQ(r.status, 1) << cardFile;
    EXPECT_EQ(r.out, "") << cardFile;
    // Each expected text is the start of the message, straight after the command's prefix. It is
    // searched for, not compared whole, because some messages go on after it.
    EXPECT_NE(r.err.find("cardminder: export: " + why), std::string::npos) << r.err;
  }
  EXPECT_EQ(snapshot(data), before);
  // Every name the catalog lists, each once, and none a card file cannot have.
  writeText(data / "B" / "index.key", "Leads\r\nSECOND\r\n\r\nleads\r\nTwo words\r\nTHIRD\r\n");
  // Of the six catalog lines three are listed: the empty line and "Two words" are no card file
  // names, and "leads" repeats "Leads" in another letter case, so the first spelling stands.
  const Result listing = exportCards("B:NOPE");
  EXPECT_EQ(listing.status, 1);
  EXPECT_EQ(listing.err,
            "cardminder: export: the catalog of drive B does not list NOPE; it lists B:Leads, B:SECOND, B:THIRD\n");
  // The request says ghost and the message says GHOST, the catalog's spelling. The catalog lookup
  // succeeds here and the fault comes from reading the card file itself.
  appendCatalog(drives, "A:index.key", "GHOST");  // listed, but its card file is missing
  const Result ghost = exportCards("A:ghost");
  EXPECT_EQ(ghost.status, 1);
  EXPECT_EQ(ghost.err,
            "cardminder: export: File not found (reading A:GHOST.REC: A:GHOST.REC: there is no such file)\n");
  // A card has sixteen fields, one to a line, and CUT.REC holds two lines, so the reader runs out
  // of input inside the first card.
  appendCatalog(drives, "B:index.key", "CUT");  // a card file that ends inside a card
  writeText(data / "B" / "CUT.REC", "CUT\r\nline 2\r\n");
  const Result cut = exportCards("B:CUT");
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err,
            "cardminder: export: Input past end (reading B:CUT.REC: B:CUT.REC ends in the middle of a card)\n");
}

// For an older Excel: Windows-1252, what the code page lacks folded and the card named, and
// the file read back by import as the Windows-1252 it is.
TEST_F(CommandsTest, ExportInWindows1252ReadsBackAsTheSameCards) {
  // The card fields hold code page 437 bytes: \x82 is é and \x81 is ü. The comments beside them
  // show the text meant. Windows-1252 has all of the first card's characters but none of the
  // box-drawing ones in the second.
  ProspectCard jose, box;
  jose.name() = "Jos\x82 M\x81ller";            // José Müller
  jose[CardField::Land] = "\xAB acre, 20\xF8";  // ½ acre, 20°
  box.name() = "Box \xC9\xCD\xBB";              // Box ╔═╗
  writeCardFile(drives, storeOf({jose, box}), "B:WIN.REC");
  appendCatalog(drives, "B:index.key", "WIN");
  std::ostringstream out, err;
  ExportRequest request{ExportFormat::Csv, "B:WIN", {}};
  request.windows1252 = true;
  HostVcardFolder none({}, &drives);  // no vdir: the cards go to `out`
  ASSERT_EQ(runExport(request, drives, none, out, err), 0) << err.str();
  const std::vector<std::string> lines = testing::splitLines(out.str());
  // The first line is the column names, then comes one line per card. The lines are split at the
  // line feed, so the expected ones below still end in \r.
  ASSERT_EQ(lines.size(), 3u) << out.str();
  // Name is field 1 and Land field 14, so 13 commas lie between them, and two more follow for the
  // empty Area desired and Comments. Land is quoted because its text has a comma.
  EXPECT_EQ(lines[1], "Jos\xE9 M\xFCller" + std::string(13, ',') + "\"\xBD acre, 20\xB0\",,\r");
  // Sixteen fields need 15 commas, and the three box characters have become + - +.
  EXPECT_EQ(lines[2], "Box +-+" + std::string(15, ',') + "\r");
  // Folding is a notice, not a failure: the status stays 0. The card is named in its original
  // characters, written as UTF-8, not in the folded form.
  EXPECT_EQ(err.str(),
            "cardminder: export: characters Windows-1252 lacks took their nearest form in Box "
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n");

  // The import is given no encoding. \xE9 followed by a space cannot be UTF-8, which makes it fall
  // back to Windows-1252 and say so.
  const Result back = importCards(out.str(), "C:BACK");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.err.find("read as Windows-1252: it is not UTF-8; give --encoding to choose"), std::string::npos)
      << back.err;
  // Folding cannot be undone, so the second card is expected in its folded form, while the first
  // must come back unchanged.
  box.name() = "Box +-+";
  EXPECT_EQ(cardsIn("C:BACK.REC"), (std::vector<ProspectCard>{jose, box}));
}

// A fault of the host met by a command is one line: the message, then what the step was
// doing, the drive or file and the host's reason, as the fault screen says them.
TEST_F(CommandsTest, AFaultOfTheHostIsSaidAsItsMessageThenWhereAndWhy) {
  // A plain file now stands where drive D's folder was, and a folder where OTHER.REC was. OTHER
  // also gets its catalog line, since export would otherwise refuse it at the lookup and not reach
  // the faulty file.
  fs::remove_all(data / "D");
  writeText(data / "D", "a file where drive D's folder should be");
  fs::remove(data / "B" / "OTHER.REC");
  fs::create_directory(data / "B" / "OTHER.REC");
  appendCatalog(drives, "B:index.key", "OTHER");
  writeText(top / "cut.rec", "CUT\r\nline 2\r\n");
  writeText(top / "in.csv", "Name\r\nNew\r\n");
  // A path that goes on below a regular file, so opening it as a folder makes the host answer "Not
  // a directory".
  const std::string underAFile = (top / "cut.rec" / "vdir").string();
  HostVcardFolder none({}, &drives);
  HostVcardFolder vcards(underAFile, &drives);
  const std::string driveB = "drive B (" + (data / "B").string() + ")";
  // Each case runs a whole command; said is the full message after "cardminder: ", without its
  // line end. The lambdas hold references to the locals above, so they must run within this test.
  const struct {
    std::function<int(std::ostream&, std::ostream&)> run;
    std::string said;
  } cases[] = {
      {[&](std::ostream& out, std::ostream& err) {
         return runExport({ExportFormat::Csv, "B:OTHER", {}}, drives, none, out, err);
       },
       "export: Disk Media Error (reading B:OTHER.REC: " + driveB + ": the file is a folder, not a card file)"},
      {[&](std::ostream& out, std::ostream& err) {
         return runExport({ExportFormat::Csv, (top / "cut.rec").string(), {}}, drives, none, out, err);
       },
       "export: Input past end (reading " + (top / "cut.rec").string() + ")"},
      {[&](std::ostream& out, std::ostream& err) {
         PreparedOnFirstLock started(drives, &err);
         return runImport({(top / "in.csv").string(), "D:NEW", false}, started, out, err);
       },
       "import: Disk not Ready (drive D: drive D (" + (data / "D").string() + "): not a folder)"},
      {[&](std::ostream& out, std::ostream& err) {
         PreparedOnFirstLock started(drives, nullptr);
         return runSync({"B:LEADS", underAFile, Prefer::Card}, started, vcards, out, err);
       },
       "sync: Disk Media Error (reading " + underAFile + ": Not a directory)"},
  };
  for (const auto& c : cases) {
    const Snapshot before = snapshot(data);
    std::ostringstream out, err;
    EXPECT_EQ(c.run(out, err), 1) << c.said;
    // Compared whole, unlike the searches in the other tests: a second line or a stray notice
    // would fail here.
    EXPECT_EQ(err.str(), "cardminder: " + c.said + "\n");
    EXPECT_EQ(out.str(), "") << c.said;
    EXPECT_EQ(snapshot(data), before) << c.said;
  }
}

TEST_F(CommandsTest, ImportRefusalsLeaveTheDataFolderAsItWas) {
  std::string full = "Name\r\n";
  for (int i = 0; i <= MaxCardsLimit; ++i) full += "card " + std::to_string(i) + "\r\n";
  const struct {
    std::string csv;
    std::string target;
    std::string why;
  } cases[] = {
      {"Name\r\nA\r\n", "B:TOOLONGNAME", "B:TOOLONGNAME is not a card file on a drive"},
      {"Name\r\nA\r\n", "B:A.B", "B:A.B is not a card file on a drive"},
      {"Name\r\nA\r\n", "B:NO NAME", "B:NO NAME is not a card file on a drive"},
      {"Name\r\nA\r\n", "E:NEW", "E:NEW is not a card file on a drive"},
      {"Name\r\nA\r\n", "NEW", "NEW is not a card file on a drive"},
      {"Name,City\r\nA,Boston\r\nB,\"open\r\n", "B:NEW", "in.csv, line 3, column 2: a quote opens a field"},
      {full, "B:NEW", "in.csv, line 62: card 61; a card file holds at most 60"},
      {"Email,Website\r\n", "B:NEW", "in.csv, line 1: no column of the first line names a field"},
      {"\xEF\xBB\xBFName,City\r\nJos\xE9,Boston\r\n", "B:NEW",
       "in.csv, line 2, column 1 (Name): the bytes are not UTF-8 text"},
      {"Name\r\nZZZ\r\n", "B:NEW", "in.csv, line 2: no row could become a card (1 passed over)"},
      {"Name,City\r\n,Salem\r\n,Boston\r\n", "B:NEW", "in.csv, line 2: no row could become a card (2 passed over)"},
      {"First Name,Notes\r\nA,\"a note\r\nof two lines\"\r\nB,\"open\r\n", "B:NEW",
       "in.csv, line 4, column 2: a quote opens a field"},
      {"Name\r\nA\r\n", "b:leads", "B:Leads is already there (--replace writes over it)"},
      {"Name\r\nA\r\n", "B:Other", "B:Other is already there"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, so a change is laid to the case that made it.
    const Snapshot before = snapshot(data);
    const Result r = importCards(c.csv, c.target);
    EXPECT_EQ(r.status, 1) << c.target << " " << c.why;
    EXPECT_NE(r.err.find("cardminder: import: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.why;
    EXPECT_EQ(snapshot(data), before) << c.why;
  }
  // Calls runImport directly, because importCards would first write the source file that has to be
  // missing here.
  std::ostringstream out, err;
  EXPECT_EQ(runImport({(top / "missing.csv").string(), "B:NEW", false}, drives, out, err), 1);
  EXPECT_NE(err.str().find("there is no file"), std::string::npos) << err.str();
}

TEST_F(CommandsTest, ImportWritesTheCardFileThenAddsItsNameToTheCatalog) {
  const std::string catalogBefore = TempFolder::contents(data / "B" / "index.key");
  // City stands before Name, so the fields must be matched by the column names and not by
  // position. The second row leaves City empty and still makes a card, as it has a name.
  const Result r = importCards("City,Name\r\nBoston,Adams\r\n,Baker\r\n", "B:NewLeads");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cardminder: 2 cards written to B:NewLeads.REC\n");
  // The catalog must be its old bytes plus one line, with the name as typed, capitals included.
  EXPECT_EQ(TempFolder::contents(data / "B" / "index.key"), appendedCatalogBytes(catalogBefore, "NewLeads"));
  ProspectCard adams, baker;
  adams.name() = "Adams";
  adams[CardField::City] = "Boston";
  baker.name() = "Baker";
  EXPECT_EQ(cardsIn("B:NEWLEADS.REC"), (std::vector<ProspectCard>{adams, baker}));
  EXPECT_TRUE(catalogLists(drives, "B:index.key", "NewLeads"));  // so Load finds it as typed
}

TEST_F(CommandsTest, ImportSaysHowItReadAFileOfAnotherShape) {
  const Result r = importCards("Name;Email;City\r\nAdams;a@example.com;Salem\r\n", "B:SEMI");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = (top / "in.csv").string();
  // Compared whole, so both notices must appear, in this order, and nothing else. Neither stops
  // the import: the unknown Email column is dropped and the card is still made.
  EXPECT_EQ(
      r.err,
      "cardminder: import: " + file +
          ": read with semicolons (;) between the fields, as the first line has them\n"
          "cardminder: import: " +
          file +
          ": passed over the columns that name no field: column 2 \"Email\" (the fields are "
          "Name, Address, City, State, ZIP, Business phone, Home phone, Price range, Income, Cash down, Bedrooms, "
          "Style, Garage, Land, Area desired, Comments)\n");
  ProspectCard adams;
  adams.name() = "Adams";
  adams[CardField::City] = "Salem";
  EXPECT_EQ(cardsIn("B:SEMI.REC"), (std::vector<ProspectCard>{adams}));
}

TEST_F(CommandsTest, ImportNamesEachCardWhoseTextItFoldedOrCut) {
  // Three cards for three outcomes: 300 characters are cut to 255, the euro sign has no place in
  // code page 437, and the plain card draws no notice. The Notes column fills the Comments field.
  const Result r = importCards(
      "Name,Notes\r\nLong,\"" + std::string(300, 'x') + "\"\r\nEuro,\"price \xE2\x82\xAC\r\nor less\"\r\nPlain,ok\r\n",
      "B:FOLDED");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = (top / "in.csv").string();
  EXPECT_EQ(r.err, "cardminder: import: " + file +
                       ": line 2 (Long): Comments: cut to 255 characters\n"
                       "cardminder: import: " +
                       file + ": line 3 (Euro): Comments: characters code page 437 lacks took their nearest form\n");
  EXPECT_EQ(r.out, "cardminder: 3 cards written to B:FOLDED.REC\n");
  const std::vector<ProspectCard> cards = cardsIn("B:FOLDED.REC");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0][CardField::Comments], std::string(255, 'x'));
  // The euro sign became a question mark, and the line break inside the field became " / ", since
  // a field takes one line of the card file.
  EXPECT_EQ(cards[1][CardField::Comments], "price ? / or less");
}

// Whatever the format and whatever the reason, a source that gives no card leaves the card
// file it would replace as it was, and its backup too: nothing on the drive changes.
TEST_F(CommandsTest, ReplaceWithASourceThatGivesNoCardWritesNothing) {
  // Rows with no text at all count as no card, while rows that have a City but no name are counted
  // as passed over, and the messages differ. The two bytes \xFF\xFE are a UTF-16 byte-order mark
  // with nothing behind it, so that file counts as empty.
  const struct {
    std::string file;  // under the test's folder; a name ending in "/" is a folder
    std::string contents;
    std::string why;
  } cases[] = {
      {"in.csv", "", "in.csv, line 1: the file is empty"},
      {"in.csv", "Name,City\r\n", "in.csv, line 1: the file gives no card"},
      {"in.csv", "Name,City\r\n,\r\n,\r\n", "in.csv, line 3: the file gives no card"},
      {"in.csv", "Client,Comments\r\nAnn,\r\nBob,\r\n", "in.csv, line 1: no column gives a card its Name"},
      {"in.csv", "\xEF\xBB\xBF\xEF\xBB\xBFName,Comments\r\nAnn,\r\nBob,\r\n", "second byte-order mark"},
      {"in.csv", "Name,City\r\n,Salem\r\n,Boston\r\n", "in.csv, line 2: no row could become a card (2 passed over)"},
      {"in.csv", std::string("\xFF\xFE", 2), "in.csv, line 1: the file is empty"},
      {"in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:555\r\nEND:VCARD\r\n", "a card needs a name"},
      {"none/", "", "holds no .vcf file"},
      {"nameless/", "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL:555\r\nEND:VCARD\r\n", "no .vcf file gives a card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.why);
    const fs::path source = top / c.file;
    if (c.file.ends_with("/")) {
      fs::create_directories(source);
      // With no contents the folder is left empty, which is the "none/" case; otherwise it gets a
      // single vCard file.
      if (!c.contents.empty()) writeText(source / "a.vcf", c.contents);
    } else {
      writeText(source, c.contents);
    }
    const Snapshot before = snapshot(data);
    std::ostringstream out, err;
    // The last member of the request is true, so replacing is allowed and the target exists. The
    // refusal must therefore come from the source, before the old card file or its backup is
    // touched.
    EXPECT_EQ(runImport({source.string(), "B:LEADS", true}, drives, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("; nothing was written\n"), std::string::npos) << err.str();
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(fs::exists(data / "B" / "LEADS.BAK"));
  }
  EXPECT_EQ(cardsIn("B:LEADS.REC"), leads);
}

TEST_F(CommandsTest, ReplaceWritesOverTheCardFileAndListsItsNameOnce) {
  const std::string catalogBefore = TempFolder::contents(data / "B" / "index.key");
  const std::string leadsBefore = TempFolder::contents(data / "B" / "LEADS.REC");
  const Result r = importCards("Name\r\nNewcomer\r\n", "B:LEADS", true);
  ASSERT_EQ(r.status, 0) << r.err;
  // The request says B:LEADS and the message B:Leads, from the catalog. The counts are the one new
  // card and the two from the fixture.
  EXPECT_EQ(r.out, "cardminder: 1 card written to B:Leads.REC, replacing its 2 cards (kept as B:Leads.BAK)\n");
  // The backup must hold the replaced file's exact bytes, and the catalog stays as it was because
  // the name is already listed, letter case aside.
  EXPECT_EQ(TempFolder::contents(data / "B" / "LEADS.BAK"), leadsBefore);
  EXPECT_EQ(TempFolder::contents(data / "B" / "index.key"), catalogBefore);
  EXPECT_EQ(cardsIn("B:LEADS.REC").at(0).name(), "Newcomer");
  EXPECT_EQ(cardsIn("B:LEADS.REC").size(), 1u);
  // The catalog's spelling must not rename the file on the host. The pair of checks needs a file
  // system that tells letter case apart.
  EXPECT_TRUE(fs::exists(data / "B" / "LEADS.REC"));  // the file keeps its spelling
  EXPECT_FALSE(fs::exists(data / "B" / "Leads.REC"));

  // A card file on the drive that the catalog did not list gets its catalog line now.
  ASSERT_EQ(importCards("Name\r\nX\r\n", "B:OTHER", true).status, 0);
  // Compared with the catalog from the start of the test, so it also proves that replacing Leads
  // added no second line for it.
  EXPECT_EQ(TempFolder::contents(data / "B" / "index.key"), appendedCatalogBytes(catalogBefore, "OTHER"));
}

TEST_F(CommandsTest, ImportToADriveWithoutItsCatalogOrFolderMakesThemAsEveryStartDoes) {
  breakDrivesCAndD();
  for (const char* target : {"C:NEW", "D:NEW"}) {
    const Result r = importCards("Name\r\nA\r\n", target);
    EXPECT_EQ(r.status, 0) << target << ": " << r.err;
    const fs::path drive = data / std::string(1, target[0]);
    // The catalog made anew is empty, so afterwards it holds the line for NEW and nothing more.
    EXPECT_EQ(TempFolder::contents(drive / "index.key"), appendedCatalogBytes("", "NEW")) << target;
    EXPECT_TRUE(fs::exists(drive / "NEW.REC")) << target;
  }
}

TEST(Commands, ImportOnTheFirstStartMakesTheDataFolderOnlyWhenItWrites) {
  TempFolder top;
  const fs::path data = top / "data";
  writeText(top / "in.csv", "Name\r\nZZZ\r\n");
  // prepare() is not called here, unlike in the fixture: the data folder must not exist until an
  // import is about to write.
  HostDrives host(data, {});
  std::ostringstream out, err;
  PreparedOnFirstLock drives(host, &err);  // as a command is started
  // The only row gives no card, so the import refuses before anything asks for the drives to be
  // prepared, and no data folder is left behind.
  EXPECT_EQ(runImport({(top / "in.csv").string(), "A:FIRST", false}, drives, out, err), 1);
  EXPECT_FALSE(fs::exists(data));
  writeText(top / "in.csv", "Name\r\nFirst lead\r\n");
  EXPECT_EQ(runImport({(top / "in.csv").string(), "A:FIRST", false}, drives, out, err), 0) << err.str();
  EXPECT_TRUE(fs::exists(data / "A" / "FIRST.REC"));
  // The import went to drive A, but preparing makes the other drives and their catalogs as well.
  EXPECT_TRUE(fs::exists(data / "D" / "index.key"));
  // Searched for, since err still holds the refusal of the first run.
  EXPECT_NE(err.str().find("cardminder: made the data folder " + data.string() + "\n"), std::string::npos) << err.str();
}

// Every code a card field can hold, through the built program: export, import, export, and
// export as vCards and import.
TEST(Commands, ExportImportExportGivesTheSameBytesAndTheSameCards) {
  TempFolder top;
  const std::string dataOption = "--data=" + (top / "data").string();
  HostDrives drives(top / "data", {});
  drives.prepare();
  std::vector<ProspectCard> cards;
  std::string codes;
  // Line feed (10) and carriage return (13) are left out because they end a line of the card file,
  // and 26 is the end-of-file mark of DOS text files. Code 0 is not in the loop either. That
  // leaves 252 codes.
  for (int code = 1; code <= 255; ++code) {
    if (code != 10 && code != 13 && code != 26) codes += static_cast<char>(code);
  }
  for (int i = 0; i < 16; ++i) {
    // The space at each end of the name shows whether any step trims the text.
    ProspectCard card = cardNamed(" card " + std::to_string(i) + " ");
    // Starts run from 0 to 199 and so stay inside the 252 codes, as substr requires; from 199 it
    // gives the last 53 instead of 55. Field 1 of card 0 starts at 16. Over all cards and fields f
    // * 16 + i takes each value from 16 to 255, so the slices together cover every code.
    for (std::size_t f = 1; f < card.fields.size(); ++f) card.fields[f] = codes.substr((f * 16 + i) % 200, 55);
    cards.push_back(card);
  }
  // The last field of the last card takes all 252 codes at once, which still fits the limit of 255
  // characters.
  cards.back().fields.back() = codes;
  writeCardFile(drives, storeOf(cards), "A:ORIGINAL.REC");
  appendCatalog(drives, "A:index.key", "ORIGINAL");

  const testing::ProgramRun first = testing::runCardminder({dataOption, "export", "A:original"});
  ASSERT_EQ(first.status, 0) << first.err;
  writeText(top / "out.csv", first.out);
  // Options of the program may also follow the command.
  const testing::ProgramRun in = testing::runCardminder({"import", (top / "out.csv").string(), "C:COPY", dataOption});
  ASSERT_EQ(in.status, 0) << in.err;
  const testing::ProgramRun second = testing::runCardminder({dataOption, "export", "--format", "CSV", "C:COPY"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  // Two equal CSV texts could both have lost the same thing, so the imported cards are also
  // compared with the ones the test made.
  CardStore store;
  initialiseStore(store);
  readCardFile(drives, store, "C:COPY.REC");
  EXPECT_EQ(storedCards(store), cards);

  // With the byte-order mark Excel wants, the same CSV behind it, read back the same.
  const testing::ProgramRun marked = testing::runCardminder({dataOption, "export", "--bom", "A:ORIGINAL"});
  ASSERT_EQ(marked.status, 0) << marked.err;
  // The mark must be the sole difference from the export without it.
  EXPECT_EQ(marked.out, "\xEF\xBB\xBF" + first.out);
  writeText(top / "marked.csv", marked.out);
  ASSERT_EQ(testing::runCardminder({dataOption, "import", (top / "marked.csv").string(), "C:MARKED"}).status, 0);
  EXPECT_EQ(TempFolder::contents(top / "data" / "C" / "MARKED.REC"),
            TempFolder::contents(top / "data" / "A" / "ORIGINAL.REC"));
  // A byte-order mark is refused for vCards as wrong usage, status 2, not as a failed export,
  // status 1.
  EXPECT_EQ(testing::runCardminder({dataOption, "export", "--format", "vcard", "--bom", "A:ORIGINAL"}).status, 2);

  // The same card file again through vCards, byte for byte.
  const testing::ProgramRun vcards = testing::runCardminder({dataOption, "export", "--format", "vcard", "A:ORIGINAL"});
  ASSERT_EQ(vcards.status, 0) << vcards.err;
  writeText(top / "out.vcf", vcards.out);
  const testing::ProgramRun vcardsIn =
      testing::runCardminder({dataOption, "import", (top / "out.vcf").string(), "D:COPY"});
  ASSERT_EQ(vcardsIn.status, 0) << vcardsIn.err;
  // No notice at all: the vCard text carried each code across without folding or cutting.
  EXPECT_EQ(vcardsIn.err, "");
  EXPECT_EQ(TempFolder::contents(top / "data" / "D" / "COPY.REC"),
            TempFolder::contents(top / "data" / "A" / "ORIGINAL.REC"));

  // C:COPY was made by the first import, so without --replace the second is refused with status 1,
  // while the unknown format below gives status 2.
  const testing::ProgramRun again =
      testing::runCardminder({dataOption, "import", (top / "out.csv").string(), "C:COPY"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("C:COPY is already there"), std::string::npos) << again.err;
  const testing::ProgramRun usage = testing::runCardminder({dataOption, "export", "--format", "pdf", "A:ORIGINAL"});
  EXPECT_EQ(usage.status, 2);
}

}  // namespace
}  // namespace cardminder
