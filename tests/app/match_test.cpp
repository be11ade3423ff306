// The match command through the built program: a data folder of several card files on two
// drives, a table of listings to the lines printed and the exit status (the fitting first,
// the doubtful under their heading, each group ranked); bad command lines; card files that
// cannot be read named and passed over; the drives read under their locks, nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/commands/match.h"
#include "core/card_file.h"
#include "platform/host_drives.h"
#include "support/null_printer.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"
#include "support/watched_drives.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::cardOf;
using testing::folderSnapshot;
using testing::TempFolder;
using testing::WatchedDrives;

// Stands once above the doubtful cards and is absent where none is in doubt. Rows printed with
// --tab do without it: there the word fits or check in the row tells the two groups apart.
const std::string Heading = "To check (a field blank, not readable or unsure):\n";
const std::string TwoPassedOver = "2 cards with none of these fields filled were passed over\n";

// Drive B lists LEADS (Smith, José Müller, Adams, Baker, Dunn) and OLD (Early); drive C
// lists CUT (cut inside a card), GHOST (not on the drive) and BUYERS (Señor Núñez, Fox).
class MatchTest : public ::testing::Test {
 protected:
  MatchTest() : data(top / "data"), drives(data, {}) {
    drives.prepare();
    // Text is stored as code page 437 bytes, so \x82 is é and \x81 is ü, while the program prints
    // UTF-8, where é is C3 A9. The five prices are a range, full figures, a blank, words without a
    // number, and an upper limit.
    writeCardFile(drives,
                  storeOf({cardOf("Smith, John", {{CardField::BusPhone, "555-0101"},
                                                  {CardField::HomePhone, "555-0102"},
                                                  {CardField::PriceRange, "250-300K"},
                                                  {CardField::Income, "60K"},
                                                  {CardField::CashDown, "20K"},
                                                  {CardField::Bedrooms, "3-4"},
                                                  {CardField::Style, "Ranch or split level"},
                                                  {CardField::Garage, "2 car"},
                                                  {CardField::AreaDesired, "Keizer / West Salem"}}),
                           cardOf("Jos\x82 M\x81ller", {{CardField::HomePhone, "555-0202"},
                                                        {CardField::PriceRange, "$250,000 to $300,000"},
                                                        {CardField::Bedrooms, "3+"},
                                                        {CardField::Style, "Split level"},
                                                        {CardField::AreaDesired, "SALEM"}}),
                           cardOf("Adams", {{CardField::AreaDesired, "Keizer"}}),
                           cardOf("Baker", {{CardField::PriceRange, "call me"},
                                            {CardField::Bedrooms, "3"},
                                            {CardField::AreaDesired, "Keizer"}}),
                           cardOf("Dunn", {{CardField::PriceRange, "under 200K"},
                                           {CardField::Bedrooms, "3"},
                                           {CardField::Style, "Colonial"},
                                           {CardField::AreaDesired, "Keizer"}})}),
                  "B:LEADS.REC");
    writeCardFile(drives, storeOf({cardOf("Early", {{CardField::Bedrooms, "4"}, {CardField::AreaDesired, "keizer"}})}),
                  "B:OLD.REC");
    // An entry in the catalog brings a card file into a match that names none; the file alone does
    // not matter. GHOST below has an entry and no file, and is still looked for.
    appendCatalog(drives, "B:index.key", "LEADS");
    appendCatalog(drives, "B:index.key", "OLD");
    TempFolder::write(data / "C" / "CUT.REC", "CUT\r\nline 2\r\n");
    // The name is broken before ez because a hex escape takes in all the hex digits that follow
    // it: \xA4e would be one escape, too large for a char. The expected lines below are broken
    // there for the same reason.
    writeCardFile(drives,
                  storeOf({cardOf("Se\xA4or N\xA3\xA4"
                                  "ez",
                                  {{CardField::BusPhone, "555-0404"},
                                   {CardField::PriceRange, "265K"},
                                   {CardField::Bedrooms, "at least 3 bedrooms"},
                                   {CardField::AreaDesired, "Keizer, Salem"}}),
                           cardOf("Fox", {{CardField::PriceRange, "1-1.5M"},
                                          {CardField::Bedrooms, "5+"},
                                          {CardField::AreaDesired, "Dallas / Mont\x82 Vista"}})}),
                  "C:BUYERS.REC");
    // CUT and GHOST stand before BUYERS in the catalog, so the cards of BUYERS show that a match
    // goes on after card files it could not read.
    for (const char* name : {"CUT", "GHOST", "BUYERS"}) appendCatalog(drives, "C:index.key", name);
  }

