// The card file and the catalog on disk: the four operations through which the screens
// reach them, and the byte-level forms of each so they can be checked in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_store.h"
#include "core/card_view.h"
#include "core/cp437.h"
#include "core/drive_files.h"
#include "core/glyphs.h"
#include "core/text_file.h"

namespace cardminder {

inline constexpr std::string_view CardFileExtension = ".REC";
// The drive's catalog. Drives match names without regard to letter case, so this one
// spelling serves the listing, the lookups and the catalog a first start makes.
inline constexpr std::string_view CatalogName = "index.key";
// The card file a delete writes the store to and reads it back from, on the data drive.
inline constexpr std::string_view TemporaryCardFileName = "cmtemp.$$$";

// True for a byte that a card-file line gives back unchanged. Not the end-of-file mark
// (the data end at it), not the zero byte (readers drop it), not CR or LF (a CR ends the
// line, and an LF before the line end makes the line run on into the next).
constexpr bool cardFileCarries(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte != control::Null && byte != control::EndOfFile && byte != control::CarriageReturn &&
         byte != control::LineFeed;
}

// --- the file operations (path such as "B:NAME.REC") ---

// Each operation below that fails is a fault of the host (ProgramEnd::hostFault).

// Replaces the file with the whole store: every card with a NAME, in slot order, up to and
// including the end-marker record.
void writeCardFile(Drives& drives, const CardStore& store, std::string_view path);

// "B:index.key", "B:LEADS.REC": the paths of a drive's catalog and of its card file `base`.
std::string catalogPath(char drive);
std::string cardFilePath(char drive, std::string_view base);

// What a card file gave: its cards, and why they are fewer than its bytes hold ("the file
// ends after the NAME of card 4"); no reason when they are all there.
struct CardFileRead {
  int cards = 0;
  std::string shortfall{};
  FileStamp stamp{};
};

// Reads the file into the store from slot 0 upward. The store is changed only when the
// whole file could be read; a failure ends the operation and leaves it as it was. Gives,
// with the cards, the stamp of the bytes read, so a later save can tell whether another
// program wrote the file.
CardFileRead readCardFile(Drives& drives, CardStore& store, std::string_view path);

// The largest file writeCardFile makes: 61 records of 16 fields of 255 characters with
// their line ends, the end-of-file mark, padded to whole blocks. A larger file cannot be a
// card file and is refused before it is read.
inline constexpr std::size_t CardFileByteLimit = ((61 * 16 * (255 + 2) + 1 + 127) / 128) * 128;
// A catalog has no size of its own; one of a million bytes lists far more names than a
// drive holds card files.
inline constexpr std::size_t CatalogByteLimit = 1 << 20;

// Hands the catalog's names to `take` in file order while it gives true.
void readCatalog(Drives& drives, std::string_view path, const std::function<bool(const std::string&)>& take);

// True when the catalog lists `name` exactly (byte for byte, letter case included).
bool catalogLists(Drives& drives, std::string_view path, std::string_view name);

// The listed name whose card file `name` names on the drive, where file names match
// without regard to letter case: `name` itself when it is listed, else the first listed
// name that differs from it only in case; no value when none is listed.
std::optional<std::string> listedCardFile(Drives& drives, std::string_view path, std::string_view name);

// Adds `name` as the catalog's last line, making the catalog when there is none.
void appendCatalog(Drives& drives, std::string_view path, std::string_view name);

// --- saving under a name on a drive shared with other programs ---

// What a drive holds under one card-file name at one moment: the catalog's spelling of the
// name when it lists it (letter case aside, the exact spelling first), and the stamp of the
// card file when there is one. A drive without a catalog lists nothing.
struct CardFileSight {
  std::optional<std::string> listed;
  std::optional<FileStamp> onDisk;
  bool operator==(const CardFileSight&) const = default;
  bool taken() const { return listed || onDisk; }
};

CardFileSight lookAtCardFile(Drives& drives, char drive, std::string_view name);

struct CardFileWrite {
  bool written = false;
  // When written: the name and card file as they now stand. Otherwise what the drive held
  // instead of what the caller expected, for the question to ask about it.
  CardFileSight sight;
};

// Saves the store as the card file `name` on `drive` in one step under the drive's lock:
// the name is looked at again, and only when the drive still holds what `expected` says
// (what the caller decided on, or asked the user about) is anything written. Then the card
// file is written (over the old one, kept as NAME.BAK when `keepBackup`; or as a new file,
// refusing to replace one another program made meanwhile), and a name the catalog does not
// list is appended to it. A catalog that is no file of its own is refused before the card
// file is written; when its line cannot be written, a card file made new is removed again.
CardFileWrite writeCardFileAs(Drives& drives, const CardStore& store, char drive, std::string_view name,
                              const CardFileSight& expected, bool keepBackup);

// --- the same in memory ---

std::string cardFileBytes(const CardStore& store);
// A file with no CR at all is read with LF as its line end; the cards that a line cut to
// 255 characters, a file cut between two cards or after a NAME, or more than 60 cards leave
// out are said in the shortfall. A read past the data raises `pastEnd` ("Input past end"
// without one).
CardFileRead readCardFileBytes(CardStore& store, std::string_view fileBytes, const TextReader::PastEnd& pastEnd = {});

// The cards of a card file as views into its bytes, for a look through them (find, match)
// that copies no field it only compares. Read by the rules of readCardFileBytes, which
// reads through it: the same cards, the same shortfall, the same faults.
class CardFileView {
 public:
  explicit CardFileView(std::string fileBytes, const TextReader::PastEnd& pastEnd = {});
  // The card file at `path`, read as readCardFile reads it and with its faults; no stamp.
  CardFileView(Drives& drives, std::string_view path);
  // The views look into the bytes this view holds.
  CardFileView(const CardFileView&) = delete;
  CardFileView& operator=(const CardFileView&) = delete;

  const std::vector<CardView>& cards() const { return cards_; }
  // The count of cards and the shortfall (no stamp).
  const CardFileRead& read() const { return read_; }

  // Hands `take`, in file order, each card whose field `field` (1 to 16; 0 for any field)
  // holds the text `search` looks for. A text never runs on from one field into the next.
  void eachCardHolding(const LetterCaseAsideSearch& search, int field,
                       const std::function<void(const CardView&)>& take) const;

 private:
  CardFileView(Drives& drives, const DriveFile& file);

  std::string bytes_;
  std::string lines_;  // the data with their LF line ends read as CR LF, where they have them
  TextReader reader_;
  std::vector<CardView> cards_;
  CardFileRead read_;
};

// True when the data hold no line at all (0 bytes, or only zero bytes before the first 26).
bool holdsNoCard(std::string_view fileBytes);
// A catalog with no CR at all is read with LF as its line end, as a card file is.
void readCatalogBytes(std::string_view fileBytes, const std::function<bool(const std::string&)>& take,
                      const TextReader::PastEnd& pastEnd = {});
// A catalog listing `names`, one line each in order, as this program writes one; no names
// give a catalog of length 0.
std::string catalogBytes(const std::vector<std::string>& names);
// The catalog after appending: the new line overwrites the first byte 26 (or follows the
// end of a file that has none). The bytes before it stay; a line end goes in first only
// where the last name would otherwise run on into the new one. A catalog with LF line ends
// and no CR gets its new line ended by LF, and the end mark only when it had one.
std::string appendedCatalogBytes(std::string_view fileBytes, std::string_view name);

}  // namespace cardminder
