// Command-line parsing with CLI11: the program's own options and each command's, defined
// and checked one function a command, with the default data folder and printer target.
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "app/commands/card_file_argument.h"
#include "app/commands/match_options.h"
#include "app/nearest_name.h"
#include "core/clock.h"
#include "core/clock_text.h"
#include "exchange/csv_columns.h"
#include "core/host/drives.h"
#include "exchange/field_titles.h"

namespace cardminder {
namespace {

constexpr const char* AltKeysLine =
    "Where the terminal keeps a function key for itself, press Alt with its digit: Alt-1 to Alt-9 are F1 to F9, "
    "Alt-0 is F10.";

// A data folder or printer target, and what chose it: an option, a variable or the default.
struct Chosen {
  std::string value;
  std::string by;
  bool byDefault = false;  // chosen by no option or variable
};

Chosen chosenDataFolder(const std::optional<std::string>& option, const Environment& environment) {
  if (option) return {*option, "--data"};
  if (auto data = environment("CARDMINDER_DATA"); data && !data->empty()) return {*data, "$CARDMINDER_DATA"};
  if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    return {(std::filesystem::path(*xdg) / "cardminder").string(), "$XDG_DATA_HOME"};
  }
  if (auto home = environment("HOME"); home && !home->empty()) {
    return {(std::filesystem::path(*home) / ".local" / "share" / "cardminder").string(), "$HOME"};
  }
  return {(std::filesystem::path(".") / "cardminder-data").string(), "the current folder, as HOME is not set"};
}

// What is wrong with a folder named on the command line, as "PATH reason", if anything. A
// missing data folder is made at start (and said); a folder given for a drive may be missing
// as a disk may be out of its drive: that drive is "Disk not Ready" when used.
std::optional<std::string> folderProblem(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (error) return folder.string() + " cannot be reached: " + error.message();
  if (status.type() != std::filesystem::file_type::directory) return folder.string() + " is not a folder";
  return std::nullopt;
}

// The printer: --printer, else $CARDMINDER_PRINTER, so a user sets '|lp' once, else the
// file printer.prn in the data folder.
Chosen chosenPrinterTarget(const std::optional<std::string>& option, const Environment& environment,
                           const std::filesystem::path& dataFolder) {
  if (option) return {*option, "--printer"};
  if (auto printer = environment("CARDMINDER_PRINTER"); printer && !printer->empty()) return {*printer, "$CARDMINDER_PRINTER"};
  return {(dataFolder / "printer.prn").string(), "the default, printer.prn in the data folder", true};
}

// What the program would use, with the options given beside --help, for the end of the help.
std::string chosenFooter(const std::optional<std::string>& dataOption, const std::optional<std::string>& printerOption,
                         const Environment& environment) {
  const Chosen data = chosenDataFolder(dataOption, environment);
  const Chosen printer = chosenPrinterTarget(printerOption, environment, data.value);
  return "Data folder: " + data.value + "\n  chosen by " + data.by +
         "\n  (--data, else $CARDMINDER_DATA, else $XDG_DATA_HOME/cardminder, else $HOME/.local/share/cardminder;"
         "\n  without HOME, cardminder-data in the current folder)"
         "\nPrinter: " + printer.value + "\n  chosen by " + printer.by +
         "\n  (--printer, else $CARDMINDER_PRINTER, else printer.prn in the data folder)" +
         (printer.value.starts_with("|") ? std::string() : std::string("\n  each print-out is added at the end of that file")) +
         "\nRun 'cardminder export --help', 'cardminder import --help', 'cardminder sync --help',"
         "\n'cardminder find --help' or 'cardminder match --help' for the commands,"
         "\n'man cardminder' for the keys.";
}

bool isPrinterTarget(const std::string& target) { return !target.empty() && target != "|"; }

// "cp437" or "utf-8" (letter case and the hyphen aside) to an encoding.
std::optional<PrinterEncoding> printerEncodingNamed(std::string name) {
  std::string plain;
  for (const char c : name) {
    if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (plain == "cp437") return PrinterEncoding::Cp437;
  if (plain == "utf8") return PrinterEncoding::Utf8;
  return std::nullopt;
}

// The options and commands the command line knows, as typed ("--printer", "export"), of the
// program and of its commands.
std::vector<std::string> knownNames(const CLI::App& app) {
  std::vector<std::string> names;
  const auto optionsOf = [&names](const CLI::App& from) {
    for (const CLI::Option* option : from.get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
  };
  optionsOf(app);
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(command->get_name());
    optionsOf(*command);
  }
  return names;
}

// "Did you mean --printer?" for the first word of the command line no option or command
// is, where one is near it.
std::string nearestHint(const CLI::App& app, const std::vector<std::string>& args) {
  const std::vector<std::string> names = knownNames(app);
  for (const std::string& arg : args) {
    if (arg == "--") break;
    const std::string word = arg.substr(0, arg.find('='));
    if (std::find(names.begin(), names.end(), word) != names.end()) continue;
    // Only what looks like an option, or the first plain word (where a command stands).
    const bool optionLike = word.starts_with("--");
    if (!optionLike && &arg != &args.front()) continue;
    if (const std::optional<std::string> near = nearestName(word, names)) return "Did you mean " + *near + "?\n";
  }
  return {};
}

// The column names are the table the CSV reader matches them by, so the help stays true.
std::string exportFooter() {
  return "Formats:\n"
         "  csv    a header row of the column names, then one row a card, UTF-8, to standard output; the columns:\n"
         "         " + fieldTitleList() + "\n"
         "  vcard  one vCard 4.0 a card, UTF-8, to standard output\n"
         "  vdir   one vCard file a card into the folder DIR (made when missing); a file an earlier export of the\n"
         "         same card file wrote that no card matches any more is removed, no other file is touched\n"
         "Nothing is written to the drives. Messages go to standard error.";
}

std::string importFooter() {
  return "Reads:\n"
         "  a CSV file    UTF-8 (with or without its mark), UTF-16 with its mark (Excel's Unicode Text), or\n"
         "                Windows-1252 (Excel's and Outlook's CSV on Windows) when the bytes are not UTF-8;\n"
         "                --encoding chooses; columns parted by commas, semicolons or tabs; the first line\n"
         "                names the columns, in any order and letter case:\n"
         "                " + fieldTitleList() + "\n"
         "                and as Google Contacts, Outlook, Thunderbird, LibreOffice and spreadsheet users\n"
         "                name them (# a number):\n"
         "                " + csvColumnNames() + "\n"
         "                (a column that names no field is passed over and said)\n"
         "  a vCard file  one card or many, 4.0, 3.0 or 2.1 (a .vcf file, or any file that begins with BEGIN:VCARD)\n"
         "  a folder      its .vcf files (a vdir, as vdirsyncer keeps it), in order of their names\n"
         "Writes the card file NAME.REC on drive X as Save does (the one it replaces kept as NAME.BAK) and adds\n"
         "NAME to the drive's catalog; nothing is written when the file cannot become a card file or gives no\n"
         "card (so --replace never empties one), or is over 16 MB. What was passed over and why a file is\n"
         "refused go to standard error.";
}

// Whole seconds from 0 (wait for ever) to a day.
std::optional<int> timeoutSeconds(const std::string& text) {
  constexpr int Longest = 24 * 60 * 60;
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int seconds = std::stoi(text);
  if (seconds > Longest) return std::nullopt;
  return seconds;
}

// The program's own options, as typed, until the check turns them into Options.
struct ProgramOptions {
  std::string data;
  std::vector<std::string> drives;
  std::string printer;
  std::string printerEncoding;
  std::string printerTimeout;
  std::string keys;
  std::string clock;

  explicit ProgramOptions(CLI::App& app) {
    app.add_option("--data", data, "folder that holds the drives A to D")->type_name("DIR");
    app.add_option("--drive", drives, "drive X (A to D) is DIR instead of DATA/X; may be repeated")
        ->type_name("X=DIR")
        ->take_all()
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--printer", printer,
                   "file that printer output is appended to, or |COMMAND to pipe each print run to "
                   "(default $CARDMINDER_PRINTER, else DATA/printer.prn, each print-out added at its end; the last "
                   "lines below name it)")
        ->type_name("TARGET");
    app.add_option("--printer-encoding", printerEncoding,
                   "printer text as UTF-8 or as the bytes of code page 437 (default $CARDMINDER_PRINTER_ENCODING, "
                   "else UTF-8 for a command or a file, cp437 for a character device such as a printer port)")
        ->type_name("cp437|utf-8");
    app.add_option("--printer-timeout", printerTimeout,
                   "the longest wait for the printer to take more bytes, and for a printer command to end "
                   "after its print run; a whole print run may take 60 times as long, however steadily the "
                   "printer takes it (30 minutes by default); past either the run is a Device Timeout "
                   "(default 30; 0 waits for ever)")
        ->type_name("SECONDS");
    app.add_option("--keys", keys, "scripted run: read the keys from FILE (- is standard input)")->type_name("FILE");
    app.add_option("--clock", clock, "start the program's clock at this time")->type_name("\"MM-DD-YYYY HH:MM:SS\"");
  }
};

// What is wrong with a command line, said in words; nothing when it is sound.
using Problem = std::optional<std::string>;

// The printer encoding named by `name`, given by `by` (the option or the variable).
Problem takeEncoding(const std::string& name, const std::string& by, PrinterSettings& printer) {
  const std::optional<PrinterEncoding> encoding = printerEncodingNamed(name);
  if (!encoding) return by + " takes cp437 or utf-8: " + name;
  printer.encoding = *encoding;
  return std::nullopt;
}

// The drive folders of --drive X=DIR.
Problem takeDrives(const std::vector<std::string>& drives, Options& options) {
  for (const std::string& drive : drives) {
    if (drive.size() < 3 || drive[1] != '=') return "--drive takes X=DIR with a drive letter A to D: " + drive;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    if (!isDriveLetter(letter)) return "--drive letter must be A, B, C or D: " + drive;
    if (options.driveFolders.contains(letter)) return "--drive " + std::string(1, letter) + " is given twice: " + drive;
    const std::filesystem::path folder = drive.substr(2);
    if (const std::optional<std::string> problem = folderProblem(folder)) {
      return "--drive " + std::string(1, letter) + ": " + *problem;
    }
    options.driveFolders[letter] = folder;
  }
  return std::nullopt;
}

// The check of the program's own options, over the values the parse was given.
Problem takeProgramOptions(const CLI::App& app, const ProgramOptions& typed, const Environment& environment,
                           Options& options) {
  const auto given = [&app](const char* name, const std::string& value) {
    return app.count(name) > 0 ? std::optional<std::string>(value) : std::nullopt;
  };
  return takeGivenOptions(GivenOptions{given("--data", typed.data), typed.drives, given("--printer", typed.printer),
                                       given("--printer-encoding", typed.printerEncoding),
                                       given("--printer-timeout", typed.printerTimeout), given("--keys", typed.keys),
                                       given("--clock", typed.clock)},
                          environment, options);
}

// cardminder export: added to the program's command line, and its request once parsed.
struct ExportCommand {
  ExportRequest request;
  std::string format = "csv";
  std::string encoding;
  CLI::App* command;

