// Catalogs on a drive: appending (to nothing, to an empty file, to what the system wrote,
// to a file from elsewhere), the exact lookup, and the file operations' failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_file.h"
#include "support/fatal_message.h"
#include "support/memory_drives.h"
#include "support/storage_fixtures.h"

namespace cardminder {
namespace {

TEST(AppendedCatalog, OverwritesTheMarkWhereTheDataEnd) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    std::vector<std::string> names;  // the catalog read back
  };
  const std::string full(126, 'F');  // 126 + CR LF fills the first block, the mark starts the next
  const std::string zeros("\0\0", 2);
  const Case cases[] = {
      {"length 0", "", padded("NEW\r\n"), {"NEW"}},
      {"written by the system", padded("one\r\ntwo\r\n"), padded("one\r\ntwo\r\nNEW\r\n"), {"one", "two", "NEW"}},
      {"mark at the start of the second block", padded(full + "\r\n"), padded(full + "\r\nNEW\r\n"), {full, "NEW"}},
      {"no mark at all: after its end", "OLD\r\n", padded("OLD\r\nNEW\r\n"), {"OLD", "NEW"}},
      // From other programs. What stands before the mark stays, an empty line (an empty
      // name) and zero bytes included; what lies after the first mark, which no reader
      // sees, goes; a CR LF is added only where the new name would run on from the last.
      {"an empty last line", padded("one\r\n\r\n"), padded("one\r\n\r\nNEW\r\n"), {"one", "", "NEW"}},
      {"zero bytes before the mark", padded("one\r\n" + zeros), padded("one\r\n" + zeros + "NEW\r\n"), {"one", "NEW"}},
      {"only zero bytes", padded(zeros), padded(zeros + "NEW\r\n"), {"NEW"}},
      {"zero bytes inside the last line end",
       padded("one\r" + zeros + "\n"),
       padded("one\r" + zeros + "\nNEW\r\n"),
       {"one", "NEW"}},
      {"no line end before its end", "OLD", padded("OLD\r\nNEW\r\n"), {"OLD", "NEW"}},
      {"a bare CR ends the last name", "OLD\r", padded("OLD\rNEW\r\n"), {"OLD", "NEW"}},
      {"a comma ends the last name", "OLD,", padded("OLD,NEW\r\n"), {"OLD", "NEW"}},
      // A catalog with LF line ends and no CR (from a Unix tool) keeps its form: the new line
      // ends in LF, and an end-of-file mark comes only where there was one.
      {"LF line ends", "ONE\nTWO\n", "ONE\nTWO\nNEW\n", {"ONE", "TWO", "NEW"}},
      {"LF line ends, the last line without one", "ONE\nTWO", "ONE\nTWO\nNEW\n", {"ONE", "TWO", "NEW"}},
      {"LF line ends, an empty last line", "ONE\n\n", "ONE\n\nNEW\n", {"ONE", "", "NEW"}},
      {"LF line ends, zero bytes at the end", "ONE\n" + zeros, "ONE\n" + zeros + "NEW\n", {"ONE", "NEW"}},
      {"LF line ends and a mark", padded("ONE\n"), padded("ONE\nNEW\n"), {"ONE", "NEW"}},
      {"LF line ends, a mark with more after it", "ONE\n\x1aTWO\n", padded("ONE\nNEW\n"), {"ONE", "NEW"}},
      // With a CR anywhere, the item read drops an LF inside a name together with a CR right
      // after it.
      {"LF CR at its end", "OLD\n\r", padded("OLD\n\r\r\nNEW\r\n"), {"OLD", "NEW"}},
      {"CR LF lines, then a bare LF", "ONE\r\nOLD\n", padded("ONE\r\nOLD\n\r\r\nNEW\r\n"), {"ONE", "OLD", "NEW"}},
      {"LF before the last CR LF", "OLD\n\r\n", padded("OLD\n\r\n\r\r\nNEW\r\n"), {"OLD", "NEW"}},
      {"only line ends", "\r\n\n", padded("\r\n\nNEW\r\n"), {"", "NEW"}},
      {"an open quote", "\"OLD", padded("\"OLD\r\nNEW\r\n"), {"OLD\r\nNEW\r\n"}},
      {"mark only in an earlier block", "A\r\n\x1a" + std::string(130, 'x'), padded("A\r\nNEW\r\n"), {"A", "NEW"}},
      {"no mark in a part block after a full one",
       full + "\r\nB\r\n",
       padded(full + "\r\nB\r\nNEW\r\n"),
       {full, "B", "NEW"}},
  };
  for (const Case& c : cases) {
    const std::string after = appendedCatalogBytes(c.before, "NEW");
    EXPECT_EQ(after, c.after) << c.what;
    std::vector<std::string> names;
    readCatalogBytes(after, [&names](const std::string& name) {
      names.push_back(name);
      return true;
    });
    EXPECT_EQ(names, c.names) << c.what;
  }
}

