// The Save screen: the name question with its refusals, the overwrite question (for a
// listed name in any letter case, or a card file there), the merge with a card file
// another program changed, and the card file with its catalog line written in one step.
#include "screens/save.h"

#include <optional>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "core/file_name.h"
#include "core/screen.h"
#include "screens/drive_question.h"
#include "screens/screen_parts.h"

namespace cardminder {
namespace {

struct Refusal {
  int column;
  std::string_view text;
};

// Why a typed name cannot be saved under, if it cannot.
std::optional<Refusal> nameRefusal(std::string_view name) {
  if (name.size() > MaxBaseNameLength) return Refusal{20, "Filename must be no longer than 8 letters"};
  if (name.empty()) return Refusal{18, "Filename must be at least 1 letter long"};
  // A name the drives cannot take would stand in the catalog without a card file.
  static const std::string onlyNameCharacters =
      std::string("Filename may only use letters, digits, ").append(FileNameSymbols);
  if (!isCardFileName(name)) return Refusal{18, onlyNameCharacters};
  return std::nullopt;
}

// The changed-on-disk question is longer than the overwrite question: it starts further
// left so that it and its answer keep to row 22.
constexpr int ChangedQuestionColumn = 10;

enum class Question { None, Overwrite, ChangedOnDisk, ReadShort };

// What a save under `name` must ask before it writes, for what the drive holds there. A
// card file changed on disk is merged with rather than asked about where both it and the
// file as loaded can be read whole.
Question questionFor(const Program& program, char drive, std::string_view name, const CardFileSight& sight) {
  if (!sight.taken()) return Question::None;
  const std::optional<Program::KnownCardFile>& known = program.knownCardFile;
  const bool same = sight.onDisk && known && known->drive == drive &&
                    sameFileName(known->name, sight.listed.value_or(std::string(name)));
  if (same && known->stamp != *sight.onDisk) return Question::ChangedOnDisk;
  // The cards Load left out of a file it read short are still in it: a Save replaces
  // them only when the user says so.
  if (same && !known->readWhole) return Question::ReadShort;
  return Question::Overwrite;
}

bool confirmed(Console& console, Question question, const std::string& shownName) {
  if (question == Question::ChangedOnDisk) {
    console.printAt(22, ChangedQuestionColumn, {shownName + " changed on disk since it was loaded. Replace it (Y/N)"},
                    Ending::Stay);
  } else if (question == Question::ReadShort) {
    console.printAt(22, ChangedQuestionColumn, {shownName + " was not read whole at Load. Replace it (Y/N)"},
                    Ending::Stay);
  } else {
    console.printAt(22, 25, {"Overwrite existing file (Y/N) "}, Ending::Stay);
  }
  const std::string answer = console.readText("");
  return isYes(answer);
}

void blankQuestionRow(Console& console) {
  console.blankAt(22, ChangedQuestionColumn, ScreenColumns - ChangedQuestionColumn, Ending::LineEnd);
}

// The card file as it now stands on the disk, when its bytes read as whole cards, with the
// stamp of the bytes read: what the merge is made with, and what the write must still find.
struct DiskCards {
  std::vector<ProspectCard> cards;
  FileStamp stamp;
};

std::optional<DiskCards> readWhole(Drives& drives, char drive, const std::string& base) {
  const std::optional<StampedFile> read =
      drives.read(DriveFile{drive, base + std::string(CardFileExtension)}, DriveRead::Looking);
  if (!read || holdsNoCard(read->contents)) return std::nullopt;
  struct Cut {};
  CardStore disk;
  initialiseStore(disk);
  try {
    if (!readCardFileBytes(disk, read->contents, [] { throw Cut{}; }).shortfall.empty()) return std::nullopt;
  } catch (const Cut&) {
    return std::nullopt;
  }
  return DiskCards{disk.cards(), read->stamp};
}

// A text on the conflict screen from column 1 of `row`, over as many rows as it needs (a
// field's 255 characters take four).
void showText(Console& console, int row, std::string_view title, const std::string& text) {
  console.printAt(row, 1, {std::string(title) + (text.empty() ? " (no text):" : ":")}, Ending::LineEnd);
  if (!text.empty()) console.printAt(row + 1, 1, {text}, Ending::Stay);
}

// The label of a field without its colon and the blanks before it: "3.  CITY".
std::string fieldShown(CardField field) {
  std::string label(fieldLabel(field));
  label.pop_back();
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

// Asks, one screen each, which text a field changed on both sides keeps. The text in
// memory is kept unless the answer is D.
void askConflicts(Console& console, const std::string& shownName, DiskMerge& merge) {
  for (const FieldConflict& conflict : merge.conflicts) {
    ProspectCard& card = merge.cards[conflict.card];
    console.clearScreen();
    console.printAt(2, 1, {shownName + " changed on disk since it was loaded, and this field here too:"},
                    Ending::LineEnd);
    console.printAt(4, 1, {"Card : " + card.name().substr(0, ScreenColumns - 8)}, Ending::LineEnd);
    console.printAt(5, 1, {"Field: " + fieldShown(conflict.field)}, Ending::LineEnd);
    showText(console, 7, "Here", conflict.here);
    showText(console, 13, "On disk", conflict.there);
    console.printAt(19, 1, {"Just hitting <ENTER> keeps the text from here"}, Ending::LineEnd);
    console.printAt(20, 1, {"Keep which text (H = here, D = on disk) "}, Ending::Stay);
    const std::string answer = console.readText("");
    card[conflict.field] = answer == "D" || answer == "d" ? conflict.there : conflict.here;
  }
}

std::string counted(int count, std::string_view what) { return std::to_string(count) + " " + std::string(what); }

// The one line that says what the merge took from the disk.
std::string mergeSummary(const std::string& shownName, const DiskMerge& merge) {
  std::vector<std::string> parts;
  if (merge.changedFromDisk > 0)
    parts.push_back(counted(merge.changedFromDisk, merge.changedFromDisk == 1 ? "card changed" : "cards changed"));
  if (merge.addedFromDisk > 0) parts.push_back(counted(merge.addedFromDisk, "added"));
  if (merge.deletedFromDisk > 0) parts.push_back(counted(merge.deletedFromDisk, "deleted"));
  const int asked = static_cast<int>(merge.conflicts.size());
  if (asked > 0) parts.push_back(counted(asked, asked == 1 ? "field asked" : "fields asked"));
  std::string line = shownName + " on disk merged in: ";
  if (parts.empty()) line += "no change from it";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : ", ") + parts[i];
  if (merge.full) line += "; full: more only in " + shownName + ".BAK";
  return line;
}

// The merge of the store with the disk's cards, its conflicts answered: the store to save.
CardStore mergedStore(Program& program, MergeWithDisk merge, const DiskCards& disk, const std::string& shownName,
                      DiskMerge& merged) {
  merged = merge(program.knownCardFile->cards, program.store.cards(), disk.cards);
  askConflicts(program.console, shownName, merged);
  CardStore store = program.store;
  store.assign(merged.cards);
  return store;
}

void showMergeSummary(Console& console, const std::string& line, bool screenCleared) {
  if (!screenCleared) blankQuestionRow(console);
  const int column =
      static_cast<int>(line.size()) <= ScreenColumns - ChangedQuestionColumn + 1 ? ChangedQuestionColumn : 1;
  console.printAt(22, column, {line}, Ending::Stay);
  waitForEnter(console, 23, 28, "Hit <ENTER> to Continue");
}

void blankMessageLines(Console& console, bool wideQuestionShown) {
  if (wideQuestionShown) blankQuestionRow(console);
  console.blankAt(22, 18, 57, Ending::LineEnd);
  console.blankAt(21, 43, 35, Ending::LineEnd);
  console.blankAt(23, 28, 30, Ending::LineEnd);
}

// Saves the store under `name`, first asking where the drive holds that name already;
// false when the answer declined. The answer holds only for what the drive held when it was
// asked: when another program saved there meanwhile, the question is asked again about what
// it left.
bool saveUnder(Program& program, MergeWithDisk merge, char drive, const std::string& name, bool& wideQuestionShown) {
  program.console.present();  // up while the catalog is read
  CardFileSight sight = lookAtCardFile(program.drives, drive, name);
  bool questionShown = false;
  for (;;) {
    const Question question = questionFor(program, drive, name, sight);
    const std::string shownName = sight.listed.value_or(name);
    std::optional<DiskCards> disk;
    if (question == Question::ChangedOnDisk && program.knownCardFile->readWhole) {
      disk = readWhole(program.drives, drive, shownName);
    }
    std::optional<CardStore> merged;
    DiskMerge merging;
    if (disk) {
      // Merged with what it read: the write goes ahead only while the disk still holds it.
      sight.onDisk = disk->stamp;
      merged = mergedStore(program, merge, *disk, shownName, merging);
    } else if (question != Question::None) {
      if (questionShown) blankQuestionRow(program.console);
      questionShown = true;
      wideQuestionShown = wideQuestionShown || question != Question::Overwrite;
      if (!confirmed(program.console, question, shownName)) return false;
    }
    program.console.present();  // up while the files are written
    const CardStore& saved = merged ? *merged : program.store;
    const CardFileWrite write = writeCardFileAs(program.drives, saved, drive, name, sight, true);
    if (write.written) {
      if (merged) program.store = std::move(*merged);  // memory holds what the disk now holds
      program.knownCardFile.reset();
      if (write.sight.onDisk) {
        program.knownCardFile =
            Program::KnownCardFile{drive, *write.sight.listed, *write.sight.onDisk, true, program.store.cards()};
      }
      if (disk) showMergeSummary(program.console, mergeSummary(shownName, merging), !merging.conflicts.empty());
      return true;
    }
    sight = write.sight;
  }
}

}  // namespace

void askSaveName(Program& program, MergeWithDisk merge) {
  Console& console = program.console;
  for (;;) {
    console.moveTo(21, 24);
    const std::string name = console.readText("Name of File to Save");
    bool wideQuestionShown = false;
    if (const std::optional<Refusal> refusal = nameRefusal(name)) {
      console.printAt(22, refusal->column, {refusal->text}, Ending::Stay);
    } else if (saveUnder(program, merge, *program.app.dataDrive, name, wideQuestionShown)) {
      // A name listed in another letter case names the same card file, so it is asked
      // about like an exact match and saved under the listed spelling: the card file is
      // never replaced unasked, and the catalog gets no second name for one file.
      return;
    }
    waitForEnter(console, 23, 28, "Hit <ENTER> to Continue");
    blankMessageLines(console, wideQuestionShown);
  }
}

Step saveCardFile(Program& program, MergeWithDisk merge) {
  if (askDataDrive(program, SaveHeading)) {
    askSaveName(program, merge);
    program.cardsChanged = false;  // every card in memory is on the disk now
    program.console.clearScreen();
  }
  return Step::MainMenu;
}

}  // namespace cardminder
