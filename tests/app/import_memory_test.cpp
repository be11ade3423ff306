// The import's memory in proportion to its input: the largest file it takes, in each of the
// shapes that cost most for their bytes, imported by the built program within 4 bytes a byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/commands/import.h"
#include "support/exec_program.h"
#include "support/temp_folder.h"

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace cardminder {
namespace {

namespace fs = std::filesystem;

struct Peak {
  int status = -1;
  long kilobytes = 0;  // the most memory the process held at once
};

// Runs the built program to its end and gives its exit status and peak resident memory.
Peak runMeasured(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    testing::execCardminder(args);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

// `unit` repeated to fill the file to the largest size an import takes, between `head` and `tail`.
std::string filled(const std::string& head, const std::string& unit, const std::string& tail) {
  std::string bytes = head;
  const std::size_t room = ImportByteLimit - head.size() - tail.size();
  bytes.reserve(ImportByteLimit);
  while (bytes.size() + unit.size() <= head.size() + room) bytes += unit;
  return bytes + tail;
}

TEST(ImportMemory, TheLargestInputOfEveryShapeTakesAtMostFourBytesAByte) {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the program's";
#endif
  const testing::TempFolder top;
  const std::string data = (top / "data").string();
  const auto utf16Euro = [] {  // "Name", then one field of euro signs, as UTF-16
    return filled(std::string("\xFF\xFEN\0a\0m\0e\0\r\0\n\0\"\0", 16), std::string("\xAC\x20", 2),
                  std::string("\"\0", 2));
  };
  // Each file is made only for its run: the child starts with this process's memory, which
  // its peak would otherwise count.
  const struct {
    const char* what;
    std::string file;
    std::function<std::string()> bytes;
    int status;
  } cases[] = {
      {"empty lines", "lines.csv", [] { return filled("Name\r\n", "\n", ""); }, 1},
      {"rows of commas", "commas.csv", [] { return filled("Name,City\r\n", ",\n", ""); }, 1},
      {"a header of commas", "wide.csv", [] { return filled("Name", ",", ""); }, 1},
      {"rows of one name each", "names.csv", [] { return filled("Name\r\n", "\n", "Ann\r\n"); }, 0},
      {"one quoted field", "field.csv", [] { return filled("Name\r\n\"", "x", "\"\r\n"); }, 0},
      {"one field of Windows-1252 euro signs", "euro.csv", [] { return filled("Name\r\n\"", "\x80", "\"\r\n"); }, 0},
      {"one field of line breaks", "breaks.csv", [] { return filled("Name\r\n\"", "a\n", "\"\r\n"); }, 0},
      {"UTF-16 euro signs", "euro16.csv", utf16Euro, 0},
      {"one vCard of millions of properties", "props.vcf",
       [] { return filled("BEGIN:VCARD\r\nFN:A\r\n", "X:\r\n", "END:VCARD\r\n"); }, 1},
      {"one vCard of phones", "tels.vcf",
       [] {
         return filled("BEGIN:VCARD\r\nFN:A\r\n", "TEL;TYPE=work,voice;PREF=1:+1 555 0100 ext 123456\r\n",
                       "END:VCARD\r\n");
       },
       1},
      {"empty vCards", "empty.vcf", [] { return filled("", "BEGIN:VCARD\r\nEND:VCARD\r\n", ""); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = top / c.file;
    {
      const std::string bytes = c.bytes();
      ASSERT_LE(bytes.size(), ImportByteLimit);
      testing::TempFolder::write(file, bytes);
    }
    const Peak peak = runMeasured({"--data", data, "import", "--replace", file.string(), "A:BIG"});
    fs::remove(file);
    EXPECT_EQ(peak.status, c.status);
    EXPECT_GT(peak.kilobytes, 0);
    EXPECT_LE(peak.kilobytes * 1024, static_cast<long>(4 * ImportByteLimit)) << peak.kilobytes << " kB";
  }
}

}  // namespace
}  // namespace cardminder
