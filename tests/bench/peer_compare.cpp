// CARDMINDER beside abook (the terminal address book a user might take instead) and beside
// the floor program (curses, one screen, one key), measured in one run and interleaved round
// by round on pseudo-terminals of 80x25: start to the first whole screen, the peak resident
// and the private memory at that screen, the write calls it took, the wake-ups and
// processor ticks of a waiting program, and the export of 60 cards to CSV against
// `abook --convert` of the same 60, and a find over 1,000 card files against `grep -ri` of
// the same files. Every measured program runs pinned to one processor (the benchmark itself
// keeps to the others), its page faults are counted from its exec, and a waiting program's
// wake-ups over exactly the time they were counted in. Prints the figures and their ratios
// against the goals; passes or fails nothing. tests/bench/peer_compare.sh installs abook and
// runs it.
//
// usage: peer_compare [--rounds N] [--idle-seconds S] [--abook PATH] [--cardminder PATH]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A number from /proc/PID/status ("VmHWM:  5268 kB") or /proc/PID/io ("syscw: 64").
long procField(pid_t pid, const char* file, std::string_view key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0 && line.size() > key.size() && line[key.size()] == ':') {
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

// Every time one of the process's threads went to sleep and was woken again (the key
// reader's included; being made to give way to another process, a busy machine's doing,
// is not counted).
long wakeUps(pid_t pid) {
  long total = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::string thread = task.path().filename().string();
    const long count = procField(pid, ("task/" + thread + "/status").c_str(), "voluntary_ctxt_switches");
    if (count > 0) total += count;
  }
  return total;
}

// The processor every measured program runs on, and the set the benchmark keeps to: a
// program measured never shares its processor with the benchmark's own reading.
int measuredCpu = -1;

void pinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Picks the last processor the benchmark may use for the programs and keeps the benchmark
// on the rest (on a machine of one processor both share it).
void splitProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int count = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      measuredCpu = cpu;
      ++count;
    }
  }
  if (count < 2) return;
  CPU_CLR(measuredCpu, &allowed);
  sched_setaffinity(0, sizeof allowed, &allowed);
}

// The page faults a forked child has taken before its exec, told to the parent through a
// pipe: /proc counts a process's faults from its fork, and the copy of the benchmark that
// runs until the exec is not the program measured.
long faultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

[[noreturn]] void execute(std::vector<std::string> argv) {
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  execv(raw[0], raw.data());
  std::perror(raw[0]);
  _exit(127);
}

// Runs a command to its end with standard output to `output` (a path), timing it.
double timedRun(const std::vector<std::string>& argv, const std::string& output, int& status) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    pinTo(measuredCpu);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    execute(argv);
  }
  waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  Environment environment;
  std::vector<std::string> wholeScreen;  // texts that are all out once the first screen is whole
};

struct FirstScreen {
  double milliseconds = 0;
  long peakKilobytes = 0;     // VmHWM
  long privateKilobytes = 0;  // RssAnon
  long pageFaults = 0;  // minor faults from the exec: pages touched, a measure of start work that load does not blur
  bool came = false;
};

bool hasAll(const std::string& output, const std::vector<std::string>& texts) {
  return std::all_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return output.find(t) != std::string::npos; });
}

// Starts the subject pinned to the measured processor; `beforeExec`, where given, gets the
// faults the child took before its exec.
PtySession startOnTerminal(const Subject& subject, long* beforeExec = nullptr) {
  int told[2] = {-1, -1};
  if (beforeExec != nullptr && pipe2(told, O_CLOEXEC) != 0) told[0] = told[1] = -1;
  PtySession session(
      [argv = subject.argv, writeEnd = told[1]]() -> int {
        pinTo(measuredCpu);
        if (writeEnd >= 0) {
          const long faults = faultsSoFar();
          (void)!write(writeEnd, &faults, sizeof faults);
        }
        execute(argv);
      },
      PtyWindow{25, 80, subject.environment});
  if (told[0] >= 0) {
    close(told[1]);
    long faults = 0;
    *beforeExec = read(told[0], &faults, sizeof faults) == static_cast<ssize_t>(sizeof faults) ? faults : 0;
    close(told[0]);
  }
  return session;
}

