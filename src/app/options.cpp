// Command-line parsing with CLI11: the program's own options, with the default data folder
// and printer target, and the commands, each of which adds its own options beside its run.
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "app/commands/export_options.h"
#include "app/commands/find_options.h"
#include "app/commands/import_options.h"
#include "app/commands/match_options.h"
#include "app/commands/sync_options.h"
#include "app/nearest_name.h"
#include "core/clock.h"
#include "core/clock_text.h"
#include "core/host/drives.h"

namespace cardminder {
namespace {

// Only --help shows this line: parseCutShort puts it at the head of the program's footer, above
// what chosenFooter builds.
constexpr const char* AltKeysLine =
    "Where the terminal keeps a function key for itself, press Alt with its digit: Alt-1 to Alt-9 are F1 to F9, "
    "Alt-0 is F10.";

// A data folder or printer target, and what chose it: an option, a variable or the default.
struct Chosen {
  std::string value;
  std::string by;
  bool byDefault = false;  // chosen by no option or variable
};

// The first source that applies wins. A variable set to nothing counts as unset, so the search
// goes on: with CARDMINDER_DATA empty and XDG_DATA_HOME=/x the folder is /x/cardminder. An option
// is taken even when empty, so takeGivenOptions refuses an empty --data before it calls this.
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
  // With an error_code the status call reports a failure here instead of throwing out of the
  // option check.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  // This test stands before the one for errors because a missing path may set the error as well;
  // the other way round, a data folder still to be made would be refused as one that cannot be
  // reached. Links are followed, so a link to a folder passes as a folder.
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
  if (auto printer = environment("CARDMINDER_PRINTER"); printer && !printer->empty())
    return {*printer, "$CARDMINDER_PRINTER"};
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
         "\nPrinter: " +
         printer.value + "\n  chosen by " + printer.by +
         "\n  (--printer, else $CARDMINDER_PRINTER, else printer.prn in the data folder)" +
         (printer.value.starts_with("|") ? std::string()
                                         : std::string("\n  each print-out is added at the end of that file")) +
         "\nRun 'cardminder export --help', 'cardminder import --help', 'cardminder sync --help',"
         "\n'cardminder find --help' or 'cardminder match --help' for the commands,"
         "\n'man cardminder' for the keys.";
}

// A lone "|" is a pipe with no command after it. The check goes no further: "|lp" passes, and so
// does a path that cannot be written.
bool isPrinterTarget(const std::string& target) { return !target.empty() && target != "|"; }

// "cp437" or "utf-8" (letter case and the hyphen aside) to an encoding.
std::optional<PrinterEncoding> printerEncodingNamed(std::string name) {
  // Underscores go the same way as hyphens, so "UTF-8", "utf_8" and "Utf8" all become "utf8", and
  // "CP-437" becomes "cp437". The cast to unsigned char is needed because tolower is undefined for
  // the negative values a plain char may have.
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
      // CLI11 keeps long names without their dashes, so they are put back to compare with typed
      // words. Positional arguments have no long name and add nothing, so "CARDFILE" or "TEXT" is
      // never offered as a hint.
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
  };
  optionsOf(app);
  // The filter that accepts everything is what makes CLI11 list the defined commands; without one
  // it gives only those parsed, which after a failed parse may be none. Names that several
  // commands share, such as --help, may stand in the list more than once, which does no harm as
  // nearestName keeps the first of equals.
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
    // After "--" words are plain arguments even when they begin with dashes, so none there can be
    // a mistyped option.
    if (arg == "--") break;
    // "--printr=x" is looked up as "--printr"; with its value attached, the word would seem far
    // from any name.
    const std::string word = arg.substr(0, arg.find('='));
    if (std::find(names.begin(), names.end(), word) != names.end()) continue;
    // Only what looks like an option, or the first plain word (where a command stands).
    const bool optionLike = word.starts_with("--");
    // The addresses are compared, not the texts, so only the word in first place counts as a
    // possible command. Later plain words are card files, folders or option values, and a hint
    // about those would mislead.
    if (!optionLike && &arg != &args.front()) continue;
    // "exprot" is one swap away from "export", and 1 edit times 3 is within its 6 letters, so the
    // hint is given. An unknown word with no name near it does not end the search; the next one is
    // tried.
    if (const std::optional<std::string> near = nearestName(word, names)) return "Did you mean " + *near + "?\n";
  }
  return {};
}