class CatalogOnDrive : public ::testing::Test {
 protected:
  std::vector<std::string> listing(const char* path) {
    std::vector<std::string> names;
    readCatalog(drives, path, [&](const std::string& name) {
      names.push_back(name);
      return true;
    });
    return names;
  }
  MemoryDrives drives;
};

TEST_F(CatalogOnDrive, AppendedNamesListInTheOrderSaved) {
  appendCatalog(drives, "B:index.key", "SMITH");
  appendCatalog(drives, "B:index.key", "jones");
  EXPECT_EQ(listing("B:INDEX.KEY"), (std::vector<std::string>{"SMITH", "jones"}));
  EXPECT_EQ(drives.contents('B', "index.key"), padded("SMITH\r\njones\r\n"));
  EXPECT_EQ(drives.names('B'), (std::vector<std::string>{"index.key"})) << "one catalog, its spelling kept";
}

TEST_F(CatalogOnDrive, AppendMakesAMissingCatalog) {
  drives.emptyDrive('C');
  appendCatalog(drives, "C:index.key", "FIRST");
  EXPECT_EQ(drives.contents('C', "index.key"), padded("FIRST\r\n"));
}

TEST_F(CatalogOnDrive, LookupIsExactAndStopsAtTheFirstMatch) {
  // Blanks after the last line end make a full listing fail; the lookup stops before them.
  drives.put('A', "index.key", "SMITH\r\n Jones \r\n   ");
  EXPECT_TRUE(catalogLists(drives, "A:INDEX.KEY", "Jones"));
  EXPECT_EQ(fatalMessage([&] { catalogLists(drives, "A:INDEX.KEY", "smith"); }), "Input past end");
  EXPECT_EQ(fatalMessage([&] { listing("A:index.key"); }), "Input past end");
}

TEST_F(CatalogOnDrive, CommaNameSavedAsOneLineListsAsTwo) {
  appendCatalog(drives, "A:index.key", "A,B");
  EXPECT_EQ(listing("A:index.key"), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(catalogLists(drives, "A:index.key", "A,B"));
}

TEST(StorageFailures, EachEndsTheProgramWithItsMessage) {
  enum class Operation { ReadCardFile, WriteCardFile, ReadCatalog };
  struct Case {
    const char* what;
    void (*prepare)(MemoryDrives&);
    Operation operation;
    const char* path;
    const char* message;
  };
  const auto nothing = [](MemoryDrives&) {};
  const Case cases[] = {
      {"missing catalog", [](MemoryDrives& d) { d.emptyDrive('A'); }, Operation::ReadCatalog, "A:index.key",
       "File not found"},
      {"missing card file", nothing, Operation::ReadCardFile, "B:NOWHERE.REC", "File not found"},
      {"empty card file", [](MemoryDrives& d) { d.put('B', "EMPTY.REC", ""); }, Operation::ReadCardFile, "B:empty.rec",
       "Input past end"},
      {"card file cut inside a record", [](MemoryDrives& d) { d.put('B', "CUT.REC", "NAME\r\nADDRESS\r\n\x1a"); },
       Operation::ReadCardFile, "B:CUT.REC", "Input past end"},
      {"drive with no folder", [](MemoryDrives& d) { d.removeDrive('D'); }, Operation::ReadCatalog, "D:index.key",
       "Disk not Ready"},
      {"drive letter of no drive", nothing, Operation::WriteCardFile, "E:cmtemp.$$$", "Disk not Ready"},
      {"write-protected drive", [](MemoryDrives& d) { d.writeProtect('A'); }, Operation::WriteCardFile, "A:NEW.REC",
       "Disk Write Protect"},
      {"empty drive part", nothing, Operation::WriteCardFile, ":cmtemp.$$$", "Bad file number"},
  };
  for (const Case& c : cases) {
    MemoryDrives drives;
    c.prepare(drives);
    CardStore store;
    initialiseStore(store);
    const std::string message = fatalMessage([&] {
      switch (c.operation) {
        case Operation::ReadCardFile: readCardFile(drives, store, c.path); break;
        case Operation::WriteCardFile: writeCardFile(drives, store, c.path); break;
        case Operation::ReadCatalog: catalogLists(drives, c.path, "X"); break;
      }
    });
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST(StorageFailures, RefusedPathsNeverReachTheDrive) {
  MemoryDrives drives;
  drives.writeProtect('A');  // a write that got through would fail differently
  CardStore store;
  initialiseStore(store);
  EXPECT_EQ(fatalMessage([&] { writeCardFile(drives, store, "A:../X.REC"); }), "Bad file name");
  EXPECT_EQ(fatalMessage([&] { appendCatalog(drives, "A:a b.key", "X"); }), "Bad file name");
  EXPECT_EQ(drives.writeCount(), 0);
}

}  // namespace
}  // namespace cardminder