  // Runs the built program on this test's data folder. The option and the command name go in front
  // of args, so an empty list gives the bare command without a listing.
  testing::ProgramRun match(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data=" + data.string(), "match"});
    return testing::runCardminder(args);
  }

  // Members are built in the order declared here: data is a path inside top, and drives is built
  // on data, so the three must not change places.
  TempFolder top;
  fs::path data;
  HostDrives drives;
};

TEST_F(MatchTest, FittingProspectsComeFirstTheDoubtfulUnderAHeadingEachRanked) {
  // A plain line names the phones that are filled and leaves out the others, as for José's
  // business phone. A --tab row keeps an empty column instead.
  const std::string smithCard = "B:LEADS  Smith, John  Business phone 555-0101  Home phone 555-0102";
  const std::string joseCard = "B:LEADS  Jos\xC3\xA9 M\xC3\xBCller  Home phone 555-0202";
  const std::string senorCard =
      "C:BUYERS  Se\xC3\xB1or N\xC3\xBA\xC3\xB1"
      "ez  Business phone 555-0404";
  // One filled field that speaks against the listing drops a card without a line, however well the
  // rest fits: Dunn's 3 bedrooms and Keizer do not help against $265,000 when the card says under
  // 200K. A blank or unreadable field beside fitting ones makes the card doubtful. A card with all
  // the asked fields blank is passed over.
  const struct {
    std::vector<std::string> args;
    // The whole of standard output. Ranges are written out, the letter serving both ends: 250-300K
    // becomes $250,000-$300,000 and 1-1.5M becomes $1,000,000-$1,500,000. A single price such as
    // 265K is called near, not in.
    std::string out;
    // 0 when at least one card fits, 1 when none does. Doubtful cards do not count: a price of 2M
    // shows Baker under the heading and still ends with 1.
    int status;
  } cases[] = {
      // Adams and Early have no price range: passed over, and counted.
      {{"--price", "265K"},
       smithCard + "  price $265,000 in $250,000-$300,000\n" + joseCard + "  price $265,000 in $250,000-$300,000\n" +
           senorCard + "  price $265,000 near $265,000\n" + Heading +
           "B:LEADS  Baker  price not readable: 'call me'\n" + TwoPassedOver,
       0},
      // Baker has two of three read and fitting, Adams one: Baker first.
      {{"--price", "$265,000", "--bedrooms", "3", "--area", "keizer"},
       smithCard + "  price $265,000 in $250,000-$300,000  bedrooms 3 in 3-4  area Keizer\n" + senorCard +
           "  price $265,000 near $265,000  bedrooms 3 in 3+  area Keizer\n" + Heading +
           "B:LEADS  Baker  price not readable: 'call me'  bedrooms 3 in 3  area Keizer\n" +
           "B:LEADS  Adams  price blank  bedrooms blank  area Keizer\n",
       0},
      {{"--bedrooms", "5", "--tab"},
       "B:LEADS\tJos\xC3\xA9 M\xC3\xBCller\t\t555-0202\tfits\tbedrooms 5 in 3+\n"
       "C:BUYERS\tSe\xC3\xB1or N\xC3\xBA\xC3\xB1"
       "ez\t555-0404\t\tfits\tbedrooms 5 in 3+\n"
       "C:BUYERS\tFox\t\t\tfits\tbedrooms 5 in 5+\n",
       0},
      // José's split level is another style; the table does not know Dunn's colonial.
      {{"--style", "RANCH", "--money", "B:LEADS"},
       smithCard + "  Income 60K  Cash down 20K  style Ranch\n" + Heading +
           "B:LEADS  Dunn  style unsure: 'Colonial'\n" + TwoPassedOver,
       0},
      {{"--tab", "--money", "--style", "ranch", "--garage", "2 CAR", "b:leads"},
       "B:LEADS\tSmith, John\t555-0101\t555-0102\t60K\t20K\tfits\tstyle Ranch\tgarage 2 car in 2 car\n"
       "B:LEADS\tDunn\t\t\t\t\tcheck\tstyle unsure: 'Colonial'\tgarage blank\n",
       0},
      // Only the doubtful: they are shown, and nothing fits.
      {{"--price", "2M"}, Heading + "B:LEADS  Baker  price not readable: 'call me'\n" + TwoPassedOver, 1},
      {{"--price", "265K", "--area", "nowhere", "B:OLD"}, "", 1},
      {{"--area", "SALEM", "C:", "B:LEADS"},  // card files in the order named
       senorCard + "  area Salem\n" + smithCard + "  area West Salem\n" + joseCard + "  area SALEM\n",
       0},
      {{"--area", "MONT\xC3\x89 vista"}, "C:BUYERS  Fox  area Mont\xC3\xA9 Vista\n", 0},  // É is é
      {{"--area", "monte vista"}, "", 1},
      {{"--price", "1.2M", "--bedrooms", "6", "C:BUYERS", "c:buyers.rec"},
       "C:BUYERS  Fox  price $1,200,000 in $1,000,000-$1,500,000  bedrooms 6 in 5+\n",
       0},
      {{"--bedrooms", "3", "A:", "D:"}, "", 1},
  };
  const auto before = folderSnapshot(data);
  // The area cases ignore case but not accents: SALEM is found in West Salem and É equals é, yet
  // monte vista does not find the card's Mont\x82 Vista. Naming C:BUYERS again as c:buyers.rec
  // must not print Fox twice.
  for (const auto& c : cases) {
    const testing::ProgramRun run = match(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.out, c.out) << shown;
    EXPECT_EQ(run.status, c.status) << shown << run.err;
  }
  EXPECT_EQ(folderSnapshot(data), before);  // match writes nothing
}

