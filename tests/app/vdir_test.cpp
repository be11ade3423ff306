// The vdir export and the vCard import on host folders: one file a card under a UID that
// lasts, files rewritten only when their bytes change, the files of other card files and
// of other programs never touched, a link at a card's name never written through; the
// import of a vdir folder and of a vCard file, its refusals leaving the data folder as it
// was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include "app/command_drives.h"

#include "app/commands/export.h"
#include "app/commands/import.h"
#include "app/commands/sync.h"
#include "app/commands/vdir.h"
#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "exchange/vcard.h"
#include "platform/host_drives.h"
#include "platform/host_vcard_folder.h"
#include "support/held_folder_lock.h"
#include "support/host_call_watch.h"
#include "support/planted_leftovers.h"
#include "support/processes.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The .vcf files of a folder: name -> inode, which a rewrite through a new file changes.
std::map<std::string, ino_t> inodes(const fs::path& folder) {
  // No entry is filtered by extension, so notes.txt and folders are in the map too and take part
  // in every comparison of two maps.
  std::map<std::string, ino_t> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat status {};
    // lstat looks at a link itself, not at its target, so a link put in place of a file shows as
    // another inode. An entry whose status cannot be read is left out.
    if (::lstat(entry.path().c_str(), &status) == 0) found[entry.path().filename().string()] = status.st_ino;
  }
  return found;
}

class VdirTest : public ::testing::Test {
 protected:
  VdirTest() : data(top / "data"), vdir(top / "vdir"), drives(data, {}) {
    drives.prepare();
    save("B:LEADS", cards);
  }

  // The name must be a drive letter, a colon and the card file's name, as the parts are cut by
  // position: "B:LEADS" gives the catalog B:index.key and the entry LEADS. The catalog is looked
  // up first, so that saving the same card file again, as the test with edited cards does, adds no
  // second entry.
  void save(const std::string& name, const std::vector<ProspectCard>& stored) {
    writeCardFile(drives, storeOf(stored), name + ".REC");
    if (!catalogLists(drives, std::string(1, name[0]) + ":index.key", name.substr(2))) {
      appendCatalog(drives, std::string(1, name[0]) + ":index.key", name.substr(2));
    }
  }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };

  Result exportVdir(const std::string& cardFile, const fs::path& folder) {
    std::ostringstream out, err;
    HostVcardFolder vcards(folder, &drives);
    const int status = runExport({ExportFormat::Vdir, cardFile, folder.string()}, drives, vcards, out, err);
    return {status, out.str(), err.str()};
  }

  Result importFrom(const fs::path& source, const std::string& target, bool replace = false) {
    std::ostringstream out, err;
    PreparedOnFirstLock started(drives, &err);  // each import a start of its own
    const int status = runImport({source.string(), target, replace}, started, out, err);
    return {status, out.str(), err.str()};
  }

  std::vector<ProspectCard> cardsIn(const std::string& path) { return cardsOnDrive(drives, path); }

  // The whole line an export prints for the folder vdir, to be compared exactly: a change in any
  // count or in the wording fails the test.
  std::string summary(int cardCount, int written, int unchanged, int removed) {
    return "cardminder: " + std::to_string(cardCount) + " cards in " + vdir.string() + ": " + std::to_string(written) +
           " written, " + std::to_string(unchanged) + " unchanged, " + std::to_string(removed) + " removed\n";
  }

  // Tests refer to these by position. Smith is there twice to give one NAME two UIDs, and \x82 is
  // the é of code page 437, a byte that must be converted on its way to a vCard and back.
  std::vector<ProspectCard> cards = {cardNamed("Smith"), cardNamed("Jones"), cardNamed("Smith"), cardNamed("Caf\x82")};
  TempFolder top;
  fs::path data;
  fs::path vdir;
  HostDrives drives;
};

