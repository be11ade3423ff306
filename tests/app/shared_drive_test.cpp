// A data folder shared by several programs and co-workers: nothing written through a
// link, two programs saving or importing one new name at once keep every program's cards,
// a card file another copy changed is merged with (replaced only after a question where it
// cannot be read whole), a program killed in the middle of a write leaves no torn card file
// and no temporary file after the next start, and a catalog line that cannot be written
// leaves no unlisted card file.
// The race and the kill tests run a few seeded rounds in the test command; by hand
// CARDMINDER_RACE_ROUNDS and CARDMINDER_KILL_TRIES set how many, CARDMINDER_RACE_SEED and
// CARDMINDER_KILL_SEED the seed of their delays and choices, which the figures line shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/step_table.h"
#include "core/card_file.h"
#include "exchange/field_titles.h"
#include "platform/host_drives.h"
#include "platform/host_files.h"
#include "screens/program.h"
#include "support/console_fixture.h"
#include "support/exec_program.h"
#include "support/fatal_message.h"
#include "support/menu_keys.h"
#include "support/run_program.h"
#include "support/storage_fixtures.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using testing::addCardKeys;
using testing::loadKeys;
using testing::saveKeys;
using testing::StartKeys;
using testing::TempFolder;

// --- the drive folder as the tests read it ---

std::vector<std::string> catalogNames(const fs::path& catalog) {
  std::vector<std::string> names;
  readCatalogBytes(TempFolder::contents(catalog), [&](const std::string& name) {
    names.push_back(name);
    return true;
  });
  return names;
}

// True when the bytes are a whole card file as this program writes one: read and written
// again they give the same bytes (a file cut short has lost its end mark and padding).
bool wholeCardFile(const std::string& bytes) {
  if (bytes.empty()) return false;
  CardStore store;
  initialiseStore(store);
  const std::string message = fatalMessage([&] { readCardFileBytes(store, bytes); });
  return message == NoFailure && cardFileBytes(store) == bytes;
}

std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (isLeftoverTemporaryName(entry.path().filename().string())) found.push_back(entry.path().filename().string());
  }
  return found;
}

// A CSV file of cards with these names; the other fields, when `fieldLength` is given,
// of that many characters each.
std::string csvOf(const std::vector<std::string>& names, std::size_t fieldLength = 0) {
  std::string csv = "Name";
  for (std::size_t f = 1; f < FieldTitles.size(); ++f) csv += "," + std::string(FieldTitles[f]);
  csv += "\r\n";
  for (const std::string& name : names) {
    csv += name;
    for (std::size_t f = 1; f < FieldTitles.size(); ++f)
      csv += "," + std::string(fieldLength, static_cast<char>('a' + f));
    csv += "\r\n";
  }
  return csv;
}

// --- programs started side by side ---

// How many rounds or tries a test runs: `suite` in the test suite, more by hand through
// the environment variable.
int triesFrom(const char* variable, int suite) {
  const char* given = std::getenv(variable);
  return given ? std::max(1, std::atoi(given)) : suite;
}

// The seed of a test's random delays and choices: `suite`, or the environment variable's.
std::uint32_t seedFrom(const char* variable, std::uint32_t suite) {
  const char* given = std::getenv(variable);
  return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : suite;
}

class SharedDrive : public ::testing::Test {
 protected:
  SharedDrive() {
    fs::create_directories(outside);
    EXPECT_EQ(run({}).status, 3) << "a first start makes the data folder";
  }

  // A scripted run on the data folder.
  testing::ProgramRun run(const std::string& keys) {
    const fs::path keyFile = folder / ("keys" + std::to_string(keyFiles++));
    TempFolder::write(keyFile, keys);
    return testing::runCardminder({"--data", data.string(), "--keys", keyFile.string()});
  }
  testing::ProgramRun import(const std::vector<std::string>& names, const std::string& target, bool replace) {
    const fs::path csv = folder / ("in" + std::to_string(keyFiles++) + ".csv");
    TempFolder::write(csv, csvOf(names));
    std::vector<std::string> args{"--data", data.string(), "import", csv.string(), target};
    if (replace) args.emplace_back("--replace");
    return testing::runCardminder(args);
  }
  // Puts the card file NAME on drive A with cards of these names, listed in its catalog.
  void putListed(const std::string& name, const std::vector<std::string>& cards) {
    std::vector<ProspectCard> stored;
    for (const std::string& card : cards) stored.push_back(cardNamed(card));
    TempFolder::write(a / (name + ".REC"), cardFileBytes(storeOf(stored)));
    std::vector<std::string> listed = catalogNames(a / "index.key");
    listed.push_back(name);
    TempFolder::write(a / "index.key", catalogBytes(listed));
  }

