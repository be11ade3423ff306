// What the real program costs on a terminal: processor time and bytes while the main menu
// or the utilities screen waits, the time from start to the first whole menu (answered as
// asked, or typed ahead) with the peak memory, and the speed of a scripted run of menu
// round trips. Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cardminder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::filesystem::path freshFolder(std::string_view name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cardminder-bench-" + std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

[[noreturn]] void execProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  arguments.insert(arguments.begin(), CARDMINDER_BINARY);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The program on an 80x25 pseudo-terminal of xterm-256color. Its output is kept as raw
// bytes: the menu's texts go out whole when the screen is first drawn, so finding them in
// the stream is finding them on the terminal.
class TerminalRun {
 public:
  explicit TerminalRun(const std::filesystem::path& data) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execProgram({"--data", data.string()});
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~TerminalRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  void read(std::chrono::milliseconds wait) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[65536];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
  }
  void readFor(std::chrono::milliseconds duration) {
    for (const auto end = Clock::now() + duration; Clock::now() < end;) read(10ms);
  }
  // Reads until the main menu is whole, answering the title screen and the colour
  // question on the way when the program asks them (unless answered ahead). False when it
  // did not come.
  bool waitForMenu(std::chrono::milliseconds timeout = 20s, bool answeredAhead = false) {
    bool title = answeredAhead;
    bool colour = answeredAhead;
    for (const auto end = Clock::now() + timeout; Clock::now() < end; read(5ms)) {
      if (!title && output_.find("Hit ENTER to Continue") != std::string::npos) title = send("\r");
      if (!colour && output_.find("Color Monitor") != std::string::npos) colour = send("n");
      const std::size_t menu = output_.find("F8 - Utilities");
      if (menu != std::string::npos && output_.find("Use keys F1 through F8 to select a function", menu) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // Reads until `text` has come after the first `from` bytes; false when it did not in time.
  bool waitForText(std::string_view text, std::size_t from = 0, std::chrono::milliseconds timeout = 20s) {
    for (const auto end = Clock::now() + timeout; Clock::now() < end; read(5ms)) {
      if (output_.find(text, from) != std::string::npos) return true;
    }
    return false;
  }
  // Keys typed at once, before the program has taken the terminal. The line discipline is
  // first told to pass them on as typed, as in the program's own terminal mode: in the
  // shell's mode it would hold them until a line end and turn Enter into a line feed.
  bool typeAhead(std::string_view bytes) {
    termios modes{};
    tcgetattr(master_, &modes);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(master_, TCSANOW, &modes);
    return send(bytes);
  }
  bool send(std::string_view bytes) { return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()); }
  // Processor time the program has used so far (user and system), from /proc.
  std::chrono::duration<double> processorTime() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // past the command name
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::stol(field);  // fields 14 and 15: utime, stime
    }
    return std::chrono::duration<double>(static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)));
  }
  // Ends the program; its peak resident memory in kilobytes.
  long stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    pid_ = -1;
    return usage.ru_maxrss;
  }
  std::size_t bytes() const { return output_.size(); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

// Ten seconds at the main menu: the share of one core used and the bytes sent each second.
void idleAtMainMenu(benchmark::State& state) {
  const std::filesystem::path data = freshFolder("idle");
  for (auto _ : state) {
    TerminalRun run(data / "data");
    if (!run.waitForMenu()) {
      state.SkipWithError("the main menu did not come");
      break;
    }
    run.readFor(500ms);
    const auto cpuBefore = run.processorTime();
    const std::size_t bytesBefore = run.bytes();
    const auto start = Clock::now();
    run.readFor(10s);
    const std::chrono::duration<double> wall = Clock::now() - start;
    const auto cpu = run.processorTime() - cpuBefore;
    state.SetIterationTime(wall.count());
    state.counters["cpu_percent_of_core"] = 100.0 * cpu.count() / wall.count();
    state.counters["terminal_bytes_per_second"] = static_cast<double>(run.bytes() - bytesBefore) / wall.count();
    run.stop();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(idleAtMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From the start of the program to the whole main menu on the terminal, and the peak
// resident memory of such a run.
void startToFirstMenu(benchmark::State& state) {
  const std::filesystem::path data = freshFolder("start");
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    TerminalRun run(data / "data");
    if (!run.waitForMenu()) {
      state.SkipWithError("the main menu did not come");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peakKilobytes = std::max(peakKilobytes, run.stop());
  }
  state.counters["peak_resident_kB"] = static_cast<double>(peakKilobytes);
  std::filesystem::remove_all(data);
}
BENCHMARK(startToFirstMenu)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A scripted run of 100,000 menu round trips (F9 selects nothing, so the menu asks again).
// The key file starts by passing the title screen and the colour question where the
// program has them; without them those two keys are one more round trip.
void scriptedMenuRoundTrips(benchmark::State& state) {
  const std::filesystem::path folder = freshFolder("script");
  const std::filesystem::path keys = folder / "keys.txt";
  {
    std::ofstream file(keys, std::ios::binary);
    file << "{Enter}n";
    for (int i = 0; i < 100000; ++i) file << "{F9}";
  }
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      execProgram({"--keys", keys.string(), "--clock", "01-01-2000 00:00:00", "--data", (folder / "data").string()});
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

// Ten seconds of a waiting program, after half a second to settle: the share of one core
// and the processor ticks it used, and the bytes it sent to the terminal each second.
void measureIdle(benchmark::State& state, TerminalRun& run) {
  run.readFor(500ms);
  const auto cpuBefore = run.processorTime();
  const std::size_t bytesBefore = run.bytes();
  const auto start = Clock::now();
  run.readFor(10s);
  const std::chrono::duration<double> wall = Clock::now() - start;
  const auto cpu = run.processorTime() - cpuBefore;
  state.SetIterationTime(wall.count());
  state.counters["cpu_percent_of_core"] = 100.0 * cpu.count() / wall.count();
  state.counters["processor_ticks"] = cpu.count() * static_cast<double>(sysconf(_SC_CLK_TCK));
  state.counters["terminal_bytes_per_second"] = static_cast<double>(run.bytes() - bytesBefore) / wall.count();
}

// Ten seconds at the utilities screen's wait, with its own clock running.
void idleAtUtilities(benchmark::State& state) {
  const std::filesystem::path data = freshFolder("utilities");
  for (auto _ : state) {
    TerminalRun run(data / "data");
    if (!run.waitForMenu()) {
      state.SkipWithError("the main menu did not come");
      break;
    }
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

// From the start to the whole main menu with Enter and n typed ahead, before the program
// has drawn anything; the peak resident memory of such a run as well.
void typedAheadStartToMenu(benchmark::State& state) {
  const std::filesystem::path data = freshFolder("ahead");
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    TerminalRun run(data / "data");
    run.typeAhead("\rn");
    if (!run.waitForMenu(20s, true)) {
      state.SkipWithError("the main menu did not come");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    peakKilobytes = std::max(peakKilobytes, run.stop());
  }
  state.counters["peak_resident_kB"] = static_cast<double>(peakKilobytes);
  std::filesystem::remove_all(data);
}
BENCHMARK(typedAheadStartToMenu)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cardminder
