// The match command: the prospects, in every card file the drives' catalogs list (or in
// those named), whose fields fit a house for sale, one line a prospect, or their cards for
// a mail merge or an address book, or their labels. Nothing is written to the drives.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/export.h"
#include "core/host/drives.h"
#include "core/host/printer.h"
#include "core/listing_fit.h"

namespace cardminder {

enum class PrintOut { Labels, Sheets };

// cardminder match [--price AMOUNT] [--bedrooms N] [--style TEXT] [--garage TEXT] [--land TEXT]
// [--area TEXT] [--tab] [--money] [--format csv|vcard [--bom]] [--print labels|sheets]
// [X: | X:NAME]...
struct MatchRequest {
  Listing listing;                     // at least one thing given
  bool tab = false;                    // tab-separated lines for scripts
  bool money = false;                  // income and cash down shown too
  std::optional<ExportFormat> format;  // Csv or Vcard: the fitting cards as export writes them, no lines
  bool byteOrderMark = false;          // with Csv, as export --bom
  std::optional<PrintOut> printOut;    // the fitting cards printed too, as the print-out menu prints them
  std::vector<std::string> scopes;     // as for find
};

// Prints on `out`, in UTF-8, one line for each prospect whose fields fit every criterion
// of the listing, then, under a heading line, those where a criterion's field is blank,
// cannot be read or is unsure; a prospect whose field asks for something else is left out,
// and a card whose criteria's fields are all blank is only counted, in a closing line. The
// copies of one prospect (the same NAME, letter case and blanks aside, and the same digits
// of the phones) are one line naming each card file, with the fit of the copy that fits best. Each group is ranked
// by how many fields were read and fit, card files in the catalogs' order otherwise.
// With a format, the fitting prospects' cards go out as export writes them in place of the
// lines, and what else is said goes to `err`; with a print-out, they are printed on
// `printer` as the print-out menu prints them, and the count said. A drive or card file that
// cannot be read is named on `err` and the rest are read. Returns the exit status: 0 when a
// prospect fits every criterion, 1 when none does, 2 when the lines or cards could not be
// written or printed, 128 + N when signal N ended a print run.
int runMatch(const MatchRequest& request, Drives& drives, Printer& printer, std::ostream& out, std::ostream& err);

}  // namespace cardminder
