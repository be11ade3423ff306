// The run of the program from the command line to the exit status.
#include "app/app.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/command_drives.h"
#include "app/commands/export.h"
#include "app/commands/find.h"
#include "app/commands/import.h"
#include "app/commands/match.h"
#include "app/commands/sync.h"
#include "app/end_of_run.h"
#include "app/options.h"
#include "app/quick_options.h"
#include "app/start_notes.h"
#include "app/step_table.h"
#include "core/program_end.h"
#include "platform/end_signals.h"
#include "platform/host_drives.h"
#include "platform/host_files.h"
#include "platform/host_printers.h"
#include "platform/host_vcard_folder.h"
#include "platform/ncurses_terminal.h"
#include "platform/scripted_terminal.h"
#include "platform/standard_streams.h"
#include "platform/system_clock.h"

namespace cardminder {
namespace {

std::optional<std::string> readKeyFile(const std::string& name) {
  if (name == "-") {
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) text.append(block, got);
    return text;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The screen is drawn on standard output and keys are read from standard input; where
// either is not a terminal, the program's own terminal (/dev/tty) takes its place.
// Standard error is never the terminal: it may be a log the user keeps.
bool onTheTerminal() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (!isatty(fd)) ::dup2(terminal, fd);
  }
  ::close(terminal);
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

// The key file's script into `script`; false, with the reason on standard error, when the
// file cannot be read or is not a key script.
bool readScript(const std::string& keysFile, std::optional<KeyScript>& script) {
  const std::optional<std::string> text = readKeyFile(keysFile);
  if (!text) {
    std::fprintf(stderr, "cardminder: cannot read the key file %s\n", keysFile.c_str());
    return false;
  }
  script = parseKeyScript(*text);
  if (!script->error.empty()) {
    std::fprintf(stderr, "cardminder: %s in the key file %s\n", script->error.c_str(), keysFile.c_str());
    return false;
  }
  return true;
}

// The terminal of a run: the scripted one that plays a key file, or the real one.
struct RunTerminal {
  std::unique_ptr<Terminal> terminal;
  ScriptedTerminal* scripted = nullptr;
  NcursesTerminal* real = nullptr;
};

// Starts the run's terminal into `run`; false, said on standard error, when a run without
// a key file has no terminal.
bool startTerminal(std::optional<KeyScript>& script, ProgramClock& clock, RunTerminal& run) {
  if (script) {
    auto owned = std::make_unique<ScriptedTerminal>(std::move(script->events), standardOutput(),
                                                    [&clock](int seconds) { clock.advanceSeconds(seconds); });
    run.scripted = owned.get();
    run.terminal = std::move(owned);
    return true;
  }
  if (!onTheTerminal()) {
    std::fputs("cardminder: needs a terminal (or a key file with --keys)\n", stderr);
    return false;
  }
  auto owned = std::make_unique<NcursesTerminal>();
  run.real = owned.get();
  run.terminal = std::move(owned);
  return true;
}

// The printer of a run. The default target is a file no one chose: where the print-outs
// went is said at the end of a run that printed to it.
struct RunPrinter {
  std::unique_ptr<Printer> printer;
  FilePrinter* byDefault = nullptr;
  void sayWhereTheyWent(const Options& options) const {
    if (byDefault != nullptr && byDefault->anyRunWritten())
      sayWherePrintOutsWent(options.printerTarget, standardError());
  }
};

RunPrinter makeRunPrinter(const Options& options) {
  if (!options.printerByDefault) return {makePrinter(options.printerTarget, options.printer)};
  auto file = std::make_unique<FilePrinter>(options.printerTarget, options.printer);
  FilePrinter* byDefault = file.get();
  return {std::move(file), byDefault};
}

// The commands run without a screen: the exit status of the one the command line names, or
// nothing when it names none.
std::optional<int> runCommand(const Options& options) {
  if (options.findRequest) {
    std::signal(SIGPIPE, SIG_IGN);
    HostDrives drives(options.dataFolder, options.driveFolders);
    return runFind(*options.findRequest, drives, standardOutput(), standardError());
  }
  if (options.matchRequest) {
    std::signal(SIGPIPE, SIG_IGN);
    // A print run's waits end on Ctrl-C and the other end signals, as on the screen.
    if (options.matchRequest->printOut) installEndSignals();
    HostDrives drives(options.dataFolder, options.driveFolders);
    const RunPrinter runPrinter = makeRunPrinter(options);
    const int status = runMatch(*options.matchRequest, drives, *runPrinter.printer, standardOutput(), standardError());
    runPrinter.sayWhereTheyWent(options);
    return status;
  }
  if (options.exportRequest || options.importRequest || options.syncRequest) {
    std::signal(SIGPIPE, SIG_IGN);       // a reader that goes away is a failed write, not death
    removeTemporaryFilesOnEndSignals();  // an end signal leaves no temporary file behind
    HostDrives host(options.dataFolder, options.driveFolders);
    // Import and sync write on a drive: a first start makes the data folder with its drives
    // and catalogs when they come to their drive, import saying so.
    PreparedOnFirstLock drives(host, options.importRequest ? &standardError() : nullptr);
    if (options.syncRequest) {
      HostVcardFolder folder(options.syncRequest->folder, &host);
      return runSync(*options.syncRequest, drives, folder, standardOutput(), standardError());
    }
    if (options.exportRequest) {
      HostVcardFolder folder(options.exportRequest->folder, &host);
      return runExport(*options.exportRequest, host, folder, standardOutput(), standardError());
    }
    return runImport(*options.importRequest, drives, standardOutput(), standardError());
  }
  return std::nullopt;
}

// The run on the screen, with the keys from the terminal or from a key file.
int runScreen(const Options& options) {
  std::optional<KeyScript> script;
  if (options.keysFile && !readScript(*options.keysFile, script)) return 2;

  HostDrives drives(options.dataFolder, options.driveFolders);
  try {
    // Said before the screen starts: a mistyped --data makes an empty tree, and the user
    // must learn where the program looked.
    if (drives.prepare()) sayMadeDataFolder(options.dataFolder, standardError());
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "cardminder: cannot make the data folder %s: %s\n", options.dataFolder.c_str(),
                 end.message.c_str());
    return 1;
  }
  const RunPrinter runPrinter = makeRunPrinter(options);
  const std::unique_ptr<Printer>& printer = runPrinter.printer;
  // A scripted run with --clock has a clock that stands still except for {Wait N}; an
  // interactive run with --clock starts there and runs on.
  SystemClock systemClock;
  std::optional<FixedClock> fixedClock;
  HostClock& hostClock = options.clockStart && script ? static_cast<HostClock&>(fixedClock.emplace(*options.clockStart))
                                                      : static_cast<HostClock&>(systemClock);
  ProgramClock clock(hostClock);
  if (options.clockStart && !script) clock.startAt(*options.clockStart);

