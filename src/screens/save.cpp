// The Save screen: the name question with its refusals, the overwrite question (for a
// listed name in any letter case, or a card file there), the question about a card file
// another program changed, and the card file with its catalog line written in one step.
#include "screens/save.h"

#include <optional>
#include <string>

#include "core/card_file.h"
#include "screens/drive_question.h"
#include "screens/screen_parts.h"
#include "core/file_name.h"
#include "core/screen.h"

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
  static const std::string onlyNameCharacters = std::string("Filename may only use letters, digits, ").append(FileNameSymbols);
  if (!isCardFileName(name)) return Refusal{18, onlyNameCharacters};
  return std::nullopt;
}

// The changed-on-disk question is longer than the overwrite question: it starts further
// left so that it and its answer keep to row 22.
constexpr int ChangedQuestionColumn = 10;

enum class Question { None, Overwrite, ChangedOnDisk, ReadShort };

// What a save under `name` must ask before it writes, for what the drive holds there.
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
bool saveUnder(Program& program, char drive, const std::string& name, bool& wideQuestionShown) {
  program.console.present();  // up while the catalog is read
  CardFileSight sight = lookAtCardFile(program.drives, drive, name);
  bool questionShown = false;
  for (;;) {
    if (const Question question = questionFor(program, drive, name, sight); question != Question::None) {
      if (questionShown) blankQuestionRow(program.console);
      questionShown = true;
      wideQuestionShown = wideQuestionShown || question != Question::Overwrite;
      if (!confirmed(program.console, question, sight.listed.value_or(name))) return false;
    }
    program.console.present();  // up while the files are written
    const CardFileWrite write = writeCardFileAs(program.drives, program.store, drive, name, sight, true);
    if (write.written) {
      program.knownCardFile.reset();
      if (write.sight.onDisk) program.knownCardFile = Program::KnownCardFile{drive, *write.sight.listed, *write.sight.onDisk};
      return true;
    }
    sight = write.sight;
  }
}

}  // namespace

void askSaveName(Program& program) {
  Console& console = program.console;
  for (;;) {
    console.moveTo(21, 24);
    const std::string name = console.readText("Name of File to Save");
    bool wideQuestionShown = false;
    if (const std::optional<Refusal> refusal = nameRefusal(name)) {
      console.printAt(22, refusal->column, {refusal->text}, Ending::Stay);
    } else if (saveUnder(program, program.app.dataDrive[0], name, wideQuestionShown)) {
      // A name listed in another letter case names the same card file, so it is asked
      // about like an exact match and saved under the listed spelling: the card file is
      // never replaced unasked, and the catalog gets no second name for one file.
      return;
    }
    waitForEnter(console, 23, 28, "Hit <ENTER> to Continue");
    blankMessageLines(console, wideQuestionShown);
  }
}

Step saveCardFile(Program& program) {
  if (askDataDrive(program, SaveHeading)) {
    askSaveName(program);
    program.cardsChanged = false;  // every card in memory is on the disk now
    program.console.clearScreen();
  }
  return Step::MainMenu;
}

}  // namespace cardminder