  TempFolder folder;
  fs::path data = folder / "data";
  fs::path a = data / "A";
  fs::path outside = folder / "outside";
  int keyFiles = 0;
};

// Each name a co-worker could link to a file outside the drives, and an operation that
// writes under that name: the outside file keeps its bytes.
TEST_F(SharedDrive, NothingIsWrittenThroughALink) {
  struct Case {
    const char* what;
    const char* linked;    // the name in drive A that is a link to a file outside
    bool cardFileOutside;  // the outside file holds a card file (else a catalog listing ONE)
    std::string keys;      // a scripted run, or empty for the import below
    const char* importTarget;
    bool replace;
    bool takesAnotherName = false;  // the link is passed over, not replaced
  };
  const Case cases[] = {
      {"Save over a linked card file", "ONE.REC", true,
       StartKeys + addCardKeys("NEW") + saveKeys('A', "ONE", "y{Enter}y{Enter}"), "", false},
      {"Save keeping a backup where a link stands", "ONE.BAK", true,
       StartKeys + addCardKeys("NEW") + saveKeys('A', "ONE", "y{Enter}y{Enter}"), "", false},
      {"Save of a new name to a linked catalog", "index.key", false,
       StartKeys + addCardKeys("NEW") + saveKeys('A', "FRESH", "y{Enter}"), "", false},
      {"delete through a linked temporary card file", "cmtemp.$$$", true,
       StartKeys + loadKeys('A', "ONE") + "{F2}1{Enter}ANN{Enter}{F4}y{Enter}{Enter}", "", false},
      {"the rescue where a link has the first name", "RESCUE01.REC", true, StartKeys + "{F1}NEW{Enter}{Ctrl-Break}", "",
       false, true},
      {"import --replace over a linked card file", "ONE.REC", true, "", "A:ONE", true},
      {"import of a new name to a linked catalog", "index.key", false, "", "A:FRESH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    fs::remove_all(outside);
    fs::create_directories(outside);
    ASSERT_EQ(run({}).status, 3);
    putListed("ONE", {"ANN", "BOB"});
    const fs::path target = outside / c.linked;
    const std::string outsideBytes =
        c.cardFileOutside ? cardFileBytes(storeOf({cardNamed("OUTSIDE")})) : catalogBytes({"ONE"});
    TempFolder::write(target, outsideBytes);
    fs::remove(a / c.linked);
    fs::create_symlink(target, a / c.linked);

    const testing::ProgramRun result = c.keys.empty() ? import({"IMPORTED"}, c.importTarget, c.replace) : run(c.keys);
    EXPECT_EQ(TempFolder::contents(target), outsideBytes) << result.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing made beside it";
    EXPECT_TRUE(temporaryFilesIn(a).empty());
    if (std::string_view(c.linked) == "index.key") {
      EXPECT_FALSE(fs::exists(a / "FRESH.REC")) << "refused before the card file is written";
      const std::string said = result.out + result.err;
      EXPECT_NE(said.find("Disk Write Protect"), std::string::npos) << said;
      EXPECT_NE(said.find("index.key is a link"), std::string::npos) << said;
    } else if (c.takesAnotherName) {
      EXPECT_TRUE(fs::is_symlink(a / c.linked));
      EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "RESCUE02.REC")), std::vector<std::string>{"NEW"}) << result.err;
    } else {
      EXPECT_FALSE(fs::is_symlink(a / c.linked)) << "a file of its own took the link's place";
    }
  }
  // The written card file reads back as the store saved, and the link that stood in its
  // place is gone (checked in the table); a linked card file still loads.
  fs::remove_all(data);
  ASSERT_EQ(run({}).status, 3);
  putListed("ONE", {"ANN"});
  TempFolder::write(outside / "LINKED.REC", cardFileBytes(storeOf({cardNamed("FAR")})));
  fs::create_symlink(outside / "LINKED.REC", a / "LINKED.REC");
  TempFolder::write(a / "index.key", catalogBytes({"ONE", "LINKED"}));
  const testing::ProgramRun load = run(StartKeys + loadKeys('A', "LINKED") + saveKeys('A', "COPY"));
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "COPY.REC")), std::vector<std::string>{"FAR"}) << load.err;
}