TEST_F(MatchTest, ABadCommandLineIsStatusTwo) {
  // The first two lines give no field to compare. Others hold a value out of range, such as -1 or
  // 100 bedrooms, and several at the end fail by combination alone: --tab is good in a plain match
  // but not beside --format csv.
  const std::vector<std::string> cases[] = {
      {},  // nothing of the house
      {"--tab", "--money", "B:"},
      {"--price", "abc"},
      {"--price", "250-300K"},  // the house has one price
      {"--price", ""},
      {"--bedrooms", "three"},
      {"--bedrooms", "-1"},
      {"--bedrooms", "100"},
      {"--area", ""},
      {"--area", "  "},
      {"--style", "\xE2\x82\xAC"},  // € has no code page 437 form, so no card holds it
      {"--price", "265K", "E:"},
      {"--price", "265K", "LEADS"},  // a card file is named with its drive
      {"--price", "265K", "--colour"},
      {"--price", "265K", "--bom"},  // the hand-offs take their own options only
      {"--price", "265K", "--format", "vcard", "--bom"},
      {"--price", "265K", "--format", "csv", "--tab"},
      {"--price", "265K", "--format", "csv", "--money"},
      {"--price", "265K", "--format", "csv", "--print", "labels"},
      {"--price", "265K", "--format", "vdir"},
      {"--price", "265K", "--print", "envelopes"},
  };
  for (const auto& args : cases) {
    const testing::ProgramRun run = match(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("cardminder: "), std::string::npos) << ::testing::PrintToString(args);
  }
}

