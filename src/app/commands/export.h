// The export command: the cards of one card file on standard output, as CSV for a
// spreadsheet or as vCards for an address book, or as a vdir folder of vCard files for a
// sync tool. Nothing is written to the drives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/card_store.h"
#include "core/host/drives.h"
#include "core/host/vcard_folder.h"

namespace cardminder {

enum class ExportFormat { Csv, Vcard, Vdir };

// cardminder export [--format csv|vcard] CARDFILE, or export --format vdir CARDFILE DIR
struct ExportRequest {
  ExportFormat format = ExportFormat::Csv;
  std::string cardFile;        // "X:NAME" or the path of a .REC file
  std::string folder;          // for vdir: the folder that gets one vCard file a card
  bool byteOrderMark = false;  // for csv: the file starts with UTF-8's byte-order mark, as Excel wants it
  bool windows1252 = false;    // for csv: the text in Windows-1252, as an older Excel opens it without asking
};

// The cards as export writes them on standard output: CSV (after UTF-8's byte-order mark
// with `byteOrderMark`) or vCards.
std::string exportedCards(ExportFormat format, bool byteOrderMark, const std::vector<ProspectCard>& cards);

// Returns the exit status: 0 when every card went out (a vdir export says on `out` how many
// files it wrote, left unchanged and removed), 1 (with the reason on `err`) when the card
// file cannot be found or read or the output cannot be written.
// The card file is reached through `drives`; a vdir export writes into `folder`, the folder
// the request names.
int runExport(const ExportRequest& request, Drives& drives, VcardFolder& folder, std::ostream& out, std::ostream& err);

}  // namespace cardminder