// One program of a round, and what it left for the checks.
struct Contender {
  std::vector<std::string> cards;  // the names of the cards it writes
  bool isImport = false;
  testing::StartedProgram started;
  int status = 0;
};

// Several programs save or import one new name at the same moment, round after round.
// Either only one of them writes and every other one refuses or is asked and declines, or
// (in the replacing rounds) the second replaces the first, whose cards stay in the .BAK.
// The catalog never lists the name twice.
TEST_F(SharedDrive, ProgramsSavingOneNewNameAtOnceKeepEveryonesCards) {
  const int rounds = triesFrom("CARDMINDER_RACE_ROUNDS", 8);
  const std::uint32_t seed = seedFrom("CARDMINDER_RACE_SEED", 20261224);
  std::mt19937 random(seed);
  int refusedOrDeclined = 0;
  int replaced = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = "SAME" + std::to_string(round);
    const bool replacing = round % 2 == 1;
    std::vector<Contender> contenders;
    const int imports = replacing ? 1 : 3;
    const int saves = replacing ? 1 : 2;
    for (int i = 0; i < imports + saves; ++i) {
      Contender c;
      c.isImport = i < imports;
      const std::string tag = (c.isImport ? "I" : "S") + std::to_string(i) + "R" + std::to_string(round);
      c.cards = c.isImport ? std::vector<std::string>{tag + "A", tag + "B"} : std::vector<std::string>{tag};
      contenders.push_back(c);
    }
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      Contender& c = contenders[i];
      const fs::path input = folder / ("race" + std::to_string(i));
      std::vector<std::string> args{"--data", data.string()};
      if (c.isImport) {
        TempFolder::write(input, csvOf(c.cards));
        args.insert(args.end(), {"import", input.string(), "A:" + name});
        if (replacing) args.emplace_back("--replace");
      } else {
        const std::string answers = replacing ? "y{Enter}y{Enter}" : "n{Enter}{Enter}";
        TempFolder::write(input, StartKeys + addCardKeys(c.cards.front()) + saveKeys('A', name, answers));
        args.insert(args.end(), {"--keys", input.string()});
      }
      c.started = testing::startCardminder(args, folder / ("race" + std::to_string(i) + ".err"), random() % 4000);
    }
    for (Contender& c : contenders) c.status = testing::waitForCardminder(c.started);
    int losers = 0;

    const std::vector<std::string> listed = catalogNames(a / "index.key");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << "listed once";
    ASSERT_TRUE(fs::exists(a / (name + ".REC")));
    const std::vector<std::string> inFile = cardNamesIn(TempFolder::contents(a / (name + ".REC")));
    const std::vector<std::string> inBackup = fs::exists(a / (name + ".BAK"))
                                                  ? cardNamesIn(TempFolder::contents(a / (name + ".BAK")))
                                                  : std::vector<std::string>{};
    for (const Contender& c : contenders) {
      const std::string err = TempFolder::contents(c.started.err);
      const bool kept = c.cards == inFile || c.cards == inBackup;
      if (replacing) {
        EXPECT_TRUE(kept) << c.cards.front() << " lost: " << err;
        replaced += c.cards == inBackup;
      } else if (!kept) {
        // Refused (an import, which says so and writes nothing) or asked and declined (a Save).
        ++losers;
        if (c.isImport) {
          EXPECT_EQ(c.status, 1);
          EXPECT_NE(err.find("nothing was written"), std::string::npos) << err;
        }
      } else if (c.isImport) {
        EXPECT_EQ(c.status, 0) << err;
      }
    }
    if (!replacing) {
      EXPECT_FALSE(fs::exists(a / (name + ".BAK"))) << "nobody wrote over anybody";
      EXPECT_EQ(losers, imports + saves - 1) << "all but one refused or declined";
      refusedOrDeclined += losers;
    }
    EXPECT_TRUE(temporaryFilesIn(a).empty());
  }
  std::cout << "[ figures  ] seed " << seed << ", " << rounds << " rounds, " << refusedOrDeclined
            << " refusals or declined questions, " << replaced << " programs kept in .BAK\n";
}

