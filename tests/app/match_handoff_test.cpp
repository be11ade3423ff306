// The match command from the listing to the mail: a data folder of two card files as agents
// fill them, the asked house "ranch, $265K, 3 bedrooms, Keizer"; blank cards passed over and
// counted, a prospect in both files listed once naming both, the fits as CSV and vCards read
// back by the program's own readers, and as labels and card sheets byte for byte as the
// print-out menu prints the same cards.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "core/card_file.h"
#include "exchange/card_exchange.h"
#include "exchange/csv.h"
#include "exchange/vcard_reader.h"
#include "platform/host_drives.h"
#include "support/print_runs.h"
#include "support/processes.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"
#include "support/watched_drives.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::cardOf;
using testing::TempFolder;

// The option values are typed as an agent would type them: the listing gives 265K back as
// $265,000, and the area matches cards that say Keizer or keizer. match() puts these words after
// the command name, while the Ctrl-C test, which starts the program itself, adds them by hand.
const std::vector<std::string> TheHouse = {"--style",    "ranch", "--price", "265K",
                                           "--bedrooms", "3",     "--area",  "keizer"};

// B:LEADS as the agent keeps it; C:OLD an older file that holds Smith again (his NAME and
// phones typed otherwise) and one more buyer.
class MatchHandoffTest : public ::testing::Test {
 protected:
  MatchHandoffTest() : data(top / "data"), drives(data, {}) {
    drives.prepare();
    // Smith and Lee fit. Cole agrees on price, bedrooms and area, but "Colonial" does not settle
    // the style, so he is listed to check. Tom's "2 story" contradicts ranch, so he must appear
    // nowhere in the output. The last two cards fill none of the four asked fields and make up the
    // count of 2 passed over.
    writeCardFile(drives,
                  storeOf({smith, lee,
                           cardOf("Cole, Ed", {{CardField::PriceRange, "265K"},
                                               {CardField::Bedrooms, "3"},
                                               {CardField::Style, "Colonial"},
                                               {CardField::AreaDesired, "Keizer"}}),
                           cardOf("Two, Tom", {{CardField::PriceRange, "265K"},
                                               {CardField::Bedrooms, "3"},
                                               {CardField::Style, "2 story"},
                                               {CardField::AreaDesired, "Keizer"}}),
                           cardOf("Phone Only", {{CardField::HomePhone, "555-0909"}}),
                           cardOf("Rescued", {{CardField::Comments, "from the rescue file"}})}),
                  "B:LEADS.REC");
    // This Smith differs from the one in B:LEADS in case, spacing and phone punctuation, though
    // the digits are the same. His "under 200K" does not take in $265,000, so a listing that
    // showed this card instead of the B:LEADS one would give itself away by its price.
    writeCardFile(drives,
                  storeOf({cardOf("SMITH,  JOHN", {{CardField::BusPhone, "555 0101"},
                                                   {CardField::HomePhone, "(555) 0102"},
                                                   {CardField::PriceRange, "under 200K"}}),
                           day}),
                  "C:OLD.REC");
    // The tests name no card file on the command line, so each file is also entered in the catalog
    // of its drive.
    appendCatalog(drives, "B:index.key", "LEADS");
    appendCatalog(drives, "C:index.key", "OLD");
  }

  // Each insert goes to the front, so the pieces are added last to first. match({"--print",
  // "labels"}, {"--printer", p}) runs as --data=..., --printer p, match, the words of TheHouse,
  // --print labels. `before` is for options that stand ahead of the command name, `args` for those
  // of match itself.
  testing::ProgramRun match(std::vector<std::string> args, const std::vector<std::string>& before = {}) {
    args.insert(args.begin(), TheHouse.begin(), TheHouse.end());
    args.insert(args.begin(), "match");
    args.insert(args.begin(), before.begin(), before.end());
    args.insert(args.begin(), "--data=" + data.string());
    return testing::runCardminder(args);
  }