TEST_F(VdirTest, WritesOneVcardFileACardUnderAUidThatLasts) {
  // The card file is asked for in small letters while the UIDs below are worked out from B:LEADS,
  // so the spelling on the command line must not reach the UID or the mark in the file.
  const Result r = exportVdir("b:leads", vdir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, summary(4, 4, 0, 0));
  // The last argument is which card of that NAME it is, counted from 1 in stored order: the third
  // card is the second Smith, so it gets 2.
  const std::vector<std::string> uids = {vdirUid("B:LEADS", "Smith", 1), vdirUid("B:LEADS", "Jones", 1),
                                         vdirUid("B:LEADS", "Smith", 2), vdirUid("B:LEADS", "Caf\x82", 1)};
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 4u) << "a repeated NAME gets its own UID";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    ProspectCard utf8;
    // Stored fields are in code page 437 and the files in UTF-8, so the expected card is converted
    // field by field before vcardOf builds its text.
    for (std::size_t f = 0; f < utf8.fields.size(); ++f) utf8.fields[f] = cp437ToUtf8(cards[i].fields[f]);
    EXPECT_EQ(TempFolder::contents(vdir / (uids[i] + ".vcf")), vcardOf(utf8, uids[i], "B:LEADS")) << i;
  }
  EXPECT_EQ(inodes(vdir).size(), 4u);
  // The UID stands for the card file and the NAME: another card file's Smith is another card.
  EXPECT_NE(vdirUid("C:LEADS", "Smith", 1), uids[0]);
  EXPECT_EQ(vdirUid("B:LEADS", "Smith", 1), uids[0]);
}

TEST_F(VdirTest, AnotherExportRewritesOnlyTheCardsThatChangedAndRemovesOnlyItsOwnFiles) {
  ASSERT_EQ(exportVdir("B:LEADS", vdir).status, 0);
  // Files that are not this card file's: a phone's card, another card file's export, a
  // note, and a vCard whose mark is in a second card.
  save("C:OTHER", {cardNamed("Other")});
  ASSERT_EQ(exportVdir("C:OTHER", vdir).status, 0);
  TempFolder::write(vdir / "phone-1.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith\r\nUID:phone-1\r\nEND:VCARD\r\n");
  TempFolder::write(vdir / "notes.txt", "X-CARDMINDER-CARDFILE:B:LEADS\r\n");
  TempFolder::write(vdir / "two.vcf",
                    vcardOf(cardNamed("A"), "a", "B:LEADS") + vcardOf(cardNamed("B"), "b", "B:LEADS"));
  const std::map<std::string, ino_t> before = inodes(vdir);
  const std::map<std::string, std::string> bytesBefore = TempFolder::filesUnder(vdir);

  const Result again = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, summary(4, 0, 4, 0));
  EXPECT_EQ(inodes(vdir), before) << "no file was rewritten";

  // Jones edited, the second Smith gone: Jones's file is rewritten, that Smith's removed.
  std::vector<ProspectCard> edited = {cards[0], cards[1], cards[3]};
  edited[1][CardField::HomePhone] = "555-0000";
  save("B:LEADS", edited);
  const Result third = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(third.out, summary(3, 1, 2, 1));
  std::map<std::string, ino_t> expected = before;
  expected.erase(vdirUid("B:LEADS", "Smith", 2) + ".vcf");
  const std::string jones = vdirUid("B:LEADS", "Jones", 1) + ".vcf";
  const std::map<std::string, ino_t> after = inodes(vdir);
  EXPECT_NE(after.at(jones), before.at(jones));
  expected[jones] = after.at(jones);
  EXPECT_EQ(after, expected);
  std::map<std::string, std::string> bytesAfter = TempFolder::filesUnder(vdir);
  for (const char* untouched : {"phone-1.vcf", "notes.txt", "two.vcf"}) {
    EXPECT_EQ(bytesAfter[untouched], bytesBefore.at(untouched)) << untouched;
  }
  EXPECT_NE(bytesAfter[jones].find("TEL;VALUE=text;TYPE=home:555-0000\r\n"), std::string::npos);
  EXPECT_EQ(bytesAfter[vdirUid("C:OTHER", "Other", 1) + ".vcf"],
            bytesBefore.at(vdirUid("C:OTHER", "Other", 1) + ".vcf"));
}