// One copy of the program in this process, on its own drives over the shared data folder.
struct Copy {
  explicit Copy(const fs::path& data) : drives(data, {}), program{console.console, drives, {}, {}, {}} {
    initialiseStore(program.store);
  }
  // Types the keys and runs from the main menu until they run out.
  void runKeys(const std::string& keys) {
    console.type(keys);
    const std::optional<ProgramEnd> end = runProgram(program, Step::MainMenuKeys1);
    ASSERT_TRUE(end && end->kind == EndKind::KeysExhausted) << (end ? end->message + " " + end->detail() : "no end");
  }
  testing::ConsoleFixture console;
  HostDrives drives;
  Program program;
};

TEST_F(SharedDrive, TwoCopiesOnOneFolderMergeWhatTheOtherSaved) {
  putListed("ONE", {"ANN"});
  Copy first(data);
  Copy second(data);
  first.runKeys(loadKeys('A', "ONE"));
  second.runKeys(loadKeys('A', "ONE"));
  first.runKeys(addCardKeys("FIRST") + saveKeys('A', "ONE", "y{Enter}"));
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "ONE.REC")), (std::vector<std::string>{"ANN", "FIRST"}));

  // The second copy loaded ONE before the first saved it: its Save merges, keeping the card
  // the first added, and says so in one line.
  second.runKeys(addCardKeys("SECOND") + saveKeys('A', "ONE", "{Screen}{Enter}"));
  std::vector<std::vector<std::string>> screens = screensIn(second.console.out.str());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][21], "         ONE on disk merged in: 1 added");
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "ONE.REC")), (std::vector<std::string>{"ANN", "SECOND", "FIRST"}));
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "ONE.BAK")), (std::vector<std::string>{"ANN", "FIRST"}))
      << "the other copy's file stays in the backup";

  // What a copy saved itself is no change: the plain overwrite question. A new file put
  // under the name, even with the same bytes, is one; one that no longer reads whole cannot
  // be merged with, and is replaced only after the question.
  second.runKeys(saveKeys('A', "ONE", "{Screen}n{Enter}{Enter}"));
  const std::string saved = TempFolder::contents(a / "ONE.REC");
  fs::remove(a / "ONE.REC");
  TempFolder::write(a / "ONE.REC", saved);
  second.runKeys(saveKeys('A', "ONE", "{Screen}{Enter}"));
  TempFolder::write(a / "ONE.REC", "SMITH\r\n12 Elm St\r\n");
  second.runKeys(saveKeys('A', "ONE", "{Screen}n{Enter}{Enter}"));
  screens = screensIn(second.console.out.str());
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[1][21], "                        Overwrite existing file (Y/N) ?");
  EXPECT_EQ(screens[2][21], "         ONE on disk merged in: no change from it");
  EXPECT_EQ(screens[3][21], "         ONE changed on disk since it was loaded. Replace it (Y/N)?");
  EXPECT_EQ(TempFolder::contents(a / "ONE.REC"), "SMITH\r\n12 Elm St\r\n") << "declined";
}

// Drives over the host that refuse to write the catalog, as a full disk or a taken-away
// permission would.
class CatalogRefusingDrives final : public Drives {
 public:
  explicit CatalogRefusingDrives(const fs::path& data) : host(data, {}) {}
  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override {
    return host.read(file, purpose);
  }
  bool create(const DriveFile& file, std::string_view contents) override { return host.create(file, contents); }
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override {
    if (sameFileName(file.name, CatalogName)) fatalError("Disk full");
    host.replace(file, contents, backup);
  }
  void remove(const DriveFile& file) override { host.remove(file); }
  std::unique_ptr<DriveLock> lock(char drive) override { return host.lock(drive); }
  std::string passThroughPrivateFile(std::string_view contents) override {
    return host.passThroughPrivateFile(contents);
  }
  HostDrives host;
};