  // Each field fits by a different route: the price lies inside a range whose first figure has no
  // K of its own, 3 is the low end of 3-4, "Rancher" stands for ranch, and Keizer is one of two
  // areas.
  const ProspectCard smith = cardOf("Smith, John", {{CardField::Address, "12 Oak St"},
                                                    {CardField::City, "Salem"},
                                                    {CardField::State, "OR"},
                                                    {CardField::Zip, "97301"},
                                                    {CardField::BusPhone, "555-0101"},
                                                    {CardField::HomePhone, "555-0102"},
                                                    {CardField::PriceRange, "250-300K"},
                                                    {CardField::Bedrooms, "3-4"},
                                                    {CardField::Style, "Rancher"},
                                                    {CardField::AreaDesired, "Keizer / West Salem"}});
  // A single price is reported as "near" and not "in" a range. The comment holds a code page 437
  // é, a comma and quotation marks, so the CSV and vCard round trips must convert and escape them
  // correctly to give back an equal card.
  const ProspectCard lee = cardOf("Lee, Ann", {{CardField::Address, "1 Elm"},
                                               {CardField::City, "Keizer"},
                                               {CardField::State, "OR"},
                                               {CardField::Zip, "97303"},
                                               {CardField::HomePhone, "555-0202"},
                                               {CardField::PriceRange, "$265,000"},
                                               {CardField::Bedrooms, "3"},
                                               {CardField::Style, "Single level"},
                                               {CardField::AreaDesired, "Keizer"},
                                               {CardField::Comments, "Caf\x82 owner, \"call after 5\""}});
  // With no phone on the card, the listing goes straight from the name to the reasons. "3-3" is
  // shown as plain 3, and the area is shown in the small letters of the card.
  const ProspectCard day = cardOf("Day, Pat", {{CardField::Address, "9 Pine"},
                                               {CardField::City, "Salem"},
                                               {CardField::State, "OR"},
                                               {CardField::Zip, "97302"},
                                               {CardField::PriceRange, "250K-300K"},
                                               {CardField::Bedrooms, "3-3"},
                                               {CardField::Style, "1 story"},
                                               {CardField::AreaDesired, "keizer"}});
  // The order of these three members matters: `data` is built from `top`, and `drives` from
  // `data`. They are destroyed in reverse, so the temporary folder outlasts the drives that use
  // it.
  TempFolder top;
  fs::path data;
  HostDrives drives;
};

