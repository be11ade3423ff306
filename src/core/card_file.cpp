// Card files and catalogs: their byte formats and the operations over the drives.
#include "core/card_file.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/file_name.h"
#include "core/program_end.h"
#include "core/text_file.h"

namespace cardminder {
namespace {

void writeRecord(TextWriter& writer, const ProspectCard& card) {
  for (const std::string& field : card.fields) writer.writeLine(field);
}

// The names a reader finds in catalog data.
std::vector<std::string> catalogNames(std::string_view data) {
  std::vector<std::string> names;
  readCatalogBytes(data, [&names](const std::string& name) {
    names.push_back(name);
    return true;
  });
  return names;
}

// True when the names read from `catalog` end with `names`.
bool endsWithNames(std::string_view catalog, const std::vector<std::string>& names) {
  const std::vector<std::string> read = catalogNames(catalog);
  return read.size() >= names.size() && std::equal(names.rbegin(), names.rend(), read.rbegin());
}

[[noreturn]] void notFound(const DriveFile& file) {
  hostFaultAt(FileNotFound, drivePath(file), "there is no such file");
}

// The drive and name of a path a file operation is asked for: a path that names no file
// fails that operation as the host's refusal of the name would.
DriveFile fileOf(std::string_view path) {
  if (const std::optional<FaultWords> refusal = drivePathRefusal(path)) hostFaultWith(*refusal, {});
  return parseDrivePath(path);
}

std::string readExisting(Drives& drives, const DriveFile& file) {
  std::optional<std::string> bytes = readFile(drives, file);
  if (!bytes) notFound(file);
  return std::move(*bytes);
}

// A drive has one catalog whatever the letter case it is asked for in. When its folder
// holds the name in more than one spelling, the listing, the lookup and the append all
// ask for the spelling this program writes, so they use the same file and a listed name
// is always found.
DriveFile catalogFile(std::string_view path) {
  DriveFile file = fileOf(path);
  if (sameFileName(file.name, CatalogName)) file.name = std::string(CatalogName);
  return file;
}

}  // namespace

std::string cardFileBytes(const CardStore& store) {
  TextWriter writer;
  // The end-marker record is its NAME and fifteen empty lines: the slot's other fields
  // still hold what a card there last held (a longer file loaded before, a card a delete
  // moved on), and no file may carry a card it does not list. Readers never look at them.
  const auto closeWithEndMarker = [&writer] {
    ProspectCard marker;
    marker.name() = std::string(EndMarker);
    writeRecord(writer, marker);
    return std::move(writer).close();
  };
  for (int i = 0; i < LastSlot; ++i) {
    const ProspectCard& card = store.card(i);
    if (card.name().empty()) continue;
    if (card.isEndMarker()) return closeWithEndMarker();
    writeRecord(writer, card);
  }
  // Slot 60 can only hold the end marker: it is written as one, so the file always ends
  // with an end-marker record however the store got here.
  return closeWithEndMarker();
}

namespace {

// The data of a text file: what stands before its first end-of-file mark.
std::string_view dataOf(std::string_view fileBytes) {
  return fileBytes.substr(0, std::min(fileBytes.find(EndOfFileMark), fileBytes.size()));
}

// True for data with LF line ends and no CR at all, as every Unix tool writes text.
bool endsLinesWithLineFeed(std::string_view data) {
  return data.find('\r') == std::string_view::npos && data.find('\n') != std::string_view::npos;
}

// The data of a card file or catalog as the whole-line and item reads take them. A file
// written with LF line ends has each LF end a line, so it is read as if each were CR LF:
// that form is made in `converted`, and read there. Elsewhere the bytes are read where
// they are, and an LF is a character of its field (or, in a catalog, dropped from its name).
std::string_view linesToRead(std::string_view fileBytes, std::string& converted) {
  const std::string_view data = dataOf(fileBytes);
  if (!endsLinesWithLineFeed(data)) return fileBytes;
  converted.clear();
  converted.reserve(data.size() + data.size() / 8);
  for (const char c : data) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

std::string cutLinesNote(const TextReader& reader) {
  std::string note = "line " + std::to_string(reader.firstCutLine());
  if (reader.cutLines() > 1) note += " and " + std::to_string(reader.cutLines() - 1) + " more";
  return note + (reader.cutLines() > 1 ? " are" : " is") + " longer than 255 characters and cut to 255";
}

}  // namespace

namespace {

// The cards of a card file's data as views into them, up to the end marker.
CardFileRead readCardViews(TextReader& reader, std::vector<CardView>& cards) {
  std::string shortfall;
  for (;;) {
    // A file cut between two cards (a copy or a download broken off): the cards before
    // the cut are whole, and are kept. A file with no card at all still fails.
    if (!cards.empty() && reader.atEnd()) {
      shortfall = "the file is cut short after card " + std::to_string(cards.size());
      break;
    }
    const std::string_view name = reader.lookAtWholeLine();
    if (name == EndMarker) break;
    // A file cut right after a NAME line, or one with more cards than the store has
    // slots: the store still ends with its end marker, in the slot reached.
    if (reader.atEnd()) {
      shortfall = "the file ends after the NAME of card " + std::to_string(cards.size() + 1);
      break;
    }
    if (cards.size() == static_cast<std::size_t>(LastSlot)) {
      shortfall = "more than 60 cards: a card file holds at most 60";
      break;
    }
    CardView& card = cards.emplace_back();
    card.fields.front() = name;
    for (std::size_t f = 1; f < card.fields.size(); ++f) card.fields[f] = reader.lookAtWholeLine();
  }
  // Only the NAME of the end-marker record is read.
  if (reader.cutLines() > 0)
    shortfall = shortfall.empty() ? cutLinesNote(reader) : shortfall + "; " + cutLinesNote(reader);
  return CardFileRead{static_cast<int>(cards.size()), std::move(shortfall)};
}

// The bytes of the card file and their stamp, read for `purpose`: a file that is not
// there, or that holds not even the end record, fails.
StampedFile cardFileRead(Drives& drives, const DriveFile& file, DriveRead purpose) {
  std::optional<StampedFile> read = drives.read(file, purpose);
  if (!read) notFound(file);
  // Not even the end record: nothing here was written as a card file.
  if (holdsNoCard(read->contents)) hostFaultWith(InputPastEnd, drivePath(file) + " holds no card");
  return std::move(*read);
}

TextReader::PastEnd endsInsideACard(const DriveFile& file) {
  return [file] { hostFaultWith(InputPastEnd, drivePath(file) + " ends in the middle of a card"); };
}

}  // namespace

CardFileView::CardFileView(std::string fileBytes, const TextReader::PastEnd& pastEnd)
    : bytes_(std::move(fileBytes)), reader_(linesToRead(bytes_, lines_), pastEnd) {
  cards_.reserve(static_cast<std::size_t>(LastSlot));
  read_ = readCardViews(reader_, cards_);
}

CardFileView::CardFileView(Drives& drives, std::string_view path) : CardFileView(drives, fileOf(path)) {}

CardFileView::CardFileView(Drives& drives, const DriveFile& file)
    : CardFileView(cardFileRead(drives, file, DriveRead::Contents).contents, endsInsideACard(file)) {}

void CardFileView::eachCardHolding(const LetterCaseAsideSearch& search, int field,
                                   const std::function<void(const CardView&)>& take) const {
  // The text is looked for in the data as a whole first: a card it does not stand in
  // cannot hold it in a field, so only the cards it stands in are looked at field by field.
  const std::string_view data = reader_.data();
  const auto offsetOf = [&data](std::string_view line) { return static_cast<std::size_t>(line.data() - data.data()); };
  std::size_t next = search.in(data);  // where the text next stands, at the card looked at or after
  for (const CardView& card : cards_) {
    const std::size_t start = offsetOf(card.fields.front());
    if (next < start) next = search.in(data, start);
    if (next == std::string_view::npos) return;
    if (next > offsetOf(card.fields.back()) + card.fields.back().size()) continue;
    const auto holds = [&](int f) {
      return (field == 0 || field == f) && search.heldBy(card.fields[static_cast<std::size_t>(f - 1)]);
    };
    bool held = false;
    for (int f = 1; f <= FieldCount && !held; ++f) held = holds(f);
    if (held) take(card);
  }
}

CardFileRead readCardFileBytes(CardStore& store, std::string_view fileBytes, const TextReader::PastEnd& pastEnd) {
  // The cards are gathered first and put into the store only once the whole file has
  // been read, so a file that fails leaves the store as it was. The slots behind the end
  // marker keep their other fields.
  const CardFileView view{std::string(fileBytes), pastEnd};
  std::vector<ProspectCard> cards;
  cards.reserve(view.cards().size());
  for (const CardView& card : view.cards()) cards.push_back(card.card());
  store.assign(std::move(cards));
  return view.read();
}

bool holdsNoCard(std::string_view fileBytes) {
  // No data: the first byte that is not a zero byte (which readers drop) is the end mark.
  const std::size_t first = fileBytes.find_first_not_of('\0');
  return first == std::string_view::npos || fileBytes[first] == EndOfFileMark;
}

void readCatalogBytes(std::string_view fileBytes, const std::function<bool(const std::string&)>& take,
                      const TextReader::PastEnd& pastEnd) {
  // A catalog written by a Unix tool ("ONE\nTWO\n") lists its names one a line, as a card
  // file with LF line ends holds its fields; a catalog with any CR in it is read as it is.
  std::string converted;
  TextReader reader(linesToRead(fileBytes, converted), pastEnd);
  while (!reader.atEnd()) {
    if (!take(reader.readItem())) return;
  }
}

std::string catalogBytes(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  TextWriter writer;
  for (const std::string& name : names) writer.writeLine(name);
  return std::move(writer).close();
}

namespace {

// `data` with a line end and then the new line made by `appendTo`: the first line end of
// `lineEnds` (the empty one first) after which the names read back end with the new name,
// or `fallback` when none does (an open quote takes in whatever follows it).
template <typename AppendTo>
std::string appendedWithFirstFittingLineEnd(const std::string& data, std::string_view name,
                                            std::initializer_list<std::string_view> lineEnds, std::string_view fallback,
                                            const AppendTo& appendTo) {
  const std::vector<std::string> own = catalogNames(catalogBytes({std::string(name)}));
  for (const std::string_view lineEnd : lineEnds) {
    std::string appended = appendTo(data + std::string(lineEnd));
    if (endsWithNames(appended, own)) return appended;
  }
  return appendTo(data + std::string(fallback));
}

}  // namespace

std::string appendedCatalogBytes(std::string_view fileBytes, std::string_view name) {
  // The new line goes where the catalog's data end: over the first end-of-file mark (in a
  // catalog this program wrote, the one in the last block), or after the last byte. What
  // lies after that first mark is never read by anyone, so it goes.
  const std::string data(dataOf(fileBytes));
  if (endsLinesWithLineFeed(data)) {
    // A catalog from a Unix tool keeps its own form: the new name on a line ended by LF, and
    // an end-of-file mark only where it had one, so that a tool appending to it afterwards
    // does not write its names where no reader looks.
    const bool marked = fileBytes.find(EndOfFileMark) != std::string_view::npos;
    return appendedWithFirstFittingLineEnd(data, name, {"", "\n"}, "\n", [name, marked](std::string start) {
      start.append(name);
      start.push_back('\n');
      return marked ? TextWriter{std::move(start)}.close() : start;
    });
  }
  // The bytes before it stay as they are, empty lines and zero bytes included, and the new
  // line follows them directly when it then reads back as a name of its own. Only in a
  // catalog from elsewhere can the last name run on into it: when the last line has no
  // line end, a CR LF goes in first; when it ends in an LF, which makes the item read drop
  // the CR after it, one CR more. (The reads cannot fail: the new line's CR LF ends them.)
  return appendedWithFirstFittingLineEnd(data, name, {"", "\r\n", "\r\r\n"}, "\r\n", [name](std::string start) {
    TextWriter writer{std::move(start)};
    writer.writeLine(name);
    return std::move(writer).close();
  });
}

void writeCardFile(Drives& drives, const CardStore& store, std::string_view path) {
  replaceFile(drives, fileOf(path), cardFileBytes(store));
}

CardFileRead readCardFile(Drives& drives, CardStore& store, std::string_view path) {
  const DriveFile file = fileOf(path);
  const StampedFile read = cardFileRead(drives, file, DriveRead::Looking);
  CardFileRead result = readCardFileBytes(store, read.contents, endsInsideACard(file));
  result.stamp = read.stamp;
  return result;
}

void readCatalog(Drives& drives, std::string_view path, const std::function<bool(const std::string&)>& take) {
  // The catalog's own faults are raised as faults of the host where they are met; an end
  // that comes from what the names are handed to passes on as it is.
  const DriveFile file = catalogFile(path);
  std::string bytes;
  {
    const std::unique_ptr<DriveLock> lock = drives.lock(file.drive);
    bytes = readExisting(drives, file);
  }
  readCatalogBytes(bytes, take, [] { hostFaultWith(InputPastEnd, {}); });
}

bool catalogLists(Drives& drives, std::string_view path, std::string_view name) {
  bool found = false;
  readCatalog(drives, path, [&](const std::string& item) {
    found = item == name;
    return !found;
  });
  return found;
}

std::optional<std::string> listedCardFile(Drives& drives, std::string_view path, std::string_view name) {
  std::optional<std::string> found;
  readCatalog(drives, path, [&](const std::string& item) {
    if (item == name) {
      found = item;
      return false;
    }
    if (!found && sameFileName(item, name)) found = item;
    return true;
  });
  return found;
}

void appendCatalog(Drives& drives, std::string_view path, std::string_view name) {
  const DriveFile file = catalogFile(path);
  // Read and replaced as one step, so a name another program appends meanwhile is kept.
  const std::unique_ptr<DriveLock> lock = drives.lock(file.drive);
  const std::optional<std::string> old = readFileToChange(drives, file);
  replaceFile(drives, file, appendedCatalogBytes(old.value_or(std::string()), name));
}

namespace {

DriveFile cardFileOn(char drive, std::string_view base) {
  return DriveFile{drive, std::string(base) + std::string(CardFileExtension)};
}

}  // namespace

std::string catalogPath(char drive) { return drivePath(drive, CatalogName); }

std::string cardFilePath(char drive, std::string_view base) { return drivePath(cardFileOn(drive, base)); }

CardFileSight lookAtCardFile(Drives& drives, char drive, std::string_view name) {
  const std::unique_ptr<DriveLock> lock = drives.lock(drive);
  CardFileSight sight;
  if (readFile(drives, catalogFile(catalogPath(drive))))
    sight.listed = listedCardFile(drives, catalogPath(drive), name);
  const DriveFile card = cardFileOn(drive, sight.listed.value_or(std::string(name)));
  if (std::optional<StampedFile> read = drives.read(card, DriveRead::Looking)) sight.onDisk = read->stamp;
  return sight;
}

CardFileWrite writeCardFileAs(Drives& drives, const CardStore& store, char drive, std::string_view name,
                              const CardFileSight& expected, bool keepBackup) {
  // Held from the look to the catalog line: another program saving or importing on this
  // drive waits, and then sees the name taken.
  const std::unique_ptr<DriveLock> lock = drives.lock(drive);
  const CardFileSight now = lookAtCardFile(drives, drive, name);
  if (now != expected) return CardFileWrite{false, now};
  const std::string base = now.listed.value_or(std::string(name));
  const DriveFile card = cardFileOn(drive, base);
  const std::string catalog = catalogPath(drive);
  // Refused before the card file is written: a catalog that is a link, or no plain file.
  if (!now.listed) readFileToChange(drives, catalogFile(catalog));

  const std::string bytes = cardFileBytes(store);
  if (!now.onDisk) {
    if (!drives.create(card, bytes)) return CardFileWrite{false, lookAtCardFile(drives, drive, name)};
  } else if (keepBackup) {
    replaceFileKeepingBackup(drives, card, bytes);
  } else {
    replaceFile(drives, card, bytes);
  }
  if (!now.listed) {
    try {
      appendCatalog(drives, catalog, name);
    } catch (const ProgramEnd&) {
      // A new card file without its catalog line could never be loaded, and would keep
      // the name taken: it goes again. (A card file that was replaced stays replaced.)
      if (!now.onDisk) {
        try {
          drives.remove(card);
        } catch (const ProgramEnd&) {
          // The first failure is the one to tell.
        }
      }
      throw;
    }
  }
  // The step's renames are made to last once, here, so that a failure to flush them is
  // this save's fault rather than passed over when the lock is let go.
  lock->settle();
  CardFileSight after{base, std::nullopt};
  if (std::optional<StampedFile> written = drives.read(card, DriveRead::Looking)) after.onDisk = written->stamp;
  return CardFileWrite{true, after};
}

}  // namespace cardminder