  installEndSignals();
  RunTerminal run;
  if (!startTerminal(script, clock, run)) return 2;
  std::unique_ptr<Terminal>& terminal = run.terminal;
  ScriptedTerminal* const scripted = run.scripted;
  NcursesTerminal* const real = run.real;

  Console console(*terminal, clock, *printer);
  drives.setLockWait([&console](char drive, bool waiting) { console.lockWait(drive, waiting); });
  Program program{console, drives, {}, {}, {}};

  const ProgramEnd end = *runProgram(program, Step::TitleScreen);
  const RescueSite rescueSite{drives,
                              [&drives](char drive, const std::string& name) {
                                const auto folder = drives.driveFolder(drive);
                                return folder ? (*folder / name).string() : name;
                              },
                              options.dataFolder, temporaryFolderOf(std::getenv("TMPDIR"))};
  const int status = endOfRun(
      program, end, rescueSite,
      [&] {
        if (scripted != nullptr) scripted->writeScreen();
        // After a normal end the closing screen stays readable where the shell goes on.
        if (real != nullptr && end.kind == EndKind::Normal) real->endShowingLastScreen();
        terminal.reset();  // gives the real terminal back before anything goes to standard error
      },
      standardError());
  runPrinter.sayWhereTheyWent(options);
  return status;
}

}  // namespace

int runApplication(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Environment environment = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
  // A screen run's plain command line is read without the full parser, whose code the
  // start would otherwise page in.
  std::optional<OptionsResult> quick = parseScreenRunOptions(args, environment);
  const OptionsResult parsed = quick ? std::move(*quick) : parseOptions(args, environment);
  std::fputs(parsed.out.c_str(), stdout);
  std::fputs(parsed.err.c_str(), stderr);
  if (!parsed.options) return parsed.exitStatus;
  if (const std::optional<int> status = runCommand(*parsed.options)) return *status;
  return runScreen(*parsed.options);
}

}  // namespace cardminder
