// The import command's options: the source, the card file it makes, --replace and the
// encoding of a CSV file, checked after the parse.
#include "app/commands/import_options.h"

#include "exchange/csv_columns.h"
#include "exchange/field_titles.h"

namespace cardminder {
namespace {

std::string importFooter() {
  // Both column lists are built from calls, but the 16 MB near the end is plain text: it has to be
  // changed together with ImportByteLimit (16 << 20, or 16777216 bytes). A file of exactly that
  // size is still read, since oversized refuses only what is larger.
  return "Reads:\n"
         "  a CSV file    UTF-8 (with or without its mark), UTF-16 with its mark (Excel's Unicode Text), or\n"
         "                Windows-1252 (Excel's and Outlook's CSV on Windows) when the bytes are not UTF-8;\n"
         "                --encoding chooses; columns parted by commas, semicolons or tabs; the first line\n"
         "                names the columns, in any order and letter case:\n"
         "                " +
         fieldTitleList() +
         "\n"
         "                and as Google Contacts, Outlook, Thunderbird, LibreOffice and spreadsheet users\n"
         "                name them (# a number):\n"
         "                " +
         csvColumnNames() +
         "\n"
         "                (a column that names no field is passed over and said)\n"
         "  a vCard file  one card or many, 4.0, 3.0 or 2.1 (a .vcf file, or any file that begins with BEGIN:VCARD)\n"
         "  a folder      its .vcf files (a vdir, as vdirsyncer keeps it), in order of their names\n"
         "Writes the card file NAME.REC on drive X as Save does (the one it replaces kept as NAME.BAK) and adds\n"
         "NAME to the drive's catalog; nothing is written when the file cannot become a card file or gives no\n"
         "card (so --replace never empties one), or is over 16 MB. What was passed over and why a file is\n"
         "refused go to standard error.";
}

}  // namespace

ImportCommand::ImportCommand(CLI::App& app)
    : command_(app, "import", "make card file NAME.REC on drive X from a CSV file, a vCard file or a vdir folder") {
  command_.footer(importFooter());
  command_.flag("--replace", typed_.replace, "write over a card file that is already there");
  // Kept as text in encoding_ and turned into a TextEncoding by request(), so that a name it does
  // not know is refused in the command's own words.
  command_
      .option("--encoding", encoding_,
              "the encoding of a CSV file; without it a byte-order mark decides, else UTF-8 when the bytes "
              "are UTF-8, else Windows-1252 (said on standard error)")
      .typeName("utf-8|windows-1252|latin-1|utf-16");
  command_
      .option("FILE", typed_.sourceFile,
              "CSV file whose first line names the columns, file of vCards (4.0, 3.0, 2.1), or vdir folder of "
              ".vcf files")
      .required();
  // Any text is taken here; runImport refuses a target that is not a card file on a drive, before
  // it reads the source.
  command_.option("X:NAME", typed_.target, "drive A to D and card-file name").required();
}

bool ImportCommand::parsed() const { return command_.parsed(); }

// The encoding is the one thing checked here. Whether the source is a CSV file, vCards or a folder
// is known only once readSource looks at it, so --encoding with a vCard source is not refused:
// readSource hands it to the CSV reader alone.
std::optional<ImportRequest> ImportCommand::request(std::string& problem) const {
  ImportRequest request = typed_;
  // Without the option, typed_'s TextEncoding::Auto stands, which leaves the choice to the CSV
  // reader.
  if (command_.given("--encoding")) {
    const std::optional<TextEncoding> named = textEncodingNamed(encoding_);
    // Any encoding that textEncodingNamed knows will do, where export takes only two of them.
    if (!named) {
      problem = "import --encoding takes utf-8, windows-1252, latin-1 or utf-16: " + encoding_;
      return std::nullopt;
    }
    request.encoding = *named;
  }
  return request;
}

}  // namespace cardminder