TEST_F(MatchTest, WhatCannotBeReadIsNamedByItsCardFileAndPassedOver) {
  // Entries of the drive that are no card file to read, each named by its card file.
  ASSERT_EQ(::mkfifo((data / "C" / "PIPE.REC").c_str(), 0600), 0);
  fs::create_directory(data / "C" / "SUB.REC");
  for (const char* name : {"PIPE", "SUB"}) appendCatalog(drives, "C:index.key", name);
  const std::string fox = "C:BUYERS  Fox  price $1,200,000 in $1,000,000-$1,500,000  bedrooms 6 in 5+\n";
  // Baker is not doubtful here: the price cannot be read, but 3 bedrooms already rule out 6, as
  // Early's 4 do. Adams fills neither field and is the one card counted.
  const testing::ProgramRun all = match({"--price", "1.2M", "--bedrooms", "6"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out, fox + "1 card with none of these fields filled was passed over\n");  // Adams
  for (const char* said :
       {"cardminder: match: Input past end (C:CUT.REC ends in the middle of a card)\n",
        "cardminder: match: File not found (C:GHOST.REC: there is no such file)\n",
        "cardminder: match: Disk Media Error (C:PIPE.REC: the file is a FIFO, not a card file)\n",
        "cardminder: match: Disk Media Error (C:SUB.REC: the file is a folder, not a card file)\n"}) {
    EXPECT_NE(all.err.find(said), std::string::npos) << said << all.err;
  }
  EXPECT_EQ(all.err.find("BUYERS"), std::string::npos) << all.err;
  EXPECT_EQ(all.err.find("drive C"), std::string::npos) << all.err;

  // Without its folder drive D cannot be read at all, so the message names the drive and not a
  // card file. BUYERS is named last and still matched, which keeps the status at 0.
  fs::remove_all(data / "D");
  const testing::ProgramRun named = match({"--price", "1.2M", "--bedrooms", "6", "D:", "B:NOPE", "C:BUYERS"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, fox);
  const std::string driveD =
      "cardminder: match: Disk not Ready (drive D (" + (data / "D").string() + "): No such file or directory)\n";
  EXPECT_NE(named.err.find(driveD), std::string::npos) << named.err;
  EXPECT_NE(named.err.find("cardminder: match: the catalog of drive B does not list NOPE; it lists B:LEADS, B:OLD\n"),
            std::string::npos)
      << named.err;
}

// Calls runMatch in this process instead of starting the program, so that WatchedDrives can stand
// between the command and the drives and note how they are used.
TEST_F(MatchTest, DrivesAreReadUnderTheirLocksAndNothingIsWritten) {
  WatchedDrives watched(drives);
  std::ostringstream out, err;
  MatchRequest request;
  request.listing.bedrooms = 5;
  request.tab = true;
  testing::NullPrinter printer;
  EXPECT_EQ(runMatch(request, watched, printer, out, err), 0);
  EXPECT_EQ(out.str(),
            "B:LEADS\tJos\xC3\xA9 M\xC3\xBCller\t\t555-0202\tfits\tbedrooms 5 in 3+\n"
            "C:BUYERS\tSe\xC3\xB1or N\xC3\xBA\xC3\xB1"
            "ez\t555-0404\t\tfits\tbedrooms 5 in 3+\n"
            "C:BUYERS\tFox\t\t\tfits\tbedrooms 5 in 5+\n");
  // With --tab the count goes to standard error, which leaves nothing but rows on standard output;
  // the plain form ends the listing with it.
  EXPECT_NE(err.str().find("cardminder: match: 1 card with none of these fields filled was passed over\n"),
            std::string::npos)
      << err.str();
  // A lower bound, so further reads do no harm. It is needed because the check for unlocked reads
  // would also pass if nothing had been read.
  EXPECT_GE(watched.reads, 8);  // four catalogs, four card files
  EXPECT_EQ(watched.unlockedReads, std::vector<std::string>{});
  EXPECT_EQ(watched.writes, std::vector<std::string>{});
}

}  // namespace
}  // namespace cardminder