TEST_F(SharedDrive, ACatalogLineThatCannotBeWrittenLeavesNoUnlistedCardFile) {
  putListed("ONE", {"ANN"});
  const std::string catalog = TempFolder::contents(a / "index.key");
  CatalogRefusingDrives drives(data);
  const CardStore store = storeOf({cardNamed("NEW")});
  const CardFileSight sight = lookAtCardFile(drives, 'A', "FRESH");
  EXPECT_EQ(fatalMessage([&] { writeCardFileAs(drives, store, 'A', "FRESH", sight, true); }), "Disk full");
  EXPECT_FALSE(fs::exists(a / "FRESH.REC")) << "the card file made new went again";
  EXPECT_EQ(TempFolder::contents(a / "index.key"), catalog);
  EXPECT_TRUE(temporaryFilesIn(a).empty());

  // A card file that was there before stays replaced (its old cards in the .BAK): only a
  // file this step made is taken back.
  TempFolder::write(a / "LOOSE.REC", cardFileBytes(storeOf({cardNamed("OLD")})));
  const CardFileSight loose = lookAtCardFile(drives, 'A', "LOOSE");
  EXPECT_EQ(fatalMessage([&] { writeCardFileAs(drives, store, 'A', "LOOSE", loose, true); }), "Disk full");
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "LOOSE.REC")), std::vector<std::string>{"NEW"});
  EXPECT_EQ(cardNamesIn(TempFolder::contents(a / "LOOSE.BAK")), std::vector<std::string>{"OLD"});

  // The name stays free: the same import goes through once the catalog takes lines again.
  const testing::ProgramRun again = import({"NEW"}, "A:FRESH", false);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(catalogNames(a / "index.key"), (std::vector<std::string>{"ONE", "FRESH"}));
}

