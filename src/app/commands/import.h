// The import command: a card file made from a CSV file, a file of vCards or a vdir folder, written
// as Save writes one and added to its drive's catalog; a source that is refused changes nothing.
#pragma once

#include <cstddef>
#include <ostream>

#include <string>

#include "core/host/drives.h"
#include "exchange/text_encoding.h"

namespace cardminder {

// cardminder import [--replace] [--encoding NAME] FILE X:NAME
struct ImportRequest {
  std::string sourceFile;  // a CSV file, a file of vCards, or a folder of vCard files (a vdir)
  std::string target;      // "X:NAME"
  bool replace = false;
  TextEncoding encoding = TextEncoding::Auto;  // of a CSV file
};

// An import file larger than this is refused before it is read: sixty cards of the longest
// fields take well under a megabyte in any of the formats (a phone's vCards with their
// photos take more, and are refused with the reason).
inline constexpr std::size_t ImportByteLimit = std::size_t{16} << 20;

// Returns the exit status: 0 when the card file was written, 1 (with the reason on `err`,
// naming the line and column of the CSV file where there is one) when it was not.
int runImport(const ImportRequest& request, Drives& drives, std::ostream& out, std::ostream& err);

}  // namespace cardminder
