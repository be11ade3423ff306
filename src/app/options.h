// The command line: the data folder, the drive folders, the printer target, the key file
// of a scripted run and the starting clock, with --help and --version; and the export and
// import commands that turn a card file into CSV or vCards and a CSV file into a card file,
// the sync command that keeps a card file and a vdir one set, the find command that looks for
// a card in every card file, and the match command that finds the prospects a house for sale fits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exchange/card_merge.h"
#include "exchange/text_encoding.h"
#include "core/listing_fit.h"
#include "core/host/printer.h"

namespace cardminder {

enum class ExportFormat { Csv, Vcard, Vdir };

// cardminder export [--format csv|vcard] CARDFILE, or export --format vdir CARDFILE DIR
struct ExportRequest {
  ExportFormat format = ExportFormat::Csv;
  std::string cardFile;  // "X:NAME" or the path of a .REC file
  std::string folder;    // for vdir: the folder that gets one vCard file a card
  bool byteOrderMark = false;  // for csv: the file starts with UTF-8's byte-order mark, as Excel wants it
  bool windows1252 = false;    // for csv: the text in Windows-1252, as an older Excel opens it without asking
};

// cardminder import [--replace] [--encoding NAME] FILE X:NAME
struct ImportRequest {
  std::string sourceFile;  // a CSV file, a file of vCards, or a folder of vCard files (a vdir)
  std::string target;  // "X:NAME"
  bool replace = false;
  TextEncoding encoding = TextEncoding::Auto;  // of a CSV file
};

// cardminder sync [--prefer card|phone] X:NAME DIR
struct SyncRequest {
  std::string cardFile;  // "X:NAME"
  std::string folder;    // the vdir that vdirsyncer syncs with a CardDAV address book
  Prefer prefer = Prefer::Card;  // the side whose text a field changed on both keeps
};

// cardminder find [--field N] [--tab] TEXT [X: | X:NAME]...
struct FindRequest {
  std::string text;                  // as typed (UTF-8)
  int field = 0;                     // 1 to 16, or 0 for any field
  bool tab = false;                  // tab-separated lines for scripts
  std::vector<std::string> scopes;   // "B:" or "B:LEADS"; none for every card file on A to D
};

enum class PrintOut { Labels, Sheets };

// cardminder match [--price AMOUNT] [--bedrooms N] [--style TEXT] [--garage TEXT] [--land TEXT]
// [--area TEXT] [--tab] [--money] [--format csv|vcard [--bom]] [--print labels|sheets]
// [X: | X:NAME]...
struct MatchRequest {
  Listing listing;                  // at least one thing given
  bool tab = false;                 // tab-separated lines for scripts
  bool money = false;               // income and cash down shown too
  std::optional<ExportFormat> format;  // Csv or Vcard: the fitting cards as export writes them, no lines
  bool byteOrderMark = false;       // with Csv, as export --bom
  std::optional<PrintOut> printOut;  // the fitting cards printed too, as the print-out menu prints them
  std::vector<std::string> scopes;  // as for find
};

struct Options {
  std::filesystem::path dataFolder;
  std::map<char, std::filesystem::path> driveFolders;  // --drive X=DIR, X in A..D
  std::string printerTarget;                           // a path, or "|COMMAND"
  bool printerByDefault = false;                       // printerTarget is DATA/printer.prn, chosen by no one
  PrinterSettings printer;                             // --printer-encoding, --printer-timeout
  std::optional<std::string> keysFile;                 // "-" is standard input
  std::optional<std::int64_t> clockStart;              // centiseconds, local time
  std::optional<ExportRequest> exportRequest;          // set for "export": no screen is used
  std::optional<ImportRequest> importRequest;          // set for "import"
  std::optional<FindRequest> findRequest;              // set for "find"
  std::optional<SyncRequest> syncRequest;              // set for "sync"
  std::optional<MatchRequest> matchRequest;            // set for "match"
};

struct OptionsResult {
  std::optional<Options> options;  // set when the program should run
  int exitStatus = 0;              // otherwise: 0 after --help/--version, 2 for a bad command line
  std::string out;                 // text for standard output (help, version)
  std::string err;                 // text for standard error (the usage message)
};

using Environment = std::function<std::optional<std::string>(const char* name)>;

OptionsResult parseOptions(const std::vector<std::string>& args, const Environment& environment);

// The values of the program's own options, each as given (nothing when not given).
struct GivenOptions {
  std::optional<std::string> data;
  std::vector<std::string> drives;  // each "X=DIR", in the order given
  std::optional<std::string> printer;
  std::optional<std::string> printerEncoding;
  std::optional<std::string> printerTimeout;
  std::optional<std::string> keys;
  std::optional<std::string> clock;
};

// Those values checked, in the order a user reads them, and taken into `options` with the
// defaults of the environment; the words of the first that cannot serve, nothing when all do.
std::optional<std::string> takeGivenOptions(const GivenOptions& given, const Environment& environment,
                                            Options& options);

// Exit status 2 and the message, as every bad command line ends.
OptionsResult usageError(const std::string& message);

}  // namespace cardminder