TEST_F(VdirTest, ALinkAtACardsNameIsReplacedAndNeverWrittenThrough) {
  // The folder is made by hand so that the link can wait at Jones's name before the first export.
  fs::create_directories(vdir);
  const fs::path outside = top / "precious.txt";
  TempFolder::write(outside, "keep me");
  const fs::path name = vdir / (vdirUid("B:LEADS", "Jones", 1) + ".vcf");
  fs::create_symlink(outside, name);
  const Result r = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TempFolder::contents(outside), "keep me");
  EXPECT_FALSE(fs::is_symlink(name));
  EXPECT_NE(TempFolder::contents(name).find("FN:Jones\r\n"), std::string::npos);
  // The link that gave way counts as one of the four files written, not as a file removed.
  EXPECT_EQ(r.out, summary(4, 4, 0, 0));
}

TEST_F(VdirTest, AnExportRemovesTheLeftoversOfAWriteCutShortAndNothingElse) {
  testing::plantLeftovers(vdir);
  const Result r = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(r.status, 0) << r.err;
  // The leftovers cleared away do not show in the count of removed files, which is for cards.
  EXPECT_EQ(r.out, summary(4, 4, 0, 0));
  EXPECT_EQ(testing::plantedStill(vdir), testing::LookAlikes);
}

TEST_F(VdirTest, AnExportWaitsWhileAnotherProgramHoldsTheFolderThenWrites) {
  fs::create_directories(vdir);
  testing::HeldFolderLock held(vdir);
  ASSERT_TRUE(held.locked());
  const testing::StartedProgram started = testing::startCardminder(
      {"--data=" + data.string(), "export", "--format", "vdir", "B:LEADS", vdir.string()}, top / "export.err");
  EXPECT_TRUE(testing::saysSoon(
      started, "cardminder: export: waiting for another program to finish its work in " + vdir.string() + "\n"))
      << TempFolder::contents(started.err);
  EXPECT_TRUE(testing::processRunning(started.pid));
  EXPECT_TRUE(fs::is_empty(vdir)) << "nothing is written while the folder is held";
  held.release();
  EXPECT_EQ(testing::waitForCardminder(started), 0) << TempFolder::contents(started.err);
  EXPECT_EQ(inodes(vdir).size(), 4u);
}