FirstScreen firstScreen(const Subject& subject) {
  FirstScreen result;
  const auto start = Clock::now();
  long faultsBeforeExec = 0;
  PtySession session = startOnTerminal(subject, &faultsBeforeExec);
  for (const auto end = start + 10s; Clock::now() < end; session.readOnce(20ms)) {
    if (hasAll(session.output(), subject.wholeScreen)) {
      result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      result.came = true;
      break;
    }
  }
  if (result.came) {
    result.peakKilobytes = procField(session.pid(), "status", "VmHWM");
    result.privateKilobytes = procField(session.pid(), "status", "RssAnon");
    result.pageFaults = session.minorFaults() - faultsBeforeExec;
  }
  session.stop(SIGKILL);
  return result;
}

// The write calls until the first screen was whole, by every thread: the subject runs once
// more under strace (not timed), which names each call's file.
struct WriteCalls {
  long terminal = 0;  // to the pseudo-terminal
  long other = 0;     // anywhere else (a memory file the screen is gathered in, a log)
};

std::optional<WriteCalls> writeCalls(const Subject& subject, const fs::path& log) {
  Subject traced = subject;
  traced.argv = {STRACE_BINARY, "-f",          "-qq", "-y",        "-e", "trace=write,writev,pwrite64,pwritev,pwritev2",
                 "-e",          "signal=none", "-o",  log.string()};
  traced.argv.insert(traced.argv.end(), subject.argv.begin(), subject.argv.end());
  PtySession session = startOnTerminal(traced);
  bool came = false;
  for (const auto end = Clock::now() + 10s; !came && Clock::now() < end; session.readOnce(20ms)) {
    came = hasAll(session.output(), subject.wholeScreen);
  }
  kill(-session.pid(), SIGKILL);  // strace and the program it runs: one process group
  session.stop(SIGKILL);
  if (!came) return std::nullopt;
  std::ifstream in(log);
  WriteCalls calls;
  for (std::string line; std::getline(in, line);) {
    // "PID write(1</dev/pts/3>, ...": a call line names its file after the descriptor.
    const std::size_t open = line.find('(');
    if (open == std::string::npos || line.find('<', open) == std::string::npos) continue;
    if (line.find("</dev/pts/") != std::string::npos || line.find("</dev/ptmx") != std::string::npos) {
      ++calls.terminal;
    } else {
      ++calls.other;
    }
  }
  return calls;
}

struct Figures {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// Sixty prospects with every field filled, as an agent's card file holds them.
void writeLeads(const fs::path& csv) {
  std::string out =
      "Name,Address,City,State,ZIP,Business phone,Home phone,Price range,Income,Cash down,Bedrooms,Style,Garage,"
      "Land,Area desired,Comments\r\n";
  const char* last[] = {"Miller", "Garcia", "Okafor", "Lindqvist", "Nakamura", "Dubois"};
  for (int i = 0; i < 60; ++i) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "Prospect%02d %s,%d Elm Street,Springfield,IL,627%02d,217-555-%04d,217-555-%04d,150-200K,%dK,20K,%d,"
                  "Ranch,2 car,1 acre,North side,\"Wants a quiet street, near schools\"\r\n",
                  i, last[i % 6], 100 + i, i, 1000 + i, 2000 + i, 50 + i, 2 + i % 3);
    out += line;
  }
  testing::TempFolder::write(csv, out);
}

void printRow(const char* measure, const std::map<std::string, Figures>& bySubject,
              const std::vector<std::string>& names, int decimals) {
  std::printf("%-34s", measure);
  for (const std::string& name : names) {
    const auto found = bySubject.find(name);
    if (found == bySubject.end() || found->second.values.empty()) {
      std::printf(" %18s", "");
    } else {
      std::printf(" %8.*f/%-9.*f", decimals, found->second.min(), decimals, found->second.median());
    }
  }
  std::printf("\n");
}