// Whole seconds from 0 (wait for ever) to a day.
std::optional<int> timeoutSeconds(const std::string& text) {
  constexpr int Longest = 24 * 60 * 60;
  // Digits only, so a sign, a blank or a fraction is refused. At most five characters keeps the
  // number to 99999, which std::stoi can always hold, so it cannot throw here. Leading zeros count
  // towards the length: "00030" is 30, but "000030" is refused.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int seconds = std::stoi(text);
  // 86400 passes and 86401 does not, which is the range the message in takeGivenOptions states.
  if (seconds > Longest) return std::nullopt;
  return seconds;
}

// The program's own options, as typed, until the check turns them into Options.
struct ProgramOptions {
  // CLI11 is given references to these fields and fills them during the parse, so the object must
  // stay where it is, alive, until the parse is over. An empty text here may mean not given or
  // given as empty; takeProgramOptions tells the two apart.
  std::string data;
  std::vector<std::string> drives;
  std::string printer;
  std::string printerEncoding;
  std::string printerTimeout;
  std::string keys;
  std::string clock;

  explicit ProgramOptions(CLI::App& app) {
    app.set_version_flag("--version", std::string("cardminder ") + CARDMINDER_VERSION);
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
  // On an unknown name the settings are left as they were, and the message begins with `by`, so
  // the user learns whether the option or the variable is at fault.
  const std::optional<PrinterEncoding> encoding = printerEncodingNamed(name);
  if (!encoding) return by + " takes cp437 or utf-8: " + name;
  printer.encoding = *encoding;
  return std::nullopt;
}

// The drive folders of --drive X=DIR.
Problem takeDrives(const std::vector<std::string>& drives, Options& options) {
  for (const std::string& drive : drives) {
    // The length is tested first, so that the second character is there to look at. "A=x" is the
    // shortest form taken; "A=" names no folder and is refused.
    if (drive.size() < 3 || drive[1] != '=') return "--drive takes X=DIR with a drive letter A to D: " + drive;
    // Small letters are accepted: "b=/cards" is kept under B, so it also clashes with an earlier
    // "B=/other".
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    if (!isDriveLetter(letter)) return "--drive letter must be A, B, C or D: " + drive;
    if (options.driveFolders.contains(letter)) return "--drive " + std::string(1, letter) + " is given twice: " + drive;
    // Everything after the first "=" is the folder, which may hold more such signs: "A=x=y" gives
    // the folder "x=y".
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
  return takeGivenOptions(
      GivenOptions{given("--data", typed.data), typed.drives, given("--printer", typed.printer),
                   given("--printer-encoding", typed.printerEncoding), given("--printer-timeout", typed.printerTimeout),
                   given("--keys", typed.keys), given("--clock", typed.clock)},
      environment, options);
}

// The commands, in the order the help lists them: every one, or only the one a command
// line names (its run then builds neither the others' options nor their help texts).
struct Commands {
  std::optional<ExportCommand> exportCommand;
  std::optional<ImportCommand> importCommand;
  std::optional<FindCommand> findCommand;
  std::optional<MatchCommand> matchCommand;
  std::optional<SyncCommand> syncCommand;

  Commands(CLI::App& app, std::optional<std::string_view> only) {
    const auto wanted = [&only](std::string_view name) { return !only || *only == name; };
    if (wanted("export")) exportCommand.emplace(app);
    if (wanted("import")) importCommand.emplace(app);
    if (wanted("find")) findCommand.emplace(app);
    if (wanted("match")) matchCommand.emplace(app);
    if (wanted("sync")) syncCommand.emplace(app);
  }
};

constexpr std::array<std::string_view, 5> CommandNames = {"export", "import", "find", "match", "sync"};

// The one command the words of a command line name, where they name exactly one: no other
// command can then take part in the parse, which goes as it goes with all of them.
std::optional<std::string_view> soleCommandNamed(const std::vector<std::string>& args) {
  std::optional<std::string_view> named;
  for (const std::string& arg : args) {
    const auto command = std::find(CommandNames.begin(), CommandNames.end(), arg);
    if (command == CommandNames.end() || named == *command) continue;
    if (named) return std::nullopt;
    named = *command;
  }
  return named;
}

// The request of a command the parse went into, into `into`.
template <typename Command, typename Request>
Problem takeRequest(const std::optional<Command>& command, std::optional<Request>& into) {
  if (!command || !command->parsed()) return std::nullopt;
  std::string problem;
  into = command->request(problem);
  if (!into) return problem;
  return std::nullopt;
}

// The parser with the program's options and the commands asked for.
struct Parser {
  CLI::App app{"CARDMINDER - the realtor's prospect card filing system", "cardminder"};
  ProgramOptions typed{app};
  Commands commands;

  explicit Parser(std::optional<std::string_view> only) : commands(app, only) { app.require_subcommand(0, 1); }

  // The options and the request checked, once the parse went through.
  OptionsResult taken(const Environment& environment) const {
    Options options;
    Problem problem = takeProgramOptions(app, typed, environment, options);
    if (!problem) problem = takeRequest(commands.exportCommand, options.exportRequest);
    if (!problem) problem = takeRequest(commands.importCommand, options.importRequest);
    if (!problem) problem = takeRequest(commands.syncCommand, options.syncRequest);
    if (!problem) problem = takeRequest(commands.findCommand, options.findRequest);
    if (!problem) problem = takeRequest(commands.matchCommand, options.matchRequest);
    if (problem) return usageError(*problem);
    OptionsResult result;
    result.options = std::move(options);
    return result;
  }
};

// The result of a parse that --help, --version or a bad word cut short; nothing when the
// parse went through.
std::optional<OptionsResult> parseCutShort(CLI::App& app, const std::vector<std::string>& args,
                                           const Environment& environment) {
  OptionsResult result;
  // This form of CLI11's parse reads its words from the back of the vector and uses them up. Hence
  // a reversed copy, which also leaves `args` whole and in typed order for nearestHint.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The options are read when the parse ends, which --help cuts short: what they were
    // given as is taken from the parse as it stood.
    const auto given = [&app](const char* name) -> std::optional<std::string> {
      // CLI11 throws when the name is not defined, so the names asked for here must stay those
      // that ProgramOptions adds.
      const CLI::Option* option = app.get_option(name);
      // The result list is tested as well as the count, since back() on an empty list is
      // undefined. No value sends chosenFooter on to the variables and defaults.
      if (option->count() == 0 || option->results().empty()) return std::nullopt;
      return option->results().back();
    };
    // The footer must be set before help() builds the text. When a command was typed before
    // --help, help() gives that command's help with its own footer, and this one is not shown.
    app.footer(std::string(AltKeysLine) + "\n" + chosenFooter(given("--data"), given("--printer"), environment));
    result.out = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.out = std::string("cardminder ") + CARDMINDER_VERSION + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    // CLI11's help and version exceptions derive from ParseError too, so this handler has to stay
    // last; placed first, it would turn --help into a failure with status 2.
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

// For a problem found after the parse. It has the same form and status 2 as the parse errors of
// parseCutShort, so a user sees no difference, but it gives no hint of a near name.
OptionsResult usageError(const std::string& message) {
  OptionsResult result;
  result.exitStatus = 2;
  result.err = "cardminder: " + message + "\nRun with --help for more information.\n";
  return result;
}

OptionsResult parseOptions(const std::vector<std::string>& args, const Environment& environment) {
  // A command's run parses with its own options alone. What a parse cut short says (the
  // help, the version, a bad word with the nearest name to it) comes from the parser with
  // every command, so it reads as it always does.
  if (const std::optional<std::string_view> only = soleCommandNamed(args)) {
    Parser light(only);
    if (!parseCutShort(light.app, args, environment)) return light.taken(environment);
  }
  Parser full(std::nullopt);
  if (std::optional<OptionsResult> cutShort = parseCutShort(full.app, args, environment)) return std::move(*cutShort);
  return full.taken(environment);
}

}  // namespace cardminder
