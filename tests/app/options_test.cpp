// The command line: defaults from the environment, every option, and the usage errors
// that stop the program before it touches the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/options.h"
#include "core/clock_text.h"
#include "exchange/field_titles.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

// Parses against a made-up environment, so the results do not hang on the variables of the machine
// that runs the tests. A name that is not in env comes back as nullopt, while one set to an empty
// string comes back as that empty string; the printer tests below rely on the difference.
OptionsResult parse(std::vector<std::string> args, std::map<std::string, std::string> env = {{"HOME", "/home/agent"}}) {
  return parseOptions(args, [env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

// Each line adds a stronger source and keeps a weaker one beside it: HOME, then XDG_DATA_HOME,
// then CARDMINDER_DATA, then --data. The first two get a cardminder folder below them, while the
// last two are taken as the data folder itself.
TEST(Options, DataFolderComesFromTheEnvironmentInOrder) {
  EXPECT_EQ(parse({}).options->dataFolder, "/home/agent/.local/share/cardminder");
  EXPECT_EQ(parse({}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}).options->dataFolder, "/x/cardminder");
  EXPECT_EQ(parse({}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}, {"CARDMINDER_DATA", "/c"}}).options->dataFolder, "/c");
  EXPECT_EQ(parse({"--data", "/d"}, {{"CARDMINDER_DATA", "/c"}}).options->dataFolder, "/d");
}

TEST(Options, EveryOptionIsTaken) {
  const testing::TempFolder folders;
  std::filesystem::create_directories(folders / "floppy");
  std::filesystem::create_directories(folders / "other");
  const std::string floppy = (folders / "floppy").string();
  const std::string other = (folders / "other").string();
  // One drive letter is given small and one large; both must end up under the capital letter. The
  // folders are real ones, so the paths pass whatever is checked about them.
  const OptionsResult r = parse({"--data", "/d", "--drive", "b=" + floppy, "--drive", "D=" + other, "--printer", "|lp",
                                 "--keys", "-", "--clock", "03-07-1988 10:20:30"});
  ASSERT_TRUE(r.options.has_value()) << r.err;
  EXPECT_EQ(r.options->driveFolders.at('B'), floppy);
  EXPECT_EQ(r.options->driveFolders.at('D'), other);
  // A drive that was not given has no entry at all, which differs from an entry with an empty
  // path.
  EXPECT_EQ(r.options->driveFolders.count('A'), 0u);
  EXPECT_EQ(r.options->printerTarget, "|lp");
  EXPECT_EQ(r.options->keysFile, "-");
  EXPECT_EQ(r.options->clockStart, parseClockText("03-07-1988 10:20:30"));
  // Without --printer the target is a file inside the data folder, so it moves with --data.
  EXPECT_EQ(parse({"--data", "/d"}).options->printerTarget, "/d/printer.prn");
}