TEST_F(SharedDrive, ImportMessagesPrintNoControlByteAndStayShort) {
  struct Case {
    const char* what;
    std::string csv;
    const char* says;
    int status;  // an unknown column is passed over and named; the rest are refused
  };
  const Case cases[] = {
      {"a header that sets the title and clears the screen", "Name,\x1b]0;owned\x07\x1b[2J\r\nANN,x\r\n",
       "\\x1b]0;owned\\x07\\x1b[2J", 0},
      {"a ten-megabyte unknown column", "Name," + std::string(10 * 1024 * 1024, 'Q') + "\r\nANN,x\r\n", "QQQ...", 0},
      {"a spreadsheet's Unicode text without its mark", std::string("N\0a\0m\0e\0\r\0\n\0", 12), "the file is UTF-16",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path csv = folder / "hostile.csv";
    TempFolder::write(csv, c.csv);
    fs::remove(a / "NEW.REC");
    const testing::ProgramRun result =
        testing::runCardminder({"--data", data.string(), "import", "--replace", csv.string(), "A:NEW"});
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_LT(result.err.size(), 1000u);
    for (const char byte : result.err) {
      EXPECT_TRUE(static_cast<unsigned char>(byte) >= 32 || byte == '\n') << "byte " << int(byte);
    }
  }
  fs::remove(a / "NEW.REC");
  fs::create_directory(folder / "cards.csv");
  const testing::ProgramRun onFolder =
      testing::runCardminder({"--data", data.string(), "import", (folder / "cards.csv").string(), "A:NEW"});
  EXPECT_NE(onFolder.err.find("cards.csv holds no .vcf file"), std::string::npos) << onFolder.err;
  EXPECT_FALSE(fs::exists(a / "NEW.REC"));
}

// Programs are killed at random moments of a Save, a delete and an import over one card
// file. The card file is always whole (the old one or the new one), and after the next
// start no temporary file is left in the drive folder. A signal that asks a command to
// end leaves no temporary file even before that, and ends it with 128 + signal.
TEST_F(SharedDrive, AProgramKilledInTheMiddleOfAWriteLeavesNoTornCardFileAndNoLeftovers) {
  const int tries = triesFrom("CARDMINDER_KILL_TRIES", 30);
  const std::uint32_t seed = seedFrom("CARDMINDER_KILL_SEED", 1224);
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("K" + std::to_string(i));
  const fs::path csv = folder / "kill.csv";
  TempFolder::write(csv, csvOf(names, 200));
  ASSERT_EQ(testing::runCardminder({"--data", data.string(), "import", csv.string(), "A:KILL"}).status, 0);
  // Each operation's own run, and how long it takes unkilled (measured here, not checked):
  // the kills land anywhere from its start to its end.
  const fs::path keys[] = {folder / "save.keys", folder / "delete.keys"};
  TempFolder::write(keys[0], StartKeys + loadKeys('A', "KILL") + saveKeys('A', "KILL", "y{Enter}"));
  TempFolder::write(keys[1], StartKeys + loadKeys('A', "KILL") + "{F2}1{Enter}K{Enter}{F4}y{Enter}{Enter}");
  const auto argsOf = [&](unsigned operation) {
    std::vector<std::string> args{"--data", data.string()};
    if (operation < 2) {
      args.insert(args.end(), {"--keys", keys[operation].string()});
    } else {
      args.insert(args.end(), {"import", csv.string(), "A:KILL", "--replace"});
    }
    return args;
  };
  long lasting[3] = {};
  for (unsigned operation = 0; operation < 3; ++operation) {
    const auto begin = std::chrono::steady_clock::now();
    testing::waitForCardminder(testing::startCardminder(argsOf(operation), folder / "kill.err", 0));
    lasting[operation] = std::max<long>(
        1000,
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count()));
  }
  int killedMidway = 0;
  int leftoversBeforeNextStart = 0;
  int endedBySignal = 0;
  for (int attempt = 0; attempt < tries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const unsigned operation = random() % 3;
    if (operation == 2) {
      std::vector<std::string> some(names.begin(), names.begin() + 30 + random() % 30);
      TempFolder::write(csv, csvOf(some, 200));
    }
    const std::vector<std::string> args = argsOf(operation);
    // Imports also meet the signals that ask an end; everything meets kill -9.
    const int asks[] = {SIGTERM, SIGINT, SIGHUP};
    const int signal = operation == 2 && random() % 3 == 0 ? asks[random() % 3] : SIGKILL;
    const testing::StartedProgram started = testing::startCardminder(args, folder / "kill.err", 0);
    ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(lasting[operation])));
    ::kill(started.pid, signal);
    const int status = testing::waitForCardminder(started);
    killedMidway += status == 128 + SIGKILL;
    if (signal != SIGKILL) {
      EXPECT_TRUE(status == 0 || status == 128 + signal) << status << TempFolder::contents(folder / "kill.err");
      endedBySignal += status == 128 + signal;
      EXPECT_EQ(temporaryFilesIn(a), std::vector<std::string>{}) << "removed by the command itself; status " << status;
    }
    EXPECT_TRUE(wholeCardFile(TempFolder::contents(a / "KILL.REC"))) << "torn card file";
    if (fs::exists(a / "KILL.BAK")) {
      EXPECT_TRUE(wholeCardFile(TempFolder::contents(a / "KILL.BAK")));
    }
    const std::vector<std::string> listed = catalogNames(a / "index.key");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "KILL"), 1);
    leftoversBeforeNextStart += static_cast<int>(temporaryFilesIn(a).size());
    EXPECT_EQ(run({}).status, 3);
    EXPECT_TRUE(temporaryFilesIn(a).empty()) << "removed at the next start";
  }
  std::cout << "[ figures  ] seed " << seed << ", " << tries << " tries, " << killedMidway
            << " killed by -9 before they ended, " << endedBySignal << " ended by SIGTERM/SIGINT/SIGHUP, "
            << leftoversBeforeNextStart << " temporary files found before the next start removed it\n";
}

}  // namespace
}  // namespace cardminder