  explicit ExportCommand(CLI::App& app)
      : command(app.add_subcommand("export", "write the cards of one card file as CSV or vCards to standard output, "
                                             "or as a vdir into a folder")) {
    command->fallthrough();
    command->footer(exportFooter());
    command
        ->add_option("--format", format,
                     "csv (a header row, then one row a card; the default), vcard (one vCard a card) or vdir (one "
                     "vCard file a card in the folder DIR, as vdirsyncer syncs it with a CardDAV address book)")
        ->transform(CLI::IsMember({"csv", "vcard", "vdir"}, CLI::ignore_case).description(""))
        ->type_name("csv|vcard|vdir");
    command->add_option("CARDFILE", request.cardFile, "X:NAME (a name in drive X's catalog) or the path of a .REC file")
        ->required();
    command->add_option("DIR", request.folder, "with --format vdir: the folder of vCard files (made when missing)");
    command->add_flag("--bom", request.byteOrderMark,
                      "with --format csv: start with UTF-8's byte-order mark, so Excel reads the accents");
    command
        ->add_option("--encoding", encoding,
                     "with --format csv: utf-8 (the default) or windows-1252, which an older Excel opens without "
                     "asking (a character it lacks takes its nearest form)")
        ->type_name("utf-8|windows-1252");
  }