void printRatio(const char* what, double ours, double theirs, double goal) {
  const double ratio = theirs > 0 ? ours / theirs : 0;
  // Judged as printed: a ratio that shows as the goal meets it.
  const bool met = std::round(ratio * 100) <= std::round(goal * 100);
  std::printf("  %-44s %6.2f   goal <= %.1f   %s\n", what, ratio, goal, met ? "met" : "ABOVE THE GOAL");
}

int run(int rounds, int idleSeconds, const std::string& abook, const std::string& program) {
  if (access(abook.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "peer_compare: %s is not there; tests/bench/peer_compare.sh installs Debian's abook\n",
                 abook.c_str());
    return 1;
  }
  splitProcessors();
  const fs::path work = fs::temp_directory_path() / ("cardminder-peers-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "home");
  const fs::path data = work / "data";
  const fs::path book = work / "addressbook";
  const fs::path rc = work / "abookrc";
  testing::TempFolder::write(rc, "");
  writeLeads(work / "leads.csv");
  int status = 0;
  timedRun({program, "--data", data.string(), "import", (work / "leads.csv").string(), "A:LEADS"},
           (work / "import.out").string(), status);
  if (status != 0) return std::fprintf(stderr, "peer_compare: the import of the 60 cards failed\n"), 1;
  timedRun({program, "--data", data.string(), "export", "--format", "vcard", "A:LEADS"}, (work / "leads.vcf").string(),
           status);
  timedRun({abook, "--convert", "--informat", "vcard", "--infile", (work / "leads.vcf").string(), "--outformat",
            "abook", "--outfile", book.string()},
           "/dev/null", status);
  if (status != 0) return std::fprintf(stderr, "peer_compare: abook could not read the exported vCards\n"), 1;

  const Environment home{{"HOME", (work / "home").string()}};
  const std::vector<Subject> subjects = {
      {"cardminder", {program, "--data", data.string()}, home, {"Hit ENTER to Continue"}},
      {"abook", {abook, "--config", rc.string(), "--datafile", book.string()}, home, {"Prospect19", "Home Phone"}},
      {"floor", {FLOOR_BINARY}, home, {"the floor screen is whole"}},
  };
  std::vector<std::string> names;
  for (const Subject& s : subjects) names.push_back(s.name);

  // A thousand card files of the 60 on a drive of their own, listed in its catalog, for find
  // against grep -ri over the same files.
  const fs::path many = work / "many";
  fs::create_directories(many / "A");
  std::string catalog;
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", i);
    fs::copy_file(data / "A" / "LEADS.REC", many / "A" / (std::string(name) + ".REC"));
    catalog += std::string(name) + "\r\n";
  }
  catalog.append((128 - catalog.size() % 128) % 128, '\x1a');
  testing::TempFolder::write(many / "A" / "index.key", catalog);
  const std::vector<std::string> findCommand = {program, "--data", many.string(), "find", "prospect07", "A:"};
  const std::vector<std::string> grepCommand = {GREP_BINARY, "-ri", "prospect07", (many / "A").string()};

  std::map<std::string, Figures> start, peak, anon, faults, exportTimes, findTimes;
  const std::vector<std::string> exportCommand = {program, "--data", data.string(), "export", "A:LEADS"};
  const std::vector<std::string> convertCommand = {abook,      "--convert",   "--informat",  "abook",
                                                   "--infile", book.string(), "--outformat", "csv"};
  std::map<std::string, Figures> terminal, otherWrites;
  for (const Subject& subject : subjects) {
    const std::optional<WriteCalls> calls = writeCalls(subject, work / "strace.log");
    if (!calls)
      return std::fprintf(stderr, "peer_compare: %s did not show its first screen under strace\n",
                          subject.name.c_str()),
             1;
    terminal[subject.name].add(static_cast<double>(calls->terminal));
    otherWrites[subject.name].add(static_cast<double>(calls->other));
  }
  for (int round = 0; round < rounds; ++round) {
    // Each round starts with the next program, so none is always first after the others.
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      const Subject& subject = subjects[(i + static_cast<std::size_t>(round)) % subjects.size()];
      const FirstScreen screen = firstScreen(subject);
      if (!screen.came) {
        std::fprintf(stderr, "peer_compare: %s did not show its first screen\n", subject.name.c_str());
        return 1;
      }
      start[subject.name].add(screen.milliseconds);
      peak[subject.name].add(static_cast<double>(screen.peakKilobytes));
      anon[subject.name].add(static_cast<double>(screen.privateKilobytes));
      faults[subject.name].add(static_cast<double>(screen.pageFaults));
    }
    // A command of ours and the peer's for the same work, in turn, ours first every other round.
    auto pair = [&](const std::vector<std::string>& ours, const std::vector<std::string>& theirs, const char* peer,
                    std::map<std::string, Figures>& times) {
      for (int i = 0; i < 2; ++i) {
        const bool oursFirst = (round + i) % 2 == 0;
        const auto& command = oursFirst ? ours : theirs;
        const double ms = timedRun(command, (work / "output.txt").string(), status);
        if (status != 0) return std::fprintf(stderr, "peer_compare: %s failed\n", command[0].c_str()), false;
        times[oursFirst ? "cardminder" : peer].add(ms);
      }
      return true;
    };
    if (!pair(exportCommand, convertCommand, "abook", exportTimes) ||
        !pair(findCommand, grepCommand, "grep", findTimes)) {
      return 1;
    }
  }

  // The waiting programs side by side: CARDMINDER at its main menu and at the utilities
  // screen's wait, abook at its list, the floor at its one screen.
  struct Waiting {
    std::string name;
    PtySession session;
  };
  std::vector<Waiting> waiting;
  for (const Subject& s : subjects)
    waiting.push_back({s.name == "cardminder" ? "cardminder menu" : s.name, startOnTerminal(s)});
  waiting.push_back({"cardminder utilities", startOnTerminal(subjects[0])});
  auto readAll = [&waiting](std::chrono::milliseconds duration) {
    for (const auto end = Clock::now() + duration; Clock::now() < end;) {
      for (Waiting& w : waiting) w.session.readOnce(5ms);
    }
  };
  readAll(1500ms);
  for (Waiting& w : waiting) {
    if (w.name.rfind("cardminder", 0) != 0) continue;
    // The title screen and the colour question, then (for the second) F8 as xterm sends it.
    w.session.send("\r");
    readAll(300ms);
    w.session.send("n");
    readAll(300ms);
    if (w.name == "cardminder utilities") w.session.send("\033[19~");
  }
  readAll(1500ms);
  if (waiting[0].session.output().find("Use keys F1 through F8") == std::string::npos ||
      waiting[3].session.output().find("Use keys F1 through F5") == std::string::npos) {
    return std::fprintf(stderr, "peer_compare: CARDMINDER did not reach its main menu and utilities screen\n"), 1;
  }
  // Each program's count runs from just after one of its own wake-ups to just after the first
  // wake-up at least S seconds later, and is divided by the time between the two: a program
  // that wakes once a second reads 1.0 whatever the phase of its clock. A program that has
  // not woken in two seconds starts its count then, and one that does not wake again ends
  // it S seconds and two seconds later.
  struct Count {
    long wakes = -1, ticks = 0;
    long atSpan = -1;  // the wake-ups counted when S seconds had passed
    Clock::time_point start{};
    double perSecond = 0, usedTicks = 0;
    bool done = false;
  };
  std::vector<Count> counts(waiting.size());
  for (std::size_t i = 0; i < waiting.size(); ++i) counts[i].wakes = wakeUps(waiting[i].session.pid());
  const auto settled = Clock::now();
  const auto span = std::chrono::seconds(idleSeconds);
  while (!std::all_of(counts.begin(), counts.end(), [](const Count& c) { return c.done; })) {
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Count& c = counts[i];
      const pid_t pid = waiting[i].session.pid();
      waiting[i].session.readOnce(1ms);
      const auto now = Clock::now();
      if (c.start == Clock::time_point{}) {
        if (wakeUps(pid) != c.wakes || now - settled > 2s) {
          c.start = now;
          c.wakes = wakeUps(pid);
          c.ticks = waiting[i].session.processorTicks();
        }
        continue;
      }
      if (c.done || now - c.start < span) continue;
      const long woken = wakeUps(pid) - c.wakes;
      if (c.atSpan < 0) {
        c.atSpan = woken;
      } else if (woken > c.atSpan || now - c.start >= span + 2s) {
        c.perSecond = static_cast<double>(woken) / std::chrono::duration<double>(now - c.start).count();
        c.usedTicks = static_cast<double>(waiting[i].session.processorTicks() - c.ticks);
        c.done = true;
      }
    }
  }
  std::vector<double> wakesPerSecond, idleTicks;
  for (const Count& c : counts) {
    wakesPerSecond.push_back(c.perSecond);
    idleTicks.push_back(c.usedTicks);
  }
  for (Waiting& w : waiting) w.session.stop(SIGKILL);

  std::printf(
      "%s: the %s build; %d rounds, interleaved; a waiting program for %d s; 80x25 pseudo-terminals, "
      "TERM=xterm-256color; the programs on processor %d\n\n",
      program.c_str(), program == CARDMINDER_BINARY ? CARDMINDER_BUILD_TYPE : "given", rounds, idleSeconds,
      measuredCpu);
  std::printf("%-34s %-18s %-18s %-18s\n", "measure (min/median)", " cardminder", " abook", " floor");
  printRow("start to first whole screen, ms", start, names, 2);
  printRow("peak resident (VmHWM), kB", peak, names, 0);
  printRow("private memory (RssAnon), kB", anon, names, 0);
  printRow("writes to the terminal, 1st screen", terminal, names, 0);
  printRow("other write calls, 1st screen", otherWrites, names, 0);
  printRow("page faults to the first screen", faults, names, 0);
  printRow("export of 60 cards to CSV, ms", exportTimes, names, 2);
  std::printf("%-34s %8.2f/%-9.2f %8.2f/%-9.2f (grep -ri)\n", "find in 1,000 card files, ms",
              findTimes["cardminder"].min(), findTimes["cardminder"].median(), findTimes["grep"].min(),
              findTimes["grep"].median());
  std::printf("\n%-34s", "waiting: wake-ups a second, ticks");
  for (std::size_t i = 0; i < waiting.size(); ++i)
    std::printf("\n  %-32s %6.2f  %3.0f", waiting[i].name.c_str(), wakesPerSecond[i], idleTicks[i]);
  std::printf("\n\nratios of the medians (CARDMINDER / peer):\n");
  printRatio("start, against abook", start["cardminder"].median(), start["abook"].median(), 1.0);
  printRatio("start, against the floor", start["cardminder"].median(), start["floor"].median(), 1.2);
  printRatio("peak resident, against abook", peak["cardminder"].median(), peak["abook"].median(), 1.1);
  printRatio("private memory, against abook", anon["cardminder"].median(), anon["abook"].median(), 1.0);
  printRatio("export, against abook --convert", exportTimes["cardminder"].median(), exportTimes["abook"].median(), 1.0);
  printRatio("find, against grep -ri", findTimes["cardminder"].median(), findTimes["grep"].median(), 3.0);
  for (std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    std::printf("  %-44s %6.2f   goal <= 1.0   %s\n", ("wake-ups a second, " + waiting[i].name).c_str(),
                wakesPerSecond[i], std::round(wakesPerSecond[i] * 100) <= 100 ? "met" : "ABOVE THE GOAL");
    std::printf("  %-44s %6.0f   goal  = 0     %s\n", ("processor ticks, " + waiting[i].name).c_str(), idleTicks[i],
                idleTicks[i] == 0 ? "met" : "ABOVE THE GOAL");
  }
  fs::remove_all(work);
  return 0;
}

}  // namespace
}  // namespace cardminder

int main(int argc, char** argv) {
  int rounds = 20;
  int idleSeconds = 20;
  std::string abook = "/usr/bin/abook";
  std::string program = CARDMINDER_BINARY;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--rounds") {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--idle-seconds") {
      idleSeconds = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--abook") {
      abook = argv[i + 1];
    } else if (option == "--cardminder") {
      program = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: peer_compare [--rounds N] [--idle-seconds S] [--abook PATH] [--cardminder PATH]\n");
      return 2;
    }
  }
  return cardminder::run(rounds, idleSeconds, abook, program);
}