TEST_F(MatchHandoffTest, EachProspectOnceBlankCardsCountedTheOthersToCheck) {
  const testing::ProgramRun run = match({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "B:LEADS, C:OLD  Smith, John  Business phone 555-0101  Home phone 555-0102  price $265,000 in "
      "$250,000-$300,000  bedrooms 3 in 3-4  style Rancher  area Keizer\n"
      "B:LEADS  Lee, Ann  Home phone 555-0202  price $265,000 near $265,000  bedrooms 3 in 3  style Single level  "
      "area Keizer\n"
      "C:OLD  Day, Pat  price $265,000 in $250,000-$300,000  bedrooms 3 in 3  style 1 story  area keizer\n"
      "To check (a field blank, not readable or unsure):\n"
      "B:LEADS  Cole, Ed  price $265,000 near $265,000  bedrooms 3 in 3  style unsure: 'Colonial'  area Keizer\n"
      "2 cards with none of these fields filled were passed over\n");

  // For a script: the same prospects, the count on standard error.
  const testing::ProgramRun tab = match({"--tab"});
  EXPECT_EQ(tab.status, 0);
  // Only the first row is compared. Its fifth column says "fits", and each reason then has a
  // column of its own.
  EXPECT_EQ(tab.out.substr(0, tab.out.find('\n')),
            "B:LEADS, C:OLD\tSmith, John\t555-0101\t555-0102\tfits\tprice $265,000 in $250,000-$300,000\t"
            "bedrooms 3 in 3-4\tstyle Rancher\tarea Keizer");
  // The count must stay out of standard output here, or a script would read it as one more
  // prospect.
  EXPECT_EQ(tab.out.find("passed over"), std::string::npos);
  EXPECT_NE(tab.err.find("cardminder: match: 2 cards with none of these fields filled were passed over\n"),
            std::string::npos)
      << tab.err;
}

TEST_F(MatchHandoffTest, TheFitsGoOutAsExportWritesCardsAndReadBackToExactlyThem) {
  // The order is that of the listing, B:LEADS before C:OLD. Smith is expected exactly as B:LEADS
  // holds him, with nothing taken over from his other card.
  const std::vector<ProspectCard> fits = {smith, lee, day};
  const std::string toCheck =
      "cardminder: match: 1 prospect to check (a field blank, not readable or unsure) left out\n";
  const std::string passedOver = "cardminder: match: 2 cards with none of these fields filled were passed over\n";

  const testing::ProgramRun csv = match({"--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, cardsCsv(fits));
  const CsvCards readBack = cardsFromCsv(csv.out);
  EXPECT_EQ(readBack.refusal, std::nullopt);
  EXPECT_EQ(readBack.cards, fits);
  // Equality, not a search: Cole's notice comes first, then the blank cards, and nothing else may
  // be said.
  EXPECT_EQ(csv.err, toCheck + passedOver);

  // The format name is also taken in capitals, and --bom may change nothing but the mark in front
  // of the same bytes.
  const testing::ProgramRun bom = match({"--format", "CSV", "--bom"});
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(bom.out, std::string(Utf8ByteOrderMark) + csv.out);
  EXPECT_EQ(cardsFromCsv(bom.out).cards, fits);

  const testing::ProgramRun vcards = match({"--format", "vcard"});
  EXPECT_EQ(vcards.status, 0) << vcards.err;
  const VcardCards contacts = cardsFromVcards(vcards.out);
  EXPECT_EQ(contacts.refusal, std::nullopt);
  EXPECT_EQ(contacts.cards, fits);
  EXPECT_EQ(vcards.err, toCheck + passedOver);

  // No fit: the header alone, and status 1.
  const testing::ProgramRun none =
      testing::runCardminder({"--data=" + data.string(), "match", "--price", "2M", "--format", "csv"});
  // $2,000,000 is outside every price on the cards of both files. This run leaves out TheHouse, so
  // price is the only field asked.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, cardsCsv(std::vector<ProspectCard>{}));
}

TEST_F(MatchHandoffTest, LabelsAndSheetsAreThePrintOutMenusBytesForTheSameCards) {
  const std::vector<ProspectCard> fits = {smith, lee, day};
  const fs::path menuData = top / "menu";
  // The menu gets a folder with just the three fits, in the order match lists them, so its whole
  // print-out can serve as the reference.
  testing::writeCardsFolder(menuData, fits);
  const struct {
    const char* printOut;
    const char* menuKeys;
    std::string said;
  } cases[] = {
      {"labels", testing::PrintLabels, "3 labels printed\n"},
      {"sheets", testing::PrintSheets, "3 card sheets printed\n"},
  };
  for (const auto& c : cases) {
    const fs::path fromMenu = top / (std::string(c.printOut) + "-menu.prn");
    const fs::path fromMatch = top / (std::string(c.printOut) + "-match.prn");
    testing::printRun(menuData, std::string(testing::LoadCards) + c.menuKeys, fromMenu.string());
    const testing::ProgramRun run = match({"--print", c.printOut}, {"--printer", fromMatch.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The lines as without --print, then the count.
    EXPECT_TRUE(run.out.ends_with("2 cards with none of these fields filled were passed over\n" + c.said)) << run.out;
    const std::string menuBytes = TempFolder::contents(fromMenu);
    // Checked before the comparison, because two empty or equally wrong print-outs would also be
    // equal. The std::string is needed since == on two char pointers would compare addresses.
    ASSERT_TRUE(menuBytes.starts_with(std::string(c.printOut) == "labels"
                                          ? "Smith, John\r\n12 Oak St\r\nSalem, OR  97301\r\n"
                                          : "1.  NAME        :Smith, John\r\n"))
        << menuBytes;
    EXPECT_EQ(TempFolder::contents(fromMatch), menuBytes) << c.printOut;
  }

  // No fit: nothing goes to the printer.
  const fs::path unused = top / "none.prn";
  const testing::ProgramRun none = testing::runCardminder(
      {"--data=" + data.string(), "--printer", unused.string(), "match", "--price", "2M", "--print", "labels"});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.out.ends_with("no prospect fits: nothing was printed\n")) << none.out;
  // The printer file must not even be created, which shows that the printer was never opened.
  EXPECT_FALSE(fs::exists(unused));
}

TEST_F(MatchHandoffTest, APrinterFaultIsSaidWithWhatThePrinterTook) {
  const testing::ProgramRun run =
      match({"--print", "labels"}, {"--printer", "|cat >/dev/null; echo jammed >&2; exit 3"});
  // Status 2 sets a printer fault apart from status 1, which means that no prospect fits.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cardminder: match: Device Fault ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("jammed"), std::string::npos) << run.err;
  // Only the total is checked, not how many labels the command had taken.
  EXPECT_NE(run.err.find("of 3 labels"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("labels printed"), std::string::npos) << run.out;
}

TEST_F(MatchHandoffTest, CtrlCWhileThePrinterCommandRunsEndsTheRunAndTheCommand) {
  // The command takes the labels, says its process, then runs on as that process.
  const fs::path pidFile = top / "printer.pid";
  // The process number is written to a second file and then renamed, so the loop below sees either
  // nothing or the whole number, never half of it. exec keeps the shell's process number, so the
  // number in the file is that of the running sleep.
  const std::string command = "|cat >/dev/null; echo $$ > '" + pidFile.string() + ".new'; mv '" + pidFile.string() +
                              ".new' '" + pidFile.string() + "'; exec sleep 100";
  std::vector<std::string> args = {"--data=" + data.string(), "--printer", command, "--printer-timeout", "0", "match"};
  args.insert(args.end(), TheHouse.begin(), TheHouse.end());
  args.insert(args.end(), {"--print", "labels"});
  const testing::StartedProgram started = testing::startCardminder(args, top / "err.txt");
  pid_t printerPid = 0;
  // Looks every 10 ms, up to 1000 times, so it gives up after about 10 seconds.
  for (int look = 0; look < 1000 && printerPid == 0; ++look) {
    const std::string said = TempFolder::contents(pidFile);
    if (!said.empty()) printerPid = std::stoi(said);
    if (printerPid == 0) ::usleep(10000);
  }
  // The test must stop here without a number: kill() with process 0 would signal the test's own
  // process group.
  ASSERT_NE(printerPid, 0) << TempFolder::contents(top / "err.txt");
  // The signal goes to the program alone, not to a whole process group as a terminal's Ctrl-C
  // does, so the program itself has to end the printer command.
  ASSERT_EQ(::kill(started.pid, SIGINT), 0);
  // 130 is 128 + 2, the shell's usual status for a program ended by SIGINT.
  EXPECT_EQ(testing::waitForCardminder(started), 130);
  EXPECT_TRUE(testing::processGoneSoon(printerPid));
  if (testing::processRunning(printerPid)) ::kill(printerPid, SIGKILL);  // leaves nothing behind a failure
}

}  // namespace
}  // namespace cardminder