  Problem take(Options& options) {
    if (!command->parsed()) return std::nullopt;
    request.format = format == "vcard" ? ExportFormat::Vcard : format == "vdir" ? ExportFormat::Vdir : ExportFormat::Csv;
    if (request.format == ExportFormat::Vdir && request.folder.empty()) {
      return "export --format vdir needs the folder DIR after the card file";
    }
    if (request.byteOrderMark && request.format != ExportFormat::Csv) return "export --bom goes with --format csv";
    if (command->count("--encoding") > 0) {
      const std::optional<TextEncoding> named = textEncodingNamed(encoding);
      if (named != TextEncoding::Utf8 && named != TextEncoding::Windows1252) {
        return "export --encoding takes utf-8 or windows-1252: " + encoding;
      }
      if (request.format != ExportFormat::Csv) return "export --encoding goes with --format csv";
      request.windows1252 = named == TextEncoding::Windows1252;
      if (request.windows1252 && request.byteOrderMark) return "export --bom is UTF-8's mark, and goes without --encoding windows-1252";
    }
    if (request.format != ExportFormat::Vdir && !request.folder.empty()) {
      return "export writes to standard output; a folder (" + request.folder + ") goes with --format vdir";
    }
    options.exportRequest = std::move(request);
    return std::nullopt;
  }
};

// cardminder import: added to the program's command line, and its request once parsed.
struct ImportCommand {
  ImportRequest request;
  std::string encoding;
  CLI::App* command;

