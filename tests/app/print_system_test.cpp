// Card sheets and labels through a real print system: the test runs its own CUPS
// scheduler whose queue's device is a socket printer the test itself listens as, and the
// program prints with lp. Through a raw queue each print run must arrive as one job, byte
// for byte what the same run writes to a printer file; through the print system's text
// filter to a PDF printer, accented names must print as typed, page by page.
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
#include <map>
#include <optional>
#include <thread>

#include "core/cp437.h"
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
// 127.0.0.1 only, with one queue whose device is socket://127.0.0.1:`printerPort`.
// The machine's own CUPS configuration is never read or written.
class Scheduler {
 public:
  // A queue with `ppd` converts what it is sent through the print system's filters; one
  // without passes the bytes through untouched.
  Scheduler(const fs::path& folder, int printerPort, const std::optional<fs::path>& ppd = std::nullopt) {
    for (const char* sub : {"root", "root/ppd", "spool", "spool/tmp", "cache", "state", "log"}) {
      fs::create_directories(folder / sub);
    }
    if (ppd) fs::copy_file(*ppd, folder / "root" / "ppd" / (std::string(Queue) + ".ppd"));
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
    const auto path = [&folder](const char* name) { return (folder / name).string(); };
    TempFolder::write(folder / "root" / "cups-files.conf",
                      "ServerRoot " + root_ + "\nRequestRoot " + path("spool") + "\nTempDir " + path("spool/tmp") +
                          "\nCacheDir " + path("cache") + "\nStateDir " + path("state") + "\nErrorLog " +
                          path("log/error_log") + "\nAccessLog " + path("log/access_log") + "\nPageLog " +
                          path("log/page_log") + "\nUser " + user + "\nGroup " + group + "\nSystemGroup " +
                          (root ? "root" : group) + "\n");
    TempFolder::write(folder / "root" / "cupsd.conf",
                      "Listen 127.0.0.1:" + std::to_string(port_) +
                          "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                          "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Written before the scheduler starts: lpadmin would need authentication.
    TempFolder::write(folder / "root" / "printers.conf",
                      "<Printer " + std::string(Queue) + ">\nDeviceURI socket://127.0.0.1:" +
                          std::to_string(printerPort) + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");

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

struct Jobs {
  std::string sheets, labels;
};

// The print runs that `runs` start (keys typed at the main menu after the cards in
// `folder`/data are loaded), printed in one run of the program with "lp `options`" through
// a scheduler of the test's own under `folder`/cups (its queue with `ppd`, if given): the
// jobs as the socket printer received them, one a run; nothing, and the failure said,
// when they did not come.
std::optional<std::vector<std::string>> jobsThroughCups(const fs::path& folder, const std::string& options,
                                                        const std::vector<std::string>& runs,
                                                        const std::optional<fs::path>& ppd = std::nullopt) {
  const Listener printer;
  const Scheduler scheduler(folder / "cups", printer.port(), ppd);
  if (!scheduler.waitUntilReady()) {
    ADD_FAILURE() << "the scheduler did not start\n"
                  << TempFolder::contents(folder / "cups" / "log" / "cupsd.out")
                  << TempFolder::contents(folder / "cups" / "log" / "error_log");
    return std::nullopt;
  }
  const std::string lp = "|lp -h 127.0.0.1:" + std::to_string(scheduler.port()) + " -d " + Queue + " " + options;
  std::string keys = LoadCards;
  for (const std::string& run : runs) keys += run;
  const ProgramRun run = printRun(folder / "data", keys, lp);
  if (run.status != 3) {
    ADD_FAILURE() << "the program ended with " << run.status << "\n" << run.err;
    return std::nullopt;
  }
  const auto deadline = Clock::now() + JobLimit;
  std::vector<std::string> jobs;
  while (jobs.size() < runs.size()) {
    std::optional<std::string> job = printer.nextConnection(deadline);
    if (!job) {
      ADD_FAILURE() << runs.size() << " jobs expected at the printer, " << jobs.size() << " came\n"
                    << TempFolder::contents(folder / "cups" / "log" / "error_log");
      return std::nullopt;
    }
    jobs.push_back(std::move(*job));
  }
  return jobs;
}

// The card sheets and then the labels, as jobsThroughCups prints them.
std::optional<Jobs> printedThroughCups(const fs::path& folder, const std::string& options,
                                       const std::optional<fs::path>& ppd = std::nullopt) {
  std::optional<std::vector<std::string>> jobs = jobsThroughCups(folder, options, {PrintSheets, PrintLabels}, ppd);
  if (!jobs) return std::nullopt;
  return Jobs{std::move((*jobs)[0]), std::move((*jobs)[1])};
}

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
  const std::optional<Jobs> jobs = printedThroughCups(temp.path(), "-o raw");
  ASSERT_TRUE(jobs);

  for (const auto& [keys, received] : {std::pair{PrintSheets, jobs->sheets}, std::pair{PrintLabels, jobs->labels}}) {
    const fs::path file = temp / "printer.prn";
    fs::remove(file);
    printRun(temp / "data", std::string(LoadCards) + keys, file.string());
    const std::string expected = TempFolder::contents(file);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(received == expected) << keys << ": " << received.size() << " bytes received, " << expected.size()
                                      << " in the printer file";
  }
}

// What a command writes on its standard output.
std::string outputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

// The characters of a TrueType font by glyph index, from its Unicode cmap (format 4).
// The print system's text filter embeds its font by glyph index with no table back to the
// characters, so pdftotext gives each glyph's index as the character: this turns them back.
class FontCharacters {
 public:
  explicit FontCharacters(const fs::path& fontFile) : font_(TempFolder::contents(fontFile)) {
    const std::size_t tables = u16(4);
    std::size_t cmap = 0;
    for (std::size_t i = 0; i < tables; ++i) {
      if (font_.compare(12 + 16 * i, 4, "cmap") == 0) cmap = u32(12 + 16 * i + 8);
    }
    if (cmap == 0) return;
    for (std::size_t i = 0, count = u16(cmap + 2); i < count; ++i) {
      const std::size_t record = cmap + 4 + 8 * i;
      const std::size_t sub = cmap + u32(record + 4);
      if (u16(record) == 3 && u16(record + 2) == 1 && u16(sub) == 4) readFormat4(sub);
    }
  }

  bool empty() const { return characters_.empty(); }

  // pdftotext's text with every glyph index turned back into its character; its own line
  // and page ends stay. A glyph whose index is the code of a line or page end (in DejaVu
  // Sans Mono those of ' and )) cannot be told from one, so such a character in the cards
  // would read as a line or page end and fail the comparison, never pass it.
  std::string decode(const std::string& text) const {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      const std::optional<char32_t> glyph = nextUtf8(text, at);
      if (!glyph) continue;
      const auto found = characters_.find(*glyph);
      appendUtf8(out, *glyph == '\n' || *glyph == '\f' || found == characters_.end() ? *glyph : found->second);
    }
    return out;
  }

 private:
  std::size_t u16(std::size_t at) const {
    if (at + 2 > font_.size()) return 0;
    return static_cast<std::size_t>(static_cast<unsigned char>(font_[at])) << 8 |
           static_cast<unsigned char>(font_[at + 1]);
  }
  std::size_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }

  void readFormat4(std::size_t sub) {
    const std::size_t segments = u16(sub + 6) / 2;
    const std::size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
    for (std::size_t i = 0; i < segments; ++i) {
      const std::size_t end = u16(ends + 2 * i), delta = u16(deltas + 2 * i), offset = u16(offsets + 2 * i);
      for (std::size_t c = u16(starts + 2 * i); c <= end && c != 0xFFFF; ++c) {
        std::size_t glyph = offset == 0 ? c : u16(offsets + 2 * i + offset + 2 * (c - u16(starts + 2 * i)));
        if (glyph == 0) continue;
        glyph = (glyph + delta) & 0xFFFF;
        characters_.emplace(static_cast<char32_t>(glyph), static_cast<char32_t>(c));  // the lowest code keeps it
      }
    }
  }

  std::string font_;
  std::map<char32_t, char32_t> characters_;
};

// The printed lines of each page, blank lines and blanks at line ends left out: from the
// program's printer file (CR LF lines, a form feed starts a page) or from pdftotext (a
// form feed ends each page).
std::vector<std::vector<std::string>> pagesOf(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  const auto endLine = [&] {
    line.erase(line.find_last_not_of(" \r") + 1);
    if (!line.empty()) pages.back().push_back(line);
    line.clear();
  };
  for (const char c : text) {
    if (c == '\n') {
      endLine();
    } else if (c == '\f') {
      endLine();
      pages.emplace_back();
    } else {
      line += c;
    }
  }
  endLine();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The lp options the README and the manual page give for the card sheets and labels on
// plain paper: at CUPS's 6 lines an inch a Letter page holds the 60 lines of a sheet page
// exactly, and its form feed then ejects an empty page; at 8 an inch the 60 lines and the
// form feed make one page, and 12 characters an inch fit the 80-character line.
constexpr const char* SheetPageOptions = "-o cpi=12 -o lpi=8";

// The pages of a PDF, as pdfinfo counts them; 0 when it cannot tell.
int pdfPageCount(const fs::path& pdf) {
  const std::string info = outputOf("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("\nPages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 8);
}

TEST(PrintSystem, AccentedCardsPrintAsTypedThroughTheTextFilterToAPdfPrinter) {
  const fs::path ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
  const std::string font = outputOf("fc-match -f '%{file}' monospace 2>/dev/null");
  if (!fs::exists("/usr/sbin/cupsd") || !onPath("lp") || !fs::exists(ppd) || !onPath("pdftotext") || font.empty() ||
      !fs::exists("/usr/lib/cups/filter/texttopdf")) {
    if (std::getenv("CI") != nullptr) {
      FAIL() << "cupsd, lp, the PDF printer, pdftotext or a font is missing "
                "(Debian packages cups, cups-client, cups-filters, poppler-utils, fontconfig, fonts-dejavu-core)";
    }
    GTEST_SKIP() << "cupsd, lp, cups-filters, pdftotext or a monospace font is not installed";
  }
  const FontCharacters glyphs(font);
  ASSERT_FALSE(glyphs.empty()) << font;

  const TempFolder temp;
  fs::permissions(temp.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  // Code page 437 inside: José Müller, Zoë Ñúñez, François Étienne, Börje Äberg.
  std::vector<ProspectCard> cards;
  for (const char* name : {"Jos\x82 M\x81ller",
                           "Zo\x89 \xA5\xA3\xA4"
                           "ez",
                           "Fran\x87ois \x90tienne",
                           "B\x94rje \x8E"
                           "berg"}) {
    cards.push_back(cardNamed(name));
    cards.back()[CardField::City] =
        "Montr\x82"
        "al";
  }
  writeCardsFolder(temp / "data", cards);
  // Text as the print system gets it from any program: no "-o raw". Small enough type for
  // a page of three sheets and an 80-character line.
  const std::optional<Jobs> jobs = printedThroughCups(temp.path(), SheetPageOptions, ppd);
  ASSERT_TRUE(jobs);

  int job = 0;
  for (const auto& [keys, received] : {std::pair{PrintSheets, jobs->sheets}, std::pair{PrintLabels, jobs->labels}}) {
    SCOPED_TRACE(keys);
    const std::size_t start = received.find("%PDF-");  // after the printer language's job header
    ASSERT_NE(start, std::string::npos) << "a PDF from the PDF printer";
    const fs::path pdf = temp / ("job" + std::to_string(++job) + ".pdf");
    TempFolder::write(pdf, received.substr(start));
    const std::string printed = glyphs.decode(outputOf("pdftotext '" + pdf.string() + "' -"));

    const fs::path file = temp / "printer.prn";
    fs::remove(file);
    printRun(temp / "data", std::string(LoadCards) + keys, file.string());
    const std::vector<std::vector<std::string>> expected = pagesOf(TempFolder::contents(file));
    ASSERT_FALSE(expected.empty());
    const std::vector<std::vector<std::string>> pages = pagesOf(printed);
    EXPECT_EQ(pages, expected) << printed;
    // No blank page anywhere, the last included (which the page texts cannot show): three
    // cards a page, the labels one column on one page.
    EXPECT_EQ(pdfPageCount(pdf), keys == PrintSheets ? 2 : 1);
    if (keys == PrintSheets) {
      // Three sheets, the form feed, the fourth sheet: two pages of sixteen lines a sheet.
      ASSERT_EQ(pages.size(), 2u) << printed;
      EXPECT_EQ(pages[0].size(), 48u);
      EXPECT_EQ(pages[0][0], "1.  NAME        :Jos\u00e9 M\u00fcller");
      EXPECT_EQ(pages[0][18], "3.  CITY        :Montr\u00e9al");
      EXPECT_EQ(pages[1][0], "1.  NAME        :B\u00f6rje \u00c4berg");
    } else {
      ASSERT_EQ(pages.size(), 1u) << printed;
      ASSERT_EQ(pages[0].size(), 12u) << "three lines a label";
      EXPECT_EQ(std::vector<std::string>(pages[0].begin() + 3, pages[0].begin() + 6),
                (std::vector<std::string>{"Zo\u00eb \u00d1\u00fa\u00f1"
                                          "ez",
                                          "Zo\u00eb \u00d1\u00fa\u00f1"
                                          "ez-field2",
                                          "Montr\u00e9al, Zo\u00eb \u00d1\u00fa\u00f1"
                                          "ez-field4  Zo\u00eb \u00d1\u00fa\u00f1"
                                          "ez-field5"}));
    }
  }
}

// Where the PDF printer of the print system and its text filter are missing, the test that
// needs them is skipped, or fails under CI.
bool pdfPrinterMissing(const fs::path& ppd) {
  return !fs::exists("/usr/sbin/cupsd") || !onPath("lp") || !fs::exists(ppd) || !onPath("pdfinfo") ||
         !fs::exists("/usr/lib/cups/filter/texttopdf");
}

TEST(PrintSystem, NoPrintOutEndsInABlankSheet) {
  const fs::path ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
  if (pdfPrinterMissing(ppd)) {
    if (std::getenv("CI") != nullptr) FAIL() << "cupsd, lp, the PDF printer or pdfinfo is missing";
    GTEST_SKIP() << "cupsd, lp, cups-filters or pdfinfo is not installed";
  }
  const TempFolder temp;
  fs::permissions(temp.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  // Six cards: the card sheets end in a page's form feed, as one card's sheet and the
  // quick scan's run do.
  std::vector<ProspectCard> cards;
  for (const char* name : {"ADAMS", "BAKER", "CRUZ", "DIAZ", "EVANS", "FOX"}) cards.push_back(cardNamed(name));
  writeCardsFolder(temp / "data", cards);
  const struct Run {
    const char* what;
    std::string keys;
    int pages;
  } runs[] = {
      {"6 card sheets", PrintSheets, 2},
      {"one card", "{F2}1{Enter}CRUZ{Enter}{F6}{Enter}{F5}", 1},
      {"a quick scan of 6 cards", ScanToPrinter, 1},
  };
  std::vector<std::string> keys;
  for (const Run& run : runs) keys.push_back(run.keys);
  const std::optional<std::vector<std::string>> jobs = jobsThroughCups(temp.path(), SheetPageOptions, keys, ppd);
  ASSERT_TRUE(jobs);
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(runs[i].what);
    const std::string& received = (*jobs)[i];
    const std::size_t start = received.find("%PDF-");
    ASSERT_NE(start, std::string::npos) << "a PDF from the PDF printer";
    const fs::path pdf = temp / ("job" + std::to_string(i) + ".pdf");
    TempFolder::write(pdf, received.substr(start));
    EXPECT_EQ(pdfPageCount(pdf), runs[i].pages);
  }
}

TEST(PrintSystem, TheReadmeAndManualPageGiveTheLpOptionsThisTestPrintsWith) {
  const fs::path source = fs::path(CARDMINDER_CASES).parent_path().parent_path();
  EXPECT_NE(TempFolder::contents(source / "README.md").find(std::string("lp ") + SheetPageOptions), std::string::npos);
  std::string manual = TempFolder::contents(source / "doc" / "cardminder.1");
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
  EXPECT_NE(manual.find(std::string("lp ") + SheetPageOptions), std::string::npos);
}

}  // namespace
}  // namespace cardminder
