// Command-line parsing with CLI11 and the default data folder.
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/clock.h"

namespace cardminder {

std::optional<std::int64_t> parseClockText(const std::string& text) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6) {
    return std::nullopt;
  }
  if (!isRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 ||
      second < 0) {
    return std::nullopt;
  }
  return centisecondsFromCivil(DateTime{year, month, day, hour, minute, second, 0});
}

namespace {

constexpr const char* AltKeysLine =
    "Where the terminal keeps a function key for itself, press Alt with its digit: Alt-1 to Alt-9 are F1 to F9, "
    "Alt-0 is F10.";

std::filesystem::path defaultDataFolder(const Environment& environment) {
  if (auto data = environment("CARDMINDER_DATA"); data && !data->empty()) return *data;
  if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "cardminder";
  if (auto home = environment("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "share" / "cardminder";
  }
  return std::filesystem::path(".") / "cardminder-data";
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args, const Environment& environment) {
  CLI::App app{"CARDMINDER - the realtor's prospect card filing system", "cardminder"};
  app.set_version_flag("--version", std::string("cardminder ") + CARDMINDER_VERSION);
  app.footer(AltKeysLine);
  std::string data;
  std::vector<std::string> drives;
  std::string printer;
  std::string keys;
  std::string clock;
  app.add_option("--data", data, "folder that holds the drives A to D")->type_name("DIR");
  app.add_option("--drive", drives, "drive X (A to D) is DIR instead of DATA/X; may be repeated")
      ->type_name("X=DIR")
      ->take_all()
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--printer", printer, "file that printer output is appended to, or |COMMAND to pipe each print run to")
      ->type_name("TARGET");
  app.add_option("--keys", keys, "scripted run: read the keys from FILE (- is standard input)")->type_name("FILE");
  app.add_option("--clock", clock, "start the program's clock at this time")->type_name("\"MM-DD-YYYY HH:MM:SS\"");

  OptionsResult result;
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.out = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.out = std::string("cardminder ") + CARDMINDER_VERSION + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    result.exitStatus = 2;
    result.err = std::string("cardminder: ") + error.what() + "\nRun with --help for more information.\n";
    return result;
  }

  auto usage = [&result](const std::string& message) {
    result.exitStatus = 2;
    result.err = "cardminder: " + message + "\nRun with --help for more information.\n";
    return result;
  };

  Options options;
  if (app.count("--data") > 0 && data.empty()) return usage("--data needs a folder");
  options.dataFolder = app.count("--data") > 0 ? std::filesystem::path(data) : defaultDataFolder(environment);
  for (const std::string& drive : drives) {
    if (drive.size() < 3 || drive[1] != '=') return usage("--drive takes X=DIR with a drive letter A to D: " + drive);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    if (letter < 'A' || letter > 'D') return usage("--drive letter must be A, B, C or D: " + drive);
    options.driveFolders[letter] = drive.substr(2);
  }
  if (app.count("--printer") > 0 && (printer.empty() || printer == "|")) return usage("--printer needs a file or |COMMAND");
  options.printerTarget = app.count("--printer") > 0 ? printer : (options.dataFolder / "printer.prn").string();
  if (app.count("--keys") > 0) {
    if (keys.empty()) return usage("--keys needs a file");
    options.keysFile = keys;
  }
  if (app.count("--clock") > 0) {
    options.clockStart = parseClockText(clock);
    if (!options.clockStart) return usage("--clock takes \"MM-DD-YYYY HH:MM:SS\": " + clock);
  }
  result.options = std::move(options);
  return result;
}

}  // namespace cardminder