  explicit ImportCommand(CLI::App& app)
      : command(app.add_subcommand("import",
                                   "make card file NAME.REC on drive X from a CSV file, a vCard file or a vdir folder")) {
    command->fallthrough();
    command->footer(importFooter());
    command->add_flag("--replace", request.replace, "write over a card file that is already there");
    command
        ->add_option("--encoding", encoding,
                     "the encoding of a CSV file; without it a byte-order mark decides, else UTF-8 when the bytes "
                     "are UTF-8, else Windows-1252 (said on standard error)")
        ->type_name("utf-8|windows-1252|latin-1|utf-16");
    command
        ->add_option("FILE", request.sourceFile,
                     "CSV file whose first line names the columns, file of vCards (4.0, 3.0, 2.1), or vdir folder of "
                     ".vcf files")
        ->required();
    command->add_option("X:NAME", request.target, "drive A to D and card-file name")->required();
  }

  Problem take(Options& options) {
    if (!command->parsed()) return std::nullopt;
    if (command->count("--encoding") > 0) {
      const std::optional<TextEncoding> named = textEncodingNamed(encoding);
      if (!named) return "import --encoding takes utf-8, windows-1252, latin-1 or utf-16: " + encoding;
      request.encoding = *named;
    }
    options.importRequest = std::move(request);
    return std::nullopt;
  }
};

// cardminder find: added to the program's command line, and its request once parsed.
struct FindCommand {
  FindRequest request;
  CLI::App* command;

  explicit FindCommand(CLI::App& app)
      : command(app.add_subcommand("find", "print a line for each card holding TEXT (letter case aside) in every card "
                                           "file of drives A to D")) {
    command->fallthrough();
    command->add_option("--field", request.field, "look in field N only (1 NAME to 16 COMMENTS); default every field")
        ->check(CLI::Range(1, 16).description(""))
        ->type_name("N");
    command->add_flag("--tab", request.tab, "print card file, NAME, business and home phone parted by tabs");
    command->add_option("TEXT", request.text, "text to look for")->required();
    command->add_option("CARDFILES", request.scopes,
                        "X: (every card file drive X lists) or X:NAME; default every card file of drives A to D");
    command->footer("Exit status: 0 when a card was found, 1 when none was, 2 for a bad command line.");
  }

  Problem take(Options& options) {
    if (!command->parsed()) return std::nullopt;
    for (const std::string& scope : request.scopes) {
      if (!driveCardFile(scope)) return "find looks in X: (a drive A to D) or X:NAME (a card file), not " + scope;
    }
    options.findRequest = std::move(request);
    return std::nullopt;
  }
};

// cardminder sync: added to the program's command line, and its request once parsed.
struct SyncCommand {
  SyncRequest request;
  std::string prefer = "card";
  CLI::App* command;

  explicit SyncCommand(CLI::App& app)
      : command(app.add_subcommand(
            "sync", "merge card file X:NAME and the vCard folder DIR both ways, field by field, against the state they "
                    "last agreed on (run between two 'vdirsyncer sync')")) {
    command->fallthrough();
    command
        ->add_option("--prefer", prefer,
                     "which side's text a field changed on both sides keeps: card (the default) or phone")
        ->transform(CLI::IsMember({"card", "phone"}, CLI::ignore_case).description(""))
        ->type_name("card|phone");
    command->add_option("X:NAME", request.cardFile, "drive A to D and the name of a card file its catalog lists")
        ->required();
    command->add_option("DIR", request.folder, "the folder of .vcf files vdirsyncer syncs (made when missing)")
        ->required();
    command->footer(
        "Exit status: 0 when both sides agree at the end, 1 when something was refused or a contact stays on one "
        "side (named on standard error), 2 for a bad command line.");
  }

