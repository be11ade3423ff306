// What the real program costs on a terminal: processor time and bytes while the main menu
// or the utilities screen waits, the time from start to the first whole menu (answered as
// asked, or typed ahead) with the peak memory, the speed of a paste and of a scripted run
// of menu round trips. Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/exec_program.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::filesystem::path freshFolder(std::string_view name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("cardminder-bench-" + std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The program on a pseudo-terminal of xterm-256color. Its output is kept as raw bytes:
// the menu's texts go out whole when the screen is first drawn, so finding them in the
// stream is finding them on the terminal.
class TerminalRun {
 public:
  TerminalRun(const std::filesystem::path& data, int rows)
      : session_(PtySession::program({"--data", data.string()}, PtyWindow{rows, 80, {}})) {}

  void readFor(std::chrono::milliseconds duration) { session_.readFor(duration); }
  // Reads until the main menu is whole, answering the title screen and the colour
  // question on the way when the program asks them (unless answered ahead). False when it
  // did not come.
  bool waitForMenu(std::chrono::milliseconds timeout = 20s, bool answeredAhead = false) {
    return session_.walkToMainMenu(timeout, answeredAhead);
  }
  // Reads until `text` has come after the first `from` bytes; false when it did not in time.
  bool waitForText(std::string_view text, std::size_t from = 0, std::chrono::milliseconds timeout = 20s) {
    return session_.readUntil(text, from, timeout);
  }
  // Keys typed at once, before the program has taken the terminal. The line discipline is
  // first told to pass them on as typed, as in the program's own terminal mode: in the
  // shell's mode it would hold them until a line end and turn Enter into a line feed.
  bool typeAhead(std::string_view bytes) {
    termios modes{};
    tcgetattr(session_.master(), &modes);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(session_.master(), TCSANOW, &modes);
    return send(bytes);
  }
  bool send(std::string_view bytes) {
    session_.send(bytes);
    return true;
  }
  // Processor time the program has used so far (user and system), in clock ticks.
  long processorTicks() const { return session_.processorTicks(); }
  // Ends the program; its peak resident memory in kilobytes.
  long stop() { return session_.stop(SIGTERM).ru_maxrss; }
  std::size_t bytes() const { return session_.output().size(); }

 private:
  PtySession session_;
};

// Whether the program on the terminal reached its main menu; the benchmark is marked as
// failed when it did not.
bool reachedMenu(benchmark::State& state, TerminalRun& run) {
  if (run.waitForMenu()) return true;
  state.SkipWithError("the main menu did not come");
  return false;
}

// Ten seconds of a waiting program, after half a second to settle: the share of one core
// and the processor ticks it used, and the bytes it sent to the terminal each second.
void measureIdle(benchmark::State& state, TerminalRun& run) {
  run.readFor(500ms);
  const long ticksBefore = run.processorTicks();
  const std::size_t bytesBefore = run.bytes();
  const auto start = Clock::now();
  run.readFor(10s);
  const std::chrono::duration<double> wall = Clock::now() - start;
  const long ticks = run.processorTicks() - ticksBefore;
  state.SetIterationTime(wall.count());
  state.counters["cpu_percent_of_core"] =
      100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall.count();
  state.counters["processor_ticks"] = static_cast<double>(ticks);
  state.counters["terminal_bytes_per_second"] = static_cast<double>(run.bytes() - bytesBefore) / wall.count();
}

