// Find: each drive's catalog and card files read under the drive's lock, the cards matched
// letter case aside (accented capitals included), and a line written for each match.
#include "app/find.h"

#include <algorithm>
#include <memory>

#include "app/card_file_argument.h"
#include "core/card_exchange.h"
#include "core/card_file.h"
#include "core/cp437.h"
#include "core/drives.h"
#include "core/program_end.h"

namespace cardminder {
namespace {

// The text in code page 437, as the cards hold it; no value when a character has no form
// there (then no card can hold it).
std::optional<std::string> cardText(std::string_view utf8) {
  std::string codes;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> codePoint = nextUtf8(utf8, at);
    const std::optional<std::uint8_t> code = codePoint ? cp437FromUnicode(*codePoint) : std::nullopt;
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
  }
  return codes;
}

// A failed read in plain words where the drives give them, then the program's own message:
// "C:CUT.REC ends in the middle of a card (Input past end)".
std::string failure(const ProgramEnd& end, const std::string& place) {
  if (end.detail.empty()) return place + ": " + end.message;
  return end.detail + " (" + end.message + ")";
}

struct CardFileRef {
  char drive;
  std::string name;  // as the catalog lists it
};

class Search {
 public:
  Search(const FindRequest& request, std::string text, Drives& drives, std::ostream& out, std::ostream& err)
      : request_(request), text_(smallLetters(text)), drives_(drives), out_(out), err_(err) {}

  // Every card file drive `drive` lists, or only `name` among them. A drive that is not
  // there or has no catalog is said only when it was named (`quiet` is false).
  void searchDrive(char drive, const std::optional<std::string>& name, bool quiet) {
    try {
      const std::unique_ptr<DriveLock> lock = drives_.lock(drive);
      const std::vector<std::string> listed = listedCardFiles(drives_, drive);
      if (!name) {
        for (const std::string& each : listed) searchCardFile({drive, each});
        return;
      }
      const auto found = std::find_if(listed.begin(), listed.end(), [&name](const std::string& each) { return sameFileName(each, *name); });
      if (found == listed.end()) {
        err_ << "cardminder: find: " << notListed(drive, *name, listed) << "\n";
        return;
      }
      searchCardFile({drive, *found});
    } catch (const ProgramEnd& end) {
      if (end.kind != EndKind::Fatal) throw;
      if (quiet && (end.message == "Disk not Ready" || end.message == "File not found")) return;
      err_ << "cardminder: find: " << failure(end, "drive " + std::string(1, drive)) << "\n";
    }
  }

  bool matched() const { return matched_; }

 private:
  void searchCardFile(const CardFileRef& file) {
    const auto same = [&file](const CardFileRef& done) { return done.drive == file.drive && sameFileName(done.name, file.name); };
    if (std::any_of(searched_.begin(), searched_.end(), same)) return;
    searched_.push_back(file);
    CardStore store;
    initialiseStore(store);
    const std::string path = cardFilePath(file.drive, file.name);
    try {
      // A card file read in part (LF line ends, more than 60 cards) is searched as far as
      // Load would take it, and said.
      const CardFileRead read = readCardFile(drives_, store, path);
      if (!read.shortfall.empty()) {
        err_ << "cardminder: find: " << path << ": " << read.cards << (read.cards == 1 ? " card" : " cards")
             << " read: " << read.shortfall << "\n";
      }
    } catch (const ProgramEnd& end) {
      if (end.kind != EndKind::Fatal) throw;
      err_ << "cardminder: find: " << failure(end, path) << "\n";
      return;
    }
    for (const ProspectCard& card : storedCards(store)) {
      if (matches(card)) print(file, card);
    }
  }

  bool matches(const ProspectCard& card) const {
    for (int f = 1; f <= FieldCount; ++f) {
      if (request_.field != 0 && request_.field != f) continue;
      if (smallLetters(card[static_cast<CardField>(f)]).find(text_) != std::string::npos) return true;
    }
    return false;
  }

  void print(const CardFileRef& file, const ProspectCard& card) {
    matched_ = true;
    const std::string where = std::string(1, file.drive) + ":" + cp437ToUtf8(file.name);
    const std::string name = cp437ToUtf8(card.name());
    const std::string business = cp437ToUtf8(card[CardField::BusPhone]);
    const std::string home = cp437ToUtf8(card[CardField::HomePhone]);
    if (request_.tab) {
      out_ << where << '\t' << name << '\t' << business << '\t' << home << '\n';
      return;
    }
    out_ << where << "  " << name;
    if (!business.empty()) out_ << "  Business phone " << business;
    if (!home.empty()) out_ << "  Home phone " << home;
    out_ << '\n';
  }

  const FindRequest& request_;
  std::string text_;  // in small letters
  Drives& drives_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<CardFileRef> searched_;
  bool matched_ = false;
};

}  // namespace

int runFind(const FindRequest& request, Drives& drives, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = cardText(request.text);
  if (!text) {
    err << "cardminder: find: " << request.text << " holds a character that no card can hold\n";
    return 2;
  }
  Search search(request, *text, drives, out, err);
  if (request.scopes.empty()) {
    for (const char drive : DriveLetters) search.searchDrive(drive, std::nullopt, true);
  }
  for (const std::string& scope : request.scopes) {
    const std::optional<DriveCardFile> named = driveCardFile(scope);
    if (!named) continue;  // the command line was checked before
    search.searchDrive(named->drive, named->name.empty() ? std::nullopt : std::optional<std::string>(named->name), false);
  }
  out.flush();
  if (!out) {
    err << "cardminder: find: standard output did not take the lines\n";
    return 2;
  }
  return search.matched() ? 0 : 1;
}

}  // namespace cardminder