TEST(Options, BadCommandLinesAreUsageErrors) {
  // The drive cases need one letter from A to D, an equals sign and a path after it. The clock
  // cases show month before day: 13-01 has no such month, 02-30 is no day even in the leap year
  // 2000, hour 24 is past the last one, and a date without a time is not enough. A lone | is a
  // pipe with no command behind it.
  const std::vector<std::vector<std::string>> cases = {
      {"--data"},
      {"--data", ""},
      {"--drive", "E=/x"},
      {"--drive", "A"},
      {"--drive", "AB=/x"},
      {"--drive", "A="},
      {"--clock", "13-01-2000 00:00:00"},
      {"--clock", "02-30-2000 00:00:00"},
      {"--clock", "01-01-2000 24:00:00"},
      {"--clock", "01-01-2000"},
      {"--keys"},
      {"--printer", "|"},
      {"--frobnicate"},
      {"stray"},
  };
  for (const auto& args : cases) {
    const OptionsResult r = parse(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(r.options.has_value()) << joined;
    EXPECT_EQ(r.exitStatus, 2) << joined;
    EXPECT_NE(r.err.find("cardminder: "), std::string::npos) << joined;
  }
}

// Needs real entries on the disk, since the difference between a folder, a plain file and nothing
// at all decides the outcome.
TEST(Options, FoldersThatCannotServeAreUsageErrorsNamingThePath) {
  const testing::TempFolder place;
  const std::string folder = (place / "floppy").string();
  const std::string file = (place / "cards.txt").string();
  const std::string missing = (place / "missing").string();
  std::filesystem::create_directories(folder);
  testing::TempFolder::write(file, "not a folder");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The drive is named by its capital letter even where it was typed small, but the repeated
  // option is quoted as typed: --drive B is given twice, then b= and the folder. Giving the same
  // folder both times does not excuse it.
  const Case cases[] = {
      {{"--data", file}, "the data folder " + file + " is not a folder"},
      {{"--drive", "B=" + file}, "--drive B: " + file + " is not a folder"},
      {{"--drive", "B=" + folder, "--drive", "b=" + folder}, "--drive B is given twice: b=" + folder},
  };
  for (const Case& c : cases) {
    const OptionsResult r = parse(c.args);
    EXPECT_FALSE(r.options.has_value()) << c.message;
    EXPECT_EQ(r.exitStatus, 2) << c.message;
    // rfind with position 0 looks at the start of the text alone, so the message must be the very
    // first line of the error output, with the usage hint, if any, after it.
    EXPECT_EQ(r.err.rfind("cardminder: " + c.message + "\n", 0), 0u) << r.err;
  }
  // A data folder that is not there yet is made at start; a drive's folder that is not
  // there is a disk out of its drive, which the program starts without.
  EXPECT_TRUE(parse({"--data", missing}).options.has_value());
  const OptionsResult stickOut = parse({"--drive", "B=" + missing});
  ASSERT_TRUE(stickOut.options.has_value()) << stickOut.err;
  EXPECT_EQ(stickOut.options->driveFolders.at('B'), missing);
}

TEST(Options, AMistypedOptionOrCommandNamesTheNearestOne) {
  // The hint has to survive a letter left out (--prnter), two letters exchanged (exprot) and a
  // value joined with an equals sign (--dat=/x), where the name before the sign is what counts.
  // --zzzzzz and A:X check the other side: a far-off word must not bring up a guess.
  const struct Case {
    std::vector<std::string> args;
    const char* hint;  // nullptr: nothing is near enough to name
  } cases[] = {
      {{"--prnter", "x"}, "Did you mean --printer?\n"},
      {{"--dat=/x"}, "Did you mean --data?\n"},
      {{"--printer-timout", "3"}, "Did you mean --printer-timeout?\n"},
      {{"exprot", "A:X"}, "Did you mean export?\n"},
      {{"export", "--formt", "vdir", "A:X", "d"}, "Did you mean --format?\n"},
      {{"import", "--replce", "f.csv", "A:X"}, "Did you mean --replace?\n"},
      // The nearest name is looked for among every command's options, not only the one named.
      {{"export", "B:X", "--tb"}, "Did you mean --tab?\n"},
      {{"find", "x", "--prefr"}, "Did you mean --prefer?\n"},
      {{"import", "a.csv", "B:Y", "--fild", "2"}, "Did you mean --field?\n"},
      {{"--zzzzzz"}, nullptr},
      {{"A:X"}, nullptr},
  };
  for (const Case& c : cases) {
    const OptionsResult r = parse(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(r.exitStatus, 2) << r.err;
    if (c.hint != nullptr) {
      EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("Did you mean"), std::string::npos) << r.err;
    }
    // Checked for the cases with a hint and for those without, so a user who gets no suggestion
    // still learns where to look.
    EXPECT_NE(r.err.find("Run with --help"), std::string::npos) << r.err;
  }
}

TEST(Options, HelpAndVersionAnswerWithoutRunning) {
  const OptionsResult help = parse({"--help"});
  // Empty options together with status 0 is how the caller learns to print out and stop; a usage
  // error has empty options too, but status 2.
  EXPECT_FALSE(help.options.has_value());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--drive"), std::string::npos);
  EXPECT_NE(help.out.find("Alt-1 to Alt-9 are F1 to F9, Alt-0 is F10"), std::string::npos) << help.out;
  const OptionsResult version = parse({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out.rfind("cardminder ", 0), 0u);
}

// The program's own options may stand before the command's name or after its arguments, so parsing
// has to go on for both sets of options once a command is found. Card file names are handed on as
// typed: b:leads is not put in capitals here.
TEST(CommandOptions, ExportAndImportAreTakenWithTheProgramsOptionsOnEitherSide) {
  const OptionsResult vcard = parse({"--data", "/d", "export", "--format", "vcard", "b:leads"});
  ASSERT_TRUE(vcard.options) << vcard.err;
  ASSERT_TRUE(vcard.options->exportRequest);
  EXPECT_EQ(vcard.options->exportRequest->format, ExportFormat::Vcard);
  EXPECT_EQ(vcard.options->exportRequest->cardFile, "b:leads");
  EXPECT_FALSE(vcard.options->importRequest);
  EXPECT_EQ(vcard.options->dataFolder, "/d");

  const testing::TempFolder floppy;
  const OptionsResult csv = parse({"export", "/some/LEADS.REC", "--drive", "B=" + floppy.path().string()});
  ASSERT_TRUE(csv.options) << csv.err;
  EXPECT_EQ(csv.options->exportRequest->format, ExportFormat::Csv);
  EXPECT_EQ(csv.options->driveFolders.at('B'), floppy.path());

  const OptionsResult in = parse({"import", "--replace", "form.csv", "A:WEB", "--data", "/d"});
  ASSERT_TRUE(in.options) << in.err;
  ASSERT_TRUE(in.options->importRequest);
  EXPECT_EQ(in.options->importRequest->sourceFile, "form.csv");
  EXPECT_EQ(in.options->importRequest->target, "A:WEB");
  EXPECT_TRUE(in.options->importRequest->replace);
  EXPECT_EQ(in.options->dataFolder, "/d");
  EXPECT_FALSE(parse({"import", "form.csv", "A:WEB"}).options->importRequest->replace);

  // The encoding of a CSV file in, and of one out.
  const std::pair<std::string, TextEncoding> encodings[] = {{"utf-8", TextEncoding::Utf8},
                                                            {"Windows-1252", TextEncoding::Windows1252},
                                                            {"latin-1", TextEncoding::Latin1},
                                                            {"utf-16", TextEncoding::Utf16}};
  for (const auto& [name, encoding] : encodings) {
    const OptionsResult named = parse({"import", "--encoding", name, "form.csv", "A:WEB"});
    ASSERT_TRUE(named.options) << name << named.err;
    EXPECT_EQ(named.options->importRequest->encoding, encoding) << name;
  }
  EXPECT_EQ(parse({"import", "form.csv", "A:WEB"}).options->importRequest->encoding, TextEncoding::Auto);
  // An export keeps its encoding as one yes or no, since it writes either Windows-1252 or UTF-8.
  // cp1252 is a second name for windows-1252, and --bom may go with UTF-8 though it is refused
  // with Windows-1252.
  EXPECT_TRUE(parse({"export", "--encoding", "cp1252", "B:X"}).options->exportRequest->windows1252);
  EXPECT_FALSE(parse({"export", "--encoding", "utf-8", "--bom", "B:X"}).options->exportRequest->windows1252);
  EXPECT_FALSE(parse({"export", "B:X"}).options->exportRequest->windows1252);

  EXPECT_FALSE(parse({}).options->exportRequest);
  EXPECT_FALSE(parse({}).options->importRequest);
}

TEST(CommandOptions, ACommandsNameGivenAsAnOptionsValueIsThatValue) {
  // An option must take its value before a command is looked for. Here the first find is the
  // folder for --data and the second is the command; searching the list for the first command name
  // would leave --data without a value.
  const OptionsResult twice = parse({"--data", "find", "find", "x"});
  ASSERT_TRUE(twice.options.has_value()) << twice.err;
  EXPECT_EQ(twice.options->dataFolder, "find");
  ASSERT_TRUE(twice.options->findRequest.has_value());
  EXPECT_EQ(twice.options->findRequest->text, "x");

  // The same with another command's name as the value: export must not start an export request
  // beside the find.
  const OptionsResult other = parse({"--data", "export", "find", "x"});
  ASSERT_TRUE(other.options.has_value()) << other.err;
  EXPECT_EQ(other.options->dataFolder, "export");
  EXPECT_FALSE(other.options->exportRequest.has_value());
  ASSERT_TRUE(other.options->findRequest.has_value());
  EXPECT_EQ(other.options->findRequest->text, "x");
}

TEST(CommandOptions, BadCommandsAreUsageErrors) {
  // Besides missing and surplus arguments, the table holds options that are good elsewhere:
  // --replace belongs to import, and latin-1 can be read but not written. Windows-1252 is refused
  // for vcard and together with --bom, although an export to CSV takes it alone. Two commands on
  // one line are refused as well.
  const std::vector<std::vector<std::string>> cases = {
      {"export"},
      {"export", "--format", "pdf", "B:X"},
      {"export", "B:X", "B:Y"},
      {"import", "form.csv"},
      {"import", "form.csv", "A:X", "extra"},
      {"export", "B:X", "import", "f.csv", "A:X"},
      {"export", "--replace", "B:X"},
      {"import", "--encoding", "utf-32", "f.csv", "A:X"},
      {"import", "--encoding", "", "f.csv", "A:X"},
      {"export", "--encoding", "latin-1", "B:X"},
      {"export", "--encoding", "windows-1252", "--format", "vcard", "B:X"},
      {"export", "--encoding", "windows-1252", "--bom", "B:X"},
  };
  for (const auto& args : cases) {
    const OptionsResult r = parse(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(r.options) << joined;
    EXPECT_EQ(r.exitStatus, 2) << joined;
  }
}

TEST(CommandOptions, PrinterTargetComesFromTheEnvironmentUnlessGiven) {
  const std::map<std::string, std::string> env = {{"HOME", "/h"}, {"CARDMINDER_PRINTER", "|lp"}};
  EXPECT_EQ(parse({}, env).options->printerTarget, "|lp");
  EXPECT_EQ(parse({"--printer", "/tmp/out.prn"}, env).options->printerTarget, "/tmp/out.prn");
  // A variable set to nothing counts as not set, so the target falls back to the file in the data
  // folder instead of becoming an empty name.
  EXPECT_EQ(parse({"--data", "/d"}, {{"CARDMINDER_PRINTER", ""}}).options->printerTarget, "/d/printer.prn");
  // The same lone | that --printer refuses. As no option was typed, the message has to name the
  // variable, or the user would not know what to correct.
  const OptionsResult bare = parse({}, {{"HOME", "/h"}, {"CARDMINDER_PRINTER", "|"}});
  EXPECT_EQ(bare.exitStatus, 2);
  EXPECT_NE(bare.err.find("CARDMINDER_PRINTER"), std::string::npos) << bare.err;
}

TEST(CommandOptions, PrinterEncodingAndTimeoutFromTheOptionOrTheEnvironment) {
  // With neither option nor variable the encoding is ByTarget and the timeout 30 seconds. An empty
  // variable leaves that default in place, and the option wins over a variable that says something
  // else.
  const struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    PrinterEncoding encoding;
    int timeout;
  } cases[] = {
      {{}, {}, PrinterEncoding::ByTarget, 30},
      {{"--printer-encoding", "cp437"}, {}, PrinterEncoding::Cp437, 30},
      {{"--printer-encoding", "UTF-8"}, {}, PrinterEncoding::Utf8, 30},
      {{}, {{"CARDMINDER_PRINTER_ENCODING", "cp437"}}, PrinterEncoding::Cp437, 30},
      {{}, {{"CARDMINDER_PRINTER_ENCODING", ""}}, PrinterEncoding::ByTarget, 30},
      {{"--printer-encoding", "utf-8"}, {{"CARDMINDER_PRINTER_ENCODING", "cp437"}}, PrinterEncoding::Utf8, 30},
      {{"--printer-timeout", "0"}, {}, PrinterEncoding::ByTarget, 0},
      {{"--printer-timeout", "5"}, {}, PrinterEncoding::ByTarget, 5},
  };
  for (const Case& c : cases) {
    const OptionsResult r = parse(c.args, c.env);
    ASSERT_TRUE(r.options.has_value()) << r.err;
    EXPECT_EQ(r.options->printer.encoding, c.encoding) << r.err;
    EXPECT_EQ(r.options->printer.timeoutSeconds, c.timeout);
    // A whole run's bound follows the timeout: none where the timeout waits for ever.
    EXPECT_EQ(r.options->printer.runLimitSeconds, 60 * c.timeout);
  }
  // The timeout must be a whole number of seconds, zero or more, and 99999999999 is too large for
  // a 32-bit int. Each message names the place the bad value came from, the option or the
  // variable.
  const struct Bad {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* named;
  } bad[] = {
      {{"--printer-encoding", "latin1"}, {}, "--printer-encoding"},
      {{}, {{"CARDMINDER_PRINTER_ENCODING", "ebcdic"}}, "CARDMINDER_PRINTER_ENCODING"},
      {{"--printer-timeout", "-1"}, {}, "--printer-timeout"},
      {{"--printer-timeout", "2.5"}, {}, "--printer-timeout"},
      {{"--printer-timeout", "99999999999"}, {}, "--printer-timeout"},
      {{"--printer-timeout", ""}, {}, "--printer-timeout"},
  };
  for (const Bad& b : bad) {
    const OptionsResult r = parse(b.args, b.env);
    EXPECT_EQ(r.exitStatus, 2) << b.named;
    EXPECT_NE(r.err.find(b.named), std::string::npos) << r.err;
  }
}

TEST(CommandOptions, HelpShowsTheDataFolderAndPrinterItWouldUse) {
  const std::string help = parse({"--help"}, {{"HOME", "/home/agent"}, {"CARDMINDER_PRINTER", "|lp -d office"}}).out;
  EXPECT_NE(help.find("Data folder: /home/agent/.local/share/cardminder\n"), std::string::npos) << help;
  EXPECT_NE(help.find("without HOME, cardminder-data in the current folder"), std::string::npos) << help;
  EXPECT_NE(help.find("Printer: |lp -d office\n"), std::string::npos) << help;
  EXPECT_NE(help.find("export"), std::string::npos);
  EXPECT_NE(help.find("import"), std::string::npos);
  // With an empty environment there is no home folder to build on, so both paths fall back to the
  // current folder. Help must still answer then, as this is where a user would look for the
  // reason.
  const std::string homeless = parse({"--help"}, {}).out;
  EXPECT_NE(homeless.find("Data folder: ./cardminder-data\n"), std::string::npos) << homeless;
  EXPECT_NE(homeless.find("Printer: ./cardminder-data/printer.prn\n"), std::string::npos) << homeless;
  const std::string importHelp = parse({"import", "--help"}).out;
  EXPECT_NE(importHelp.find("--replace"), std::string::npos) << importHelp;
}

TEST(CommandOptions, ExportAndImportHelpSayWhatEachFormatReadsAndWritesAndWhere) {
  const std::string exportHelp = parse({"export", "--help"}).out;
  const std::string importHelp = parse({"import", "--help"}).out;
  // Every column name import takes is listed, in both: export writes them, import reads them.
  for (const std::string_view title : FieldTitles) {
    EXPECT_NE(exportHelp.find(title), std::string::npos) << title;
    EXPECT_NE(importHelp.find(title), std::string::npos) << title;
  }
  for (const char* said : {"csv ", "vcard ", "vdir ", "to standard output", "into the folder DIR"}) {
    EXPECT_NE(exportHelp.find(said), std::string::npos) << said << "\n" << exportHelp;
  }
  for (const char* said : {"a CSV file", "a vCard file", "a folder", "NAME.REC on drive X", "standard error"}) {
    EXPECT_NE(importHelp.find(said), std::string::npos) << said << "\n" << importHelp;
  }
  // This one checks that a sentence is absent: it would be true of csv and vcard but not of vdir,
  // so it may not describe export as a whole.
  EXPECT_EQ(exportHelp.find("write the cards of one card file to standard output"), std::string::npos)
      << "a vdir is written into a folder, not to standard output";
  // Where a print-out to the default printer file goes.
  const std::string help = parse({"--help"}, {{"HOME", "/h"}}).out;
  EXPECT_NE(help.find("Printer: /h/.local/share/cardminder/printer.prn\n"), std::string::npos) << help;
  EXPECT_NE(help.find("each print-out is added at the end of that file"), std::string::npos) << help;
}

// --help says what the options beside it choose, in whatever order they stand.
struct HelpCase {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  // Searched for as a piece of the help text, with its line ends: the second line, which tells the
  // source of the choice, must follow the folder directly.
  const char* data;     // the data folder lines
  // Some cases end without a line end, which leaves the rest of that line free, and two check the
  // target alone without its source.
  const char* printer;  // the printer lines
};

// The second case puts --data after --help, so --help may not end the parsing where it stands. It
// also sets CARDMINDER_DATA, which must lose to the option. In the cases without a chosen printer,
// the target has to follow the data folder that won: /tmp/y gives /tmp/y/printer.prn.
const HelpCase HelpCases[] = {
    {"--data before --help",
     {"--data", "/tmp/x", "--help"},
     {{"HOME", "/h"}},
     "Data folder: /tmp/x\n  chosen by --data\n",
     "Printer: /tmp/x/printer.prn\n  chosen by the default"},
    {"--data after --help",
     {"--help", "--data=/tmp/y"},
     {{"HOME", "/h"}, {"CARDMINDER_DATA", "/c"}},
     "Data folder: /tmp/y\n  chosen by --data\n",
     "Printer: /tmp/y/printer.prn\n"},
    {"--printer over the variable",
     {"--printer", "|lp -d back", "--help"},
     {{"HOME", "/h"}, {"CARDMINDER_PRINTER", "|lp"}},
     "Data folder: /h/.local/share/cardminder\n  chosen by $HOME\n",
     "Printer: |lp -d back\n  chosen by --printer\n"},
    {"the variables",
     {"--help"},
     {{"CARDMINDER_DATA", "/c"}, {"CARDMINDER_PRINTER", "/dev/lp0"}},
     "Data folder: /c\n  chosen by $CARDMINDER_DATA\n",
     "Printer: /dev/lp0\n  chosen by $CARDMINDER_PRINTER\n"},
    {"XDG_DATA_HOME",
     {"--help"},
     {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}},
     "Data folder: /x/cardminder\n  chosen by $XDG_DATA_HOME\n",
     "Printer: /x/cardminder/printer.prn\n"},
};

TEST(CommandOptions, HelpShowsWhatTheOptionsBesideItChoose) {
  for (const HelpCase& c : HelpCases) {
    const OptionsResult r = parse(c.args, c.env);
    EXPECT_EQ(r.exitStatus, 0) << c.name;
    EXPECT_NE(r.out.find(c.data), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.printer), std::string::npos) << c.name << "\n" << r.out;
  }
}

}  // namespace
}  // namespace cardminder