// Ten seconds at the main menu, in a window of 25 rows and in one of 24 (which shows the
// menu's rows 2 to 25): the processor ticks used, the share of one core and the bytes sent
// to the terminal each second.
void idleAtMainMenu(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::filesystem::path data = freshFolder("idle");
  for (auto _ : state) {
    TerminalRun run(data / "data", rows);
    if (!reachedMenu(state, run)) break;
    measureIdle(state, run);
    run.stop();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(idleAtMainMenu)->ArgName("rows")->Arg(25)->Arg(24)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From the start of the program to the whole main menu on the terminal, and the peak
// resident memory of such a run: with the title screen and the colour question answered as
// they are asked, or with Enter and n typed ahead before the program has drawn anything.
void timeStartToMenu(benchmark::State& state, const char* folderName, bool typedAhead) {
  const std::filesystem::path data = freshFolder(folderName);
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    TerminalRun run(data / "data", 25);
    if (typedAhead) run.typeAhead("\rn");
    if (!run.waitForMenu(20s, typedAhead)) {
      state.SkipWithError("the main menu did not come");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peakKilobytes = std::max(peakKilobytes, run.stop());
  }
  state.counters["peak_resident_kB"] = static_cast<double>(peakKilobytes);
  std::filesystem::remove_all(data);
}

void startToFirstMenu(benchmark::State& state) { timeStartToMenu(state, "start", false); }
BENCHMARK(startToFirstMenu)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A scripted run of 100,000 menu round trips (F9 selects nothing, so the menu asks again).
// The key file starts by passing the title screen and the colour question where the
// program has them; without them those two keys are one more round trip.
void scriptedMenuRoundTrips(benchmark::State& state) {
  const std::filesystem::path folder = freshFolder("script");
  const std::filesystem::path keys = folder / "keys.txt";
  std::string typed = "{Enter}n";
  for (int i = 0; i < 100000; ++i) typed += "{F9}";
  testing::TempFolder::write(keys, typed);
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      testing::execCardminder(
          {"--keys", keys.string(), "--clock", "01-01-2000 00:00:00", "--data", (folder / "data").string()});
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {  // 3: the key file ran out, as planned
      state.SkipWithError("the scripted run did not end by running out of keys");
      break;
    }
  }
  state.counters["round_trips"] = 100000;
  state.counters["peak_resident_kB"] = static_cast<double>(peakKilobytes);
  std::filesystem::remove_all(folder);
}
BENCHMARK(scriptedMenuRoundTrips)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten seconds at the utilities screen's wait, with its own clock running.
void idleAtUtilities(benchmark::State& state) {
  const std::filesystem::path data = freshFolder("utilities");
  for (auto _ : state) {
    TerminalRun run(data / "data", 25);
    if (!reachedMenu(state, run)) break;
    const std::size_t menuBytes = run.bytes();
    run.send("\033[19~");  // F8 as xterm sends it
    if (!run.waitForText("Use keys F1 through F5 to choose a function", menuBytes)) {
      state.SkipWithError("the utilities screen did not come");
      break;
    }
    measureIdle(state, run);
    run.stop();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(idleAtUtilities)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void typedAheadStartToMenu(benchmark::State& state) { timeStartToMenu(state, "ahead", true); }
BENCHMARK(typedAheadStartToMenu)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A paste of N keys at the main menu's entry, from the first byte sent to the utilities
// screen it ends in: digits typed and rubbed out again (so every key acts on the entry),
// then 8 and Enter. At the two sizes, the time a key costs is the same when reading a key
// costs its own length and not that of the paste behind it.
void pasteAtMainMenu(benchmark::State& state) {
  const auto keys = static_cast<std::size_t>(state.range(0));
  const std::string word = "1234567890" + std::string(10, '\x7f');
  std::string paste = "x";  // ends the idle loop; the entry takes the rest
  while (paste.size() + word.size() + 2 <= keys) paste += word;
  paste += "8\r";
  const std::filesystem::path data = freshFolder("paste");
  for (auto _ : state) {
    TerminalRun run(data / "data", 25);
    if (!reachedMenu(state, run)) break;
    const std::size_t menuBytes = run.bytes();
    const auto start = Clock::now();
    run.send(paste);
    if (!run.waitForText("Use keys F1 through F5 to choose a function", menuBytes, 300s)) {
      state.SkipWithError("the paste did not reach the utilities screen");
      break;
    }
    const std::chrono::duration<double> taken = Clock::now() - start;
    state.SetIterationTime(taken.count());
    state.counters["keys"] = static_cast<double>(paste.size());
    state.counters["microseconds_per_key"] = 1e6 * taken.count() / static_cast<double>(paste.size());
    run.stop();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(pasteAtMainMenu)
    ->ArgName("keys")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
