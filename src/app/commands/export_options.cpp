// The export command's options: the format, the card file and the folder of a vdir, and
// the byte-order mark and encoding of a CSV, checked together after the parse.
#include "app/commands/export_options.h"

#include "exchange/field_titles.h"
#include "exchange/text_encoding.h"

namespace cardminder {
namespace {

// The column names are the table the CSV reader matches them by, so the help stays true.
std::string exportFooter() {
  return "Formats:\n"
         "  csv    a header row of the column names, then one row a card, UTF-8, to standard output; the columns:\n"
         "         " +
         fieldTitleList() +
         "\n"
         "  vcard  one vCard 4.0 a card, UTF-8, to standard output\n"
         "  vdir   one vCard file a card into the folder DIR (made when missing); a file an earlier export of the\n"
         "         same card file wrote that no card matches any more is removed, no other file is touched\n"
         "Nothing is written to the drives. Messages go to standard error.";
}

}  // namespace

// The parse writes CARDFILE, DIR and --bom straight into typed_, but the format and the encoding
// only as text into format_ and encoding_. request() turns those two into the enum and the flag
// that runExport reads, and checks the rules that span several options.
ExportCommand::ExportCommand(CLI::App& app)
    : command_(app, "export",
               "write the cards of one card file as CSV or vCards to standard output, "
               "or as a vdir into a folder") {
  command_.footer(exportFooter());
  command_
      .option("--format", format_,
              "csv (a header row, then one row a card; the default), vcard (one vCard a card) or vdir (one "
              "vCard file a card in the folder DIR, as vdirsyncer syncs it with a CardDAV address book)")
      .oneOf({"csv", "vcard", "vdir"})
      .typeName("csv|vcard|vdir");
  command_.option("CARDFILE", typed_.cardFile, "X:NAME (a name in drive X's catalog) or the path of a .REC file")
      .required();
  // Not marked required, since csv and vcard take no folder; request() refuses vdir without DIR,
  // and DIR with either of the others.
  command_.option("DIR", typed_.folder, "with --format vdir: the folder of vCard files (made when missing)");
  command_.flag("--bom", typed_.byteOrderMark,
                "with --format csv: start with UTF-8's byte-order mark, so Excel reads the accents");
  command_
      .option("--encoding", encoding_,
              "with --format csv: utf-8 (the default) or windows-1252, which an older Excel opens without "
              "asking (a character it lacks takes its nearest form)")
      .typeName("utf-8|windows-1252");
}

bool ExportCommand::parsed() const { return command_.parsed(); }

// The checks run in order and the first that fails sets `problem`; on success `problem` is left as
// it was.
std::optional<ExportRequest> ExportCommand::request(std::string& problem) const {
  // A copy, so typed_ stays as the parse left it and a second call gives the same answer.
  ExportRequest request = typed_;
  const auto refused = [&problem](std::string why) {
    problem = std::move(why);
    return std::nullopt;
  };
  // oneOf lets only three texts through, so the last branch stands for csv, the default included.
  // A format added to oneOf but not here would go out as CSV.
  request.format = format_ == "vcard"  ? ExportFormat::Vcard
                   : format_ == "vdir" ? ExportFormat::Vdir
                                       : ExportFormat::Csv;
  if (request.format == ExportFormat::Vdir && request.folder.empty()) {
    return refused("export --format vdir needs the folder DIR after the card file");
  }
  if (request.byteOrderMark && request.format != ExportFormat::Csv)
    return refused("export --bom goes with --format csv");
  // Asks whether the option was given, not what it says: --encoding utf-8 with vcard is refused
  // too, though it names the default.
  if (command_.given("--encoding")) {
    const std::optional<TextEncoding> named = textEncodingNamed(encoding_);
    // An unknown name gives an empty optional, which differs from both values, so it is refused
    // here along with known encodings that export does not write.
    if (named != TextEncoding::Utf8 && named != TextEncoding::Windows1252) {
      return refused("export --encoding takes utf-8 or windows-1252: " + encoding_);
    }
    if (request.format != ExportFormat::Csv) return refused("export --encoding goes with --format csv");
    request.windows1252 = named == TextEncoding::Windows1252;
    // --bom with --encoding utf-8 passes. With windows-1252, runExport would never look at
    // byteOrderMark, and the mark would be dropped without a word.
    if (request.windows1252 && request.byteOrderMark)
      return refused("export --bom is UTF-8's mark, and goes without --encoding windows-1252");
  }
  // Otherwise a DIR typed without --format vdir would be ignored and the cards would go to
  // standard output.
  if (request.format != ExportFormat::Vdir && !request.folder.empty()) {
    return refused("export writes to standard output; a folder (" + request.folder + ") goes with --format vdir");
  }
  return request;
}

}  // namespace cardminder
