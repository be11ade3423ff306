// Paths and names: which paths reach a drive (and as what), which fail with which
// message, and which names Save takes for a card file.
#include "core/file_name.h"

#include <gtest/gtest.h>

#include "support/fatal_message.h"

namespace cardminder {
namespace {

// Two tables drive these tests: one sends paths through parseDrivePath, the other sends names
// through isCardFileName. A good path comes back as a DriveFile with its drive letter in capitals
// and its name in the case it was written. A bad one ends in a fatal error, whose text
// fatalMessage hands back for comparison. isCardFileName answers yes or no for a name that has
// neither drive nor extension.
TEST(DrivePath, SplitsOrRefusesWithTheFileMessage) {
  struct Case {
    const char* path;
    char drive;  // for a path that reaches a drive
    const char* name;
    const char* failure;
  };
  // With nothing before the colon the message is "Bad file number". A second dot gives it too when
  // one or two characters stand between the dots (AB.C.REC, AB.CD.REC), but three or none give
  // "Bad file name". Eight characters before the dot pass and nine fail.
  const Case cases[] = {
      {"B:NAME.REC", 'B', "NAME.REC", NoFailure},
      {"b:index.key", 'B', "index.key", NoFailure},
      {"A:INDEX.KEY", 'A', "INDEX.KEY", NoFailure},
      {"D:cmtemp.$$$", 'D', "cmtemp.$$$", NoFailure},
      {"C:12345678.REC", 'C', "12345678.REC", NoFailure},
      {"E:X.REC", 'E', "X.REC", NoFailure},  // a drive letter; whether it is there is the drive's affair
      {":index.key", 0, "", "Bad file number"},
      {":cmtemp.$$$", 0, "", "Bad file number"},
      {"B:AB.C.REC", 0, "", "Bad file number"},
      {"B:AB.CD.REC", 0, "", "Bad file number"},
      {"B:AB.CDE.REC", 0, "", "Bad file name"},
      {"B:AB..REC", 0, "", "Bad file name"},
      {"b::index.key", 0, "", "Bad file name"},
      {"B:X:index.key", 0, "", "Bad file name"},
      {"1:X.REC", 0, "", "Bad file name"},
      {"no colon", 0, "", "Bad file name"},
      {"B:123456789.REC", 0, "", "Bad file name"},
      {"B:.REC", 0, "", "Bad file name"},
      {"B:A B.REC", 0, "", "Bad file name"},
      {"B:A,B.REC", 0, "", "Bad file name"},
      {"B:../X.REC", 0, "", "Bad file name"},
      {"B:A/B.REC", 0, "", "Bad file name"},
      {"B:A\\B.REC", 0, "", "Bad file name"},
      {"B:X.RECS", 0, "", "Bad file name"},
      {"B:NAME.", 0, "", "Bad file name"},
  };
  for (const Case& c : cases) {
    // Declared outside the lambda so that the parsed result is still there after fatalMessage
    // returns.
    DriveFile file;
    EXPECT_EQ(fatalMessage([&] { file = parseDrivePath(c.path); }), c.failure) << c.path;
    if (std::string_view(c.failure) == NoFailure) {
      EXPECT_EQ(file.drive, c.drive) << c.path;
      EXPECT_EQ(file.name, c.name) << c.path;
    }
  }
}

TEST(CardFileName, TakesOnlyWhatMakesAFileName) {
  struct Case {
    const char* name;
    bool usable;
  };
  // The \x81 row splits its literal because B is a hex digit and would otherwise be read into the
  // escape.
  const Case cases[] = {
      {"SMITH", true},
      {"smith", true},
      {"12345678", true},
      {"A-B_C$~!", true},
      {"(#%&')", true},
      {"@^`{}", true},
      {"", false},
      {"123456789", false},
      {"A B", false},
      {"A,B", false},
      {"A\"B", false},
      {"A.B", false},
      {"A:", false},
      {"A/B", false},
      {"A\\B", false},
      {"A*", false},
      {"A?", false},
      {"A+B", false},
      {"A;B", false},
      {"A\tB", false},
      {"\x81"
       "B",
       false},
      {"A[B]", false},
      {"A|B", false},
      {"<A>", false},
      {"A=B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isCardFileName(c.name), c.usable) << c.name;
}

}  // namespace
}  // namespace cardminder