TEST_F(VdirTest, ExportRefusalsAndUsageErrors) {
  TempFolder::write(top / "afile", "x");
  // A folder kept by sync: an export beside it would double each contact the phone made.
  const fs::path synced = top / "synced";
  fs::create_directories(synced);
  TempFolder::write(synced / ".cardminder.sync", "cardminder sync state 1\tB:LEADS\n");
  TempFolder::write(synced / "phone-1.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nUID:phone-1\r\nEND:VCARD\r\n");
  const struct {
    fs::path folder;
    std::string why;
  } refused[] = {
      {top / "afile", (top / "afile").string() + " is not a folder"},
      {synced, synced.string() + " is kept by sync (it holds .cardminder.sync): cardminder sync B:LEADS " +
                   synced.string() + " brings it up to date"},
      // The folder's lock would be a drive's: refused before any lock is taken.
      {data / "C", (data / "C").string() + " is the folder of drive C; a vCard folder must be a folder of its own"},
      {data / "B" / "cards", (data / "B" / "cards").string() + " lies inside the folder of drive B"},
      {top.path(), top.path().string() + " holds the folder of drive A"},
  };
  for (const auto& c : refused) {
    const std::map<std::string, std::string> before = TempFolder::filesUnder(top.path());
    const Result r = exportVdir("B:LEADS", c.folder);
    EXPECT_EQ(r.status, 1) << c.why;
    EXPECT_EQ(r.err.rfind("cardminder: export: " + c.why, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << c.why;
    EXPECT_EQ(TempFolder::filesUnder(top.path()), before) << c.why;
  }
  EXPECT_FALSE(fs::exists(data / "B" / "cards"));
  const Result notListed = exportVdir("B:NOPE", vdir);
  EXPECT_EQ(notListed.status, 1);
  EXPECT_FALSE(fs::exists(vdir)) << "nothing is made for a card file that is not there";

  const std::string dataOption = "--data=" + data.string();
  const struct {
    std::vector<std::string> args;
    std::string why;
  } usage[] = {
      {{dataOption, "export", "--format", "vdir", "B:LEADS"}, "export --format vdir needs the folder DIR"},
      {{dataOption, "export", "B:LEADS", vdir.string()}, "a folder (" + vdir.string() + ") goes with --format vdir"},
  };
  for (const auto& u : usage) {
    const testing::ProgramRun run = testing::runCardminder(u.args);
    EXPECT_EQ(run.status, 2) << u.why;
    EXPECT_NE(run.err.find(u.why), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(vdir));
}

TEST_F(VdirTest, ImportOfAVdirOrdersItsCardsByNameAndNamesWhatItPassesOver) {
  ASSERT_EQ(exportVdir("B:LEADS", vdir).status, 0);
  TempFolder::write(
      vdir / "phone-1.vcf",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:adams\r\nEMAIL:a@b.c\r\nORG:x\r\nTEL;TYPE=CELL:1\r\nEND:VCARD\r\n");
  TempFolder::write(vdir / "phone-2.VCF", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Baker\r\nEMAIL:b@b.c\r\nEND:VCARD\r\n");
  TempFolder::write(vdir / "readme.txt", "not a vCard");
  fs::create_directories(vdir / "sub.vcf");
  const Result r = importFrom(vdir, "C:PHONE");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cardminder: 6 cards written to C:PHONE.REC\n");
  EXPECT_EQ(r.err, "cardminder: import: passed over what could not be read in " + vdir.string() +
                       ": sub.vcf: a folder, not a file\n"
                       "cardminder: import: passed over, as no card field takes them: EMAIL, ORG\n");
  ProspectCard adams, baker;
  adams.name() = "adams";
  adams[CardField::HomePhone] = "1";
  baker.name() = "Baker";
  EXPECT_EQ(cardsIn("C:PHONE.REC"), (std::vector<ProspectCard>{adams, baker, cards[3], cards[1], cards[0], cards[2]}));
}

TEST_F(VdirTest, ImportRefusalsLeaveTheDataFolderAsItWas) {
  fs::create_directories(top / "empty");
  fs::create_directories(top / "many");
  for (int i = 0; i <= MaxCardsLimit; ++i) {
    TempFolder::write(top / "many" / (std::to_string(i) + ".vcf"), vcardOf(cardNamed("card " + std::to_string(i))));
  }
  fs::create_directories(top / "bad");
  TempFolder::write(top / "bad" / "a.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nEMAIL:a@b\r\nEND:VCARD\r\n");
  TempFolder::write(top / "bad" / "b.vcf", "BEGIN:VCARD\r\nFN:A\r\n");
  TempFolder::write(top / "cut.vcf", "BEGIN:VCARD\r\nFN:A\r\n");
  TempFolder::write(top / "ok.vcf", vcardOf(cardNamed("New")));
  const struct {
    fs::path source;
    std::string target;
    std::string why;
  } cases[] = {
      {top / "empty", "C:NEW", (top / "empty").string() + " holds no .vcf file"},
      {top / "many", "C:NEW", (top / "many").string() + " holds 61 cards; a card file holds at most 60"},
      {top / "bad", "C:NEW",
       (top / "bad").string() + ": no .vcf file gives a card (a.vcf passed over: line 1: a card needs a name"},
      {top / "cut.vcf", "C:NEW", (top / "cut.vcf").string() + ", line 1: the vCard that starts here has no END:VCARD"},
      {top / "ok.vcf", "B:LEADS", "B:LEADS is already there (--replace writes over it)"},
  };
  for (const auto& c : cases) {
    const std::map<std::string, std::string> before = TempFolder::filesUnder(data);
    const Result r = importFrom(c.source, c.target);
    EXPECT_EQ(r.status, 1) << c.why;
    EXPECT_EQ(r.err.rfind("cardminder: import: " + c.why, 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with("; nothing was written\n")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(TempFolder::filesUnder(data), before) << c.why;
  }
}

TEST_F(VdirTest, ImportReplacingACardFileKeepsTheOldOneAsBak) {
  const std::string old = TempFolder::contents(data / "B" / "LEADS.REC");
  // A file of vCards without the .vcf name is known by its first line.
  TempFolder::write(top / "phone.txt",
                    "\xEF\xBB\xBF"
                    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jane\r\nEND:VCARD\r\n");
  const Result r = importFrom(top / "phone.txt", "B:LEADS", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TempFolder::contents(data / "B" / "LEADS.BAK"), old);
  EXPECT_EQ(cardsIn("B:LEADS.REC").at(0).name(), "Jane Doe");
}

// Entries of a folder that are no file to read: each is named with its reason and passed
// over; when no card could be read at all the import is refused and writes nothing, so a
// --replace never empties the card file.
TEST_F(VdirTest, ImportNamesTheEntriesItCannotReadAndNeverWritesNothingOverACardFile) {
  const auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); };
  const auto loop = [](const fs::path& at) { fs::create_symlink(at.filename(), at); };
  const auto device = [](const fs::path& at) { fs::create_symlink("/dev/null", at); };
  const auto dangling = [](const fs::path& at) { fs::create_symlink("nothing-here", at); };
  const auto large = [](const fs::path& at) {
    TempFolder::write(at, "");
    fs::resize_file(at, ImportByteLimit + 1);
  };
  const auto good = [](const fs::path& at) { TempFolder::write(at, vcardOf(cardNamed("Good"))); };
  using Make = std::function<void(const fs::path&)>;
  const std::string largeWhy =
      "larger than " + std::to_string(ImportByteLimit) + " bytes (" + std::to_string(ImportByteLimit + 1) + ")";
  const struct Case {
    const char* what;
    std::vector<std::pair<std::string, Make>> entries;
    std::string named;  // the passed-over line's list
    bool imported;
  } cases[] = {
      {"only a FIFO", {{"a.vcf", fifo}}, "a.vcf: a FIFO, not a file", false},
      {"only a loop of links", {{"a.vcf", loop}}, "a.vcf: a loop of links", false},
      {"a FIFO and a link loop",
       {{"a.vcf", fifo}, {"b.vcf", loop}},
       "a.vcf: a FIFO, not a file, b.vcf: a loop of links",
       false},
      {"one good file among unreadable ones",
       {{"a.vcf", fifo}, {"b.vcf", loop}, {"c.vcf", good}, {"d.vcf", device}, {"e.vcf", dangling}, {"f.vcf", large}},
       "a.vcf: a FIFO, not a file, b.vcf: a loop of links, d.vcf: a character device, not a file, "
       "e.vcf: a link to a file that is not there, f.vcf: " +
           largeWhy,
       true},
  };
  const std::string leads = TempFolder::contents(data / "B" / "LEADS.REC");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = top / ("entries" + std::to_string(++n));
    fs::create_directories(folder);
    for (const auto& [name, make] : c.entries) make(folder / name);
    const std::map<std::string, std::string> before = TempFolder::filesUnder(data);
    const Result r = importFrom(folder, "B:LEADS", true);
    const std::string named =
        "cardminder: import: passed over what could not be read in " + folder.string() + ": " + c.named + "\n";
    EXPECT_EQ(r.err.rfind(named, 0), 0u) << r.err;
    if (c.imported) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, named);
      EXPECT_EQ(cardsIn("B:LEADS.REC"), std::vector<ProspectCard>{cardNamed("Good")});
      EXPECT_EQ(TempFolder::contents(data / "B" / "LEADS.BAK"), leads);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, named + "cardminder: import: " + folder.string() +
                         ": no .vcf file in it could be read; nothing was written\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(TempFolder::filesUnder(data), before) << "the card file keeps its cards";
  }
}

// What import passes over comes from outside: it reaches standard error escaped, each name
// cut, a few names and a count, whatever the file holds. Two sizes of the same shape give
// the same bounded line (the collecting costs time in proportion to the names).
TEST_F(VdirTest, PassedOverNamesAreEscapedAndTheirLineBounded) {
  for (const std::size_t count : {std::size_t{3000}, std::size_t{60000}}) {
    SCOPED_TRACE(count);
    std::string vcard = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Many\r\nX-A\x1b[2J:1\r\n";
    for (std::size_t i = 0; i < count; ++i) vcard += "X-P" + std::to_string(i) + ":v\r\n";
    vcard += "END:VCARD\r\n";
    TempFolder::write(top / "many.vcf", vcard);
    const Result r = importFrom(top / "many.vcf", "C:MANY", true);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
    EXPECT_EQ(r.err,
              "cardminder: import: passed over, as no card field takes them: X-A\\x1b[2J, X-P0, X-P1, X-P2, "
              "X-P3, X-P4, X-P5, X-P6 and " +
                  std::to_string(count - 7) + " more\n");
  }
  // A CSV header of as many columns as an import reads, 4,095 of them naming no field: one
  // short line, not a line of every column.
  std::string csv = "Name";
  for (int i = 0; i < 4095; ++i) csv += ",Col\x1b" + std::to_string(i);
  TempFolder::write(top / "wide.csv", csv + "\r\nAdams" + std::string(4095, ',') + "\r\n");
  const Result wide = importFrom(top / "wide.csv", "C:WIDE", true);
  ASSERT_EQ(wide.status, 0) << wide.err.substr(wide.err.size() > 400 ? wide.err.size() - 400 : 0);
  EXPECT_LT(wide.err.size(), 2000u);
  EXPECT_EQ(wide.err.find('\x1b'), std::string::npos);
  EXPECT_NE(wide.err.find("column 2 \"Col\\x1b0\", column 3 \"Col\\x1b1\""), std::string::npos) << wide.err;
  EXPECT_NE(wide.err.find(" and 4087 more (the fields are Name, "), std::string::npos) << wide.err;
}

// Into a folder of vCards it did not write (a phone's), the export finds each card's vCard
// as a first sync does: by the UID an export gave it, else by NAME. No contact gets a
// second file, and a first sync after it doubles nothing.
TEST_F(VdirTest, AnExportIntoAPhonesFolderFindsEachCardsVcardAsAFirstSyncDoes) {
  fs::create_directories(vdir);
  const std::string jonesUid = vdirUid("B:LEADS", "Jones", 1);
  TempFolder::write(vdir / "phone-1.vcf",
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Smith\r\nEMAIL:s@example.com\r\nEND:VCARD\r\n");
  TempFolder::write(vdir / "renamed.vcf",
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + jonesUid + "\r\nFN:Jonesy\r\nEND:VCARD\r\n");
  TempFolder::write(vdir / "bob.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bob\r\nFN:Bob\r\nEND:VCARD\r\n");
  // Another card file's export of a Smith is that card file's, not this one's Smith.
  save("C:OTHER", {cardNamed("Caf\x82")});
  ASSERT_EQ(exportVdir("C:OTHER", vdir).status, 0);
  const std::string other = TempFolder::contents(vdir / (vdirUid("C:OTHER", "Caf\x82", 1) + ".vcf"));

  const Result r = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, summary(4, 4, 0, 0));
  const std::set<std::string> expected = {"phone-1.vcf",
                                          "renamed.vcf",
                                          "bob.vcf",
                                          vdirUid("B:LEADS", "Smith", 2) + ".vcf",
                                          vdirUid("B:LEADS", "Caf\x82", 1) + ".vcf",
                                          vdirUid("C:OTHER", "Caf\x82", 1) + ".vcf"};
  std::set<std::string> names;
  for (const auto& [name, inode] : inodes(vdir)) names.insert(name);
  EXPECT_EQ(names, expected);
  const std::string smith = TempFolder::contents(vdir / "phone-1.vcf");
  EXPECT_NE(smith.find("FN:Smith\r\n"), std::string::npos);
  EXPECT_NE(smith.find("Smith-field3"), std::string::npos) << "the card's fields written in";
  EXPECT_NE(smith.find("EMAIL:s@example.com\r\n"), std::string::npos) << "what the phone added stays";
  EXPECT_NE(TempFolder::contents(vdir / "renamed.vcf").find("FN:Jones\r\n"), std::string::npos);
  EXPECT_EQ(TempFolder::contents(vdir / (vdirUid("C:OTHER", "Caf\x82", 1) + ".vcf")), other);
  // Again: every file is found where it was, and none is written.
  EXPECT_EQ(exportVdir("B:LEADS", vdir).out, summary(4, 0, 4, 0));

  // A first sync of that folder pairs the same files: the card file gains the phone's Bob
  // and C:OTHER's card, and nothing of B:LEADS is doubled on either side.
  fs::remove(vdir / (vdirUid("C:OTHER", "Caf\x82", 1) + ".vcf"));
  std::ostringstream out, err;
  HostVcardFolder vcards(vdir, &drives);
  ASSERT_EQ(runSync({"B:LEADS", vdir.string(), Prefer::Card}, drives, vcards, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "B:LEADS: 1 card added here\n") << err.str();
  EXPECT_EQ(cardsIn("B:LEADS.REC").size(), 5u);
  EXPECT_EQ(inodes(vdir).size(), 6u) << "five vCards and the state";
}

// The export's folder and files are the user's alone; a vCard another program wrote after
// the export read it stays as that program made it, named.
TEST_F(VdirTest, AnExportMakesPrivateFilesAndLeavesAVcardChangedMeanwhile) {
  const mode_t old = ::umask(022);
  const auto modeOf = [](const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  };
  ASSERT_EQ(exportVdir("B:LEADS", vdir).status, 0);
  ::umask(old);
  EXPECT_EQ(modeOf(vdir), 0700u);
  for (const auto& entry : fs::directory_iterator(vdir)) EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();

  const fs::path jones = vdir / (vdirUid("B:LEADS", "Jones", 1) + ".vcf");
  const std::string theirs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + vdirUid("B:LEADS", "Jones", 1) +
                             "\r\nFN:Jones\r\nNOTE:the phone's\r\nEND:VCARD\r\n";
  std::vector<ProspectCard> edited = cards;
  edited[1][CardField::City] = "Lynn";
  save("B:LEADS", edited);
  Result r;
  {
    testing::HostCallWatch watch;
    watch.beforeFirstFileFlush = [&] {
      TempFolder::write(vdir / "other.tmp", theirs);
      fs::rename(vdir / "other.tmp", jones);
    };
    r = exportVdir("B:LEADS", vdir);
    ASSERT_FALSE(watch.beforeFirstFileFlush);
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "cardminder: export: " + jones.filename().string() +
                       " was changed by another program during the export; left as it made it\n");
  EXPECT_EQ(r.out, summary(4, 0, 3, 0));
  EXPECT_EQ(TempFolder::contents(jones), theirs);
}

// A phone's contact paired by NAME may sit in the file whose name another card's UID
// gives: that card gets a file of its own, and no file holds two cards.
TEST_F(VdirTest, ACardNeverTakesTheFileAnotherCardWasPairedWith) {
  fs::create_directories(vdir);
  const std::string taken = vdirUid("B:LEADS", "Smith", 2) + ".vcf";
  TempFolder::write(vdir / taken, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x\r\nFN:Jones\r\nEND:VCARD\r\n");
  const Result r = exportVdir("B:LEADS", vdir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, summary(4, 4, 0, 0));
  EXPECT_EQ(inodes(vdir).size(), 4u);
  EXPECT_NE(TempFolder::contents(vdir / taken).find("FN:Jones\r\n"), std::string::npos);
  EXPECT_NE(TempFolder::contents(vdir / (vdirUid("B:LEADS", "Smith", 3) + ".vcf")).find("FN:Smith\r\n"),
            std::string::npos);
  EXPECT_EQ(exportVdir("B:LEADS", vdir).out, summary(4, 0, 4, 0)) << "found again where they were";
}

}  // namespace
}  // namespace cardminder
