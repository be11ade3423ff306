// Which descriptors the program takes as its terminal: standard input and output, or its
// own terminal where they are redirected; standard error never, whatever it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "support/exec_program.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace cardminder {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Where the child's standard descriptors point before the program starts.
enum class Redirect { Terminal, File, Pipe, Nothing };

struct StreamsCase {
  const char* what;
  Redirect input;
  Redirect output;
  Redirect error;
};

const StreamsCase StreamsCases[] = {
    {"standard error in a file (a log kept of the rescue messages)", Redirect::Terminal, Redirect::Terminal,
     Redirect::File},
    {"standard error in a pipe", Redirect::Terminal, Redirect::Terminal, Redirect::Pipe},
    {"standard error closed", Redirect::Terminal, Redirect::Terminal, Redirect::Nothing},
    {"standard input and output away from the terminal: /dev/tty stands in", Redirect::File, Redirect::File,
     Redirect::File},
};

// Points `fd` where the case says, in the child just before the program starts.
void redirect(int fd, Redirect to, const fs::path& file) {
  switch (to) {
    case Redirect::Terminal: return;
    case Redirect::Nothing: ::close(fd); return;
    case Redirect::File: {
      const int opened = ::open(file.c_str(), (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CREAT | O_APPEND, 0600);
      ::dup2(opened, fd);
      ::close(opened);
      return;
    }
    case Redirect::Pipe: {
      // A pipe whose reader lives on (a child that keeps it open, as `| tee log` would).
      int ends[2];
      if (::pipe(ends) != 0) _exit(120);
      if (::fork() == 0) {
        ::close(ends[1]);
        char buffer[256];
        while (::read(ends[0], buffer, sizeof buffer) > 0) {
        }
        _exit(0);
      }
      ::dup2(ends[1], fd);
      ::close(ends[0]);
      ::close(ends[1]);
      return;
    }
  }
}

TEST(TerminalStreams, TheProgramRunsAsOnTheTerminalWhateverStandardErrorIs) {
  for (const StreamsCase& c : StreamsCases) {
    SCOPED_TRACE(c.what);
    const TempFolder temp;
    TempFolder::write(temp / "in", "");
    const std::string data = (temp / "data").string();
    const fs::path in = temp / "in";
    const fs::path out = temp / "out";
    const fs::path err = temp / "err";
    PtySession session([&]() -> int {
      // One descriptor of the terminal stays open through the start: were all of them
      // closed, the session would see its terminal gone before the program opens /dev/tty.
      (void)::dup(STDIN_FILENO);
      redirect(STDIN_FILENO, c.input, in);
      redirect(STDOUT_FILENO, c.output, out);
      redirect(STDERR_FILENO, c.error, err);
      execCardminder({"--data", data});
    });
    // The title's Enter and the colour question's N are taken one key at a time: only a
    // terminal in raw mode gives them so.
    ASSERT_TRUE(session.walkToMainMenu()) << session.output();
    // The terminal is in raw mode: Ctrl-C is a key (Break), not a signal, nothing echoes.
    termios modes{};
    ASSERT_EQ(::tcgetattr(session.master(), &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ISIG | ICANON | ECHO), 0u);
    // F5 and Y end the program through its closing screen, which any key leaves.
    std::size_t from = session.output().size();
    session.send("\033[15~");
    ASSERT_TRUE(session.readUntil("QUIT (Y/N)? ", from)) << session.output();
    from = session.output().size();
    session.send("y\r");
    ASSERT_TRUE(session.readUntil("Thankyou for using CARDMINDER", from)) << session.output();
    session.send("x");
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(20)), 0) << session.output();
  }
}

}  // namespace
}  // namespace cardminder