  Problem take(Options& options) {
    if (!command->parsed()) return std::nullopt;
    if (!driveCardFile(request.cardFile)) {
      return "sync takes a card file on a drive, X:NAME (B:LEADS), not " + request.cardFile;
    }
    request.prefer = prefer == "phone" ? Prefer::Phone : Prefer::Card;
    options.syncRequest = std::move(request);
    return std::nullopt;
  }
};

Problem takeMatch(const MatchCommand& command, Options& options) {
  if (!command.parsed()) return std::nullopt;
  std::string problem;
  options.matchRequest = command.request(problem);
  if (!options.matchRequest) return problem;
  return std::nullopt;
}

// The result of a parse that --help, --version or a bad word cut short; nothing when the
// parse went through.
std::optional<OptionsResult> parseCutShort(CLI::App& app, const std::vector<std::string>& args,
                                           const Environment& environment) {
  OptionsResult result;
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The options are read when the parse ends, which --help cuts short: what they were
    // given as is taken from the parse as it stood.
    const auto given = [&app](const char* name) -> std::optional<std::string> {
      const CLI::Option* option = app.get_option(name);
      if (option->count() == 0 || option->results().empty()) return std::nullopt;
      return option->results().back();
    };
    app.footer(std::string(AltKeysLine) + "\n" + chosenFooter(given("--data"), given("--printer"), environment));
    result.out = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.out = std::string("cardminder ") + CARDMINDER_VERSION + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    result.exitStatus = 2;
    result.err = std::string("cardminder: ") + error.what() + "\n" + nearestHint(app, args) +
                 "Run with --help for more information.\n";
    return result;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> takeGivenOptions(const GivenOptions& given, const Environment& environment,
                                            Options& options) {
  if (given.data && given.data->empty()) return "--data needs a folder";
  options.dataFolder = chosenDataFolder(given.data, environment).value;
  if (const std::optional<std::string> problem = folderProblem(options.dataFolder)) {
    return "the data folder " + *problem;
  }
  if (Problem problem = takeDrives(given.drives, options)) return problem;
  if (given.printer && !isPrinterTarget(*given.printer)) return "--printer needs a file or |COMMAND";
  const Chosen printer = chosenPrinterTarget(given.printer, environment, options.dataFolder);
  options.printerTarget = printer.value;
  options.printerByDefault = printer.byDefault;
  if (!isPrinterTarget(options.printerTarget)) return "CARDMINDER_PRINTER needs a file or |COMMAND";
  if (given.printerEncoding) {
    if (Problem problem = takeEncoding(*given.printerEncoding, "--printer-encoding", options.printer)) return problem;
  } else if (auto named = environment("CARDMINDER_PRINTER_ENCODING"); named && !named->empty()) {
    if (Problem problem = takeEncoding(*named, "CARDMINDER_PRINTER_ENCODING", options.printer)) return problem;
  }
  if (given.printerTimeout) {
    const std::optional<int> seconds = timeoutSeconds(*given.printerTimeout);
    if (!seconds) return "--printer-timeout takes whole seconds, 0 to 86400: " + *given.printerTimeout;
    options.printer.timeoutSeconds = *seconds;
    options.printer.runLimitSeconds = *seconds * RunLimitPerTimeout;
  }
  if (given.keys) {
    if (given.keys->empty()) return "--keys needs a file";
    options.keysFile = *given.keys;
  }
  if (given.clock) {
    options.clockStart = parseClockText(*given.clock);
    if (!options.clockStart) return "--clock takes \"MM-DD-YYYY HH:MM:SS\": " + *given.clock;
  }
  return std::nullopt;
}

OptionsResult usageError(const std::string& message) {
  OptionsResult result;
  result.exitStatus = 2;
  result.err = "cardminder: " + message + "\nRun with --help for more information.\n";
  return result;
}

OptionsResult parseOptions(const std::vector<std::string>& args, const Environment& environment) {
  CLI::App app{"CARDMINDER - the realtor's prospect card filing system", "cardminder"};
  app.set_version_flag("--version", std::string("cardminder ") + CARDMINDER_VERSION);
  ProgramOptions typed(app);
  // The commands in the order the help lists them.
  ExportCommand exportCommand(app);
  ImportCommand importCommand(app);
  FindCommand findCommand(app);
  const MatchCommand matchCommand(app);
  SyncCommand syncCommand(app);
  app.require_subcommand(0, 1);

  if (std::optional<OptionsResult> cutShort = parseCutShort(app, args, environment)) return std::move(*cutShort);

  Options options;
  Problem problem = takeProgramOptions(app, typed, environment, options);
  if (!problem) problem = exportCommand.take(options);
  if (!problem) problem = importCommand.take(options);
  if (!problem) problem = syncCommand.take(options);
  if (!problem) problem = findCommand.take(options);
  if (!problem) problem = takeMatch(matchCommand, options);
  if (problem) return usageError(*problem);
  OptionsResult result;
  result.options = std::move(options);
  return result;
}

}  // namespace cardminder
