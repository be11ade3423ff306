// Card sheets and labels through a real print system: the test runs its own CUPS
// scheduler with a raw queue whose device is a socket printer the test itself listens as,
// and the program prints with lp. Each print run must arrive as one job, byte for byte
// what the same run writes to a printer file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "support/print_runs.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto StartLimit = 30s;  // for the scheduler to answer
constexpr auto JobLimit = 60s;    // for both jobs to reach the socket printer
constexpr const char* Queue = "cardminder";

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find(':', start), rest.size());
    if (access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A TCP socket listening on a free port of 127.0.0.1.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }

  // The bytes of the next connection, read until the sender closes it; nothing when no
  // connection came, or it did not end, before the deadline.
  std::optional<std::string> nextConnection(Clock::time_point deadline) const {
    const int connection = waitFor(fd_, deadline) ? accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (connection < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
      if (!waitFor(connection, deadline)) {
        close(connection);
        return std::nullopt;
      }
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(connection);
    return bytes;
  }

 private:
  static bool waitFor(int fd, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    return left > 0 && poll(&p, 1, static_cast<int>(left)) == 1;
  }

  int fd_ = -1;
  int port_ = 0;
};

bool answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// The test's own CUPS scheduler: every folder it uses under `folder`, listening on
// 127.0.0.1 only, with one raw queue whose device is socket://127.0.0.1:`printerPort`.
// The machine's own CUPS configuration is never read or written.
class Scheduler {
 public:
  Scheduler(const fs::path& folder, int printerPort) {
    for (const char* sub : {"root", "spool", "spool/tmp", "cache", "state", "log"}) fs::create_directories(folder / sub);
    fs::permissions(folder, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    {
      Listener probe;  // a free port, given back for the scheduler to take
      port_ = probe.port();
    }
    // The scheduler refuses to run jobs as root: as root its jobs run as lp.
    const bool root = geteuid() == 0;
    const std::string user = root ? "lp" : getpwuid(geteuid())->pw_name;
    const std::string group = root ? "lp" : getgrgid(getegid())->gr_name;
    const std::string root_ = (folder / "root").string();
    std::ofstream(folder / "root" / "cups-files.conf")
        << "ServerRoot " << root_ << "\nRequestRoot " << (folder / "spool").string() << "\nTempDir "
        << (folder / "spool" / "tmp").string() << "\nCacheDir " << (folder / "cache").string() << "\nStateDir "
        << (folder / "state").string() << "\nErrorLog " << (folder / "log" / "error_log").string() << "\nAccessLog "
        << (folder / "log" / "access_log").string() << "\nPageLog " << (folder / "log" / "page_log").string()
        << "\nUser " << user << "\nGroup " << group << "\nSystemGroup " << (root ? "root" : group) << "\n";
    std::ofstream(folder / "root" / "cupsd.conf")
        << "Listen 127.0.0.1:" << port_ << "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Written before the scheduler starts: lpadmin would need authentication.
    std::ofstream(folder / "root" / "printers.conf")
        << "<Printer " << Queue << ">\nDeviceURI socket://127.0.0.1:" << printerPort
        << "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";

    const std::string output = (folder / "log" / "cupsd.out").string();
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      const std::string conf = root_ + "/cupsd.conf";
      const std::string files = root_ + "/cups-files.conf";
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Scheduler() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + 10s;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  int port() const { return port_; }

  // True once the scheduler takes connections; false when it ended or did not answer in time.
  bool waitUntilReady() const {
    const auto deadline = Clock::now() + StartLimit;
    while (Clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) != 0) return false;
      if (answers(port_)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(PrintSystem, CardSheetsAndLabelsReachANetworkPrinterThroughCups) {
  if (!fs::exists("/usr/sbin/cupsd") || !onPath("lp")) {
    // CI installs cups and cups-client: there the test must run.
    if (std::getenv("CI") != nullptr) FAIL() << "cupsd and lp are missing (Debian packages cups, cups-client)";
    GTEST_SKIP() << "cupsd or lp is not installed";
  }
  const TempFolder temp;
  // The scheduler's jobs run as its own user, who must pass through to the spool.
  fs::permissions(temp.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  writeCardsFolder(temp / "data", someCards());
  const Listener printer;
  const Scheduler scheduler(temp / "cups", printer.port());
  ASSERT_TRUE(scheduler.waitUntilReady()) << TempFolder::contents(temp / "cups" / "log" / "cupsd.out")
                                          << TempFolder::contents(temp / "cups" / "log" / "error_log");

  const std::string lp = "|lp -h 127.0.0.1:" + std::to_string(scheduler.port()) + " -d " + Queue + " -o raw";
  const ProgramRun run = printRun(temp / "data", std::string(LoadCards) + PrintSheets + PrintLabels, lp);
  ASSERT_EQ(run.status, 3) << run.err;

  const auto deadline = Clock::now() + JobLimit;
  const std::optional<std::string> sheets = printer.nextConnection(deadline);
  const std::optional<std::string> labels = printer.nextConnection(deadline);
  ASSERT_TRUE(sheets && labels) << "two jobs expected at the printer\n"
                                << TempFolder::contents(temp / "cups" / "log" / "error_log");

  for (const auto& [keys, received] : {std::pair{PrintSheets, *sheets}, std::pair{PrintLabels, *labels}}) {
    const fs::path file = temp / "printer.prn";
    fs::remove(file);
    printRun(temp / "data", std::string(LoadCards) + keys, file.string());
    const std::string expected = TempFolder::contents(file);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(received == expected) << keys << ": " << received.size() << " bytes received, " << expected.size()
                                      << " in the printer file";
  }
}

}  // namespace
}  // namespace cardminder
