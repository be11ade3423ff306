// The utilities screen: its frames and clock box, the wait for a choice, the colour table
// with its refusals, and the time and date entries.
#include "screens/utilities.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "screens/screen_parts.h"

namespace cardminder {
namespace {

// Where the hint under the menu stands; the choice is blanked from there once typed.
constexpr Position HintAt{18, 20};

// How long a refusal stays on the screen before the screen is drawn afresh.
constexpr std::chrono::milliseconds RefusalPause{1000};

void drawUtilitiesScreen(Console& console) {
  console.clearScreen();
  console.drawFrame(2, 34, 4, 48);
  console.printAt(3, 37, {"UTILITIES"}, Ending::Stay);
  console.drawFrame(6, 1, 12, 26);
  static constexpr std::array<std::string_view, 5> Choices = {
      "F1 - Set Backround Color", "F2 - Set Lettering Color", "F3 - Set Time", "F4 - Set Date",
      "F5 - Return to Main Menu",
  };
  for (std::size_t i = 0; i < Choices.size(); ++i)
    console.printAt(7 + static_cast<int>(i), 2, {Choices[i]}, Ending::Stay);
  console.drawFrame(6, 65, 10, 76);
  drawDivider(console, 8, 65, 76);
}

// The date and time box, with the cursor back where the choice is typed.
void showClock(Console& console) {
  console.printAt(7, 66, {console.dateText()}, Ending::Stay);
  console.printAt(9, 67, {console.timeText()}, Ending::Stay);
  console.moveTo(18, 63);
}

// The hint, the wait with the clock running, and the answer as typed. The key that ends
// the wait is not part of the answer: a function key's blank ends it and its digit and
// Enter make the answer, while a digit typed by hand is lost.
float waitForChoice(Console& console) {
  console.printAt(HintAt, {"Use keys F1 through F5 to choose a function"}, Ending::Stay);
  idleUntilKey(console, [&console] { showClock(console); });
  const float choice = console.readNumber("");
  console.blankAt(HintAt, ScreenColumns - HintAt.column, Ending::LineEnd);  // the hint and an answer of any length
  return choice;
}

// A refusal that changes nothing: the message on the next line, a short rest to read it,
// then the screen is drawn afresh.
void refuse(Console& console, std::string_view message) {
  console.printItems({message}, Ending::LineEnd);
  console.pause(RefusalPause);
}

void equalColoursRefusal(Console& console) {
  console.printItems({}, Ending::LineEnd);
  console.printItems({"BACKROUND COLOR AND LETTERING COLOR MUST BE DIFFERENT"}, Ending::LineEnd);
  console.printItems({"HIT <---' TO CONTINUE "}, Ending::Stay);
  console.readNumber("");
}

void drawColourTable(Console& console) {
  console.drawFrame(13, 13, 23, 67);
  console.printAt(14, 14, {"LETTERING OR BACKROUND           LETTERING ONLY"}, Ending::LineEnd);
  static constexpr std::array<std::string_view, 8> Colours = {
      "0 - Black                 8 - Gray",        "1 - Blue                  9 - Light Blue",
      "2 - Green                10 - Light Green", "3 - Cyan                 11 - Light Cyan",
      "4 - Red                  12 - Light Red",   "5 - Magenta              13 - Light Magenta",
      "6 - Brown                14 - Yellow",      "7 - White                15 - High-Intensity White",
  };
  for (std::size_t i = 0; i < Colours.size(); ++i)
    console.printAt(15 + static_cast<int>(i), 15, {Colours[i]}, Ending::LineEnd);
  console.printItems({}, Ending::LineEnd);  // the colour prompt comes on row 24
}

void chooseBackground(Program& program) {
  Console& console = program.console;
  const float answer = console.readNumber("Choose a Backround Color");
  if (answer > 7 || answer < 0) return refuse(console, "Choice must be between 0 and 7");
  const int colour = roundToWhole(answer);
  if (colour == program.app.letteringColor) return equalColoursRefusal(console);
  program.app.backgroundColor = colour;
  console.setColors(program.app.letteringColor, program.app.backgroundColor);
}

void chooseLettering(Program& program) {
  Console& console = program.console;
  const float answer = console.readNumber("Choose a Lettering Color");
  // The display takes lettering 0 to 31 (16 and up blink); any other answer, one too
  // large to round included, is refused rather than ending the program.
  if (!(answer > -0.5F && answer < 31.5F)) return refuse(console, "Choice must be between 0 and 31");
  const int colour = roundToWhole(answer);
  if (colour == program.app.backgroundColor) return equalColoursRefusal(console);
  program.app.letteringColor = colour;
  console.setColors(program.app.letteringColor, program.app.backgroundColor);
}

enum class ColourChoice { Background, Lettering };

void chooseColour(Program& program, ColourChoice choice) {
  Console& console = program.console;
  if (program.app.monochrome == 1) {
    console.printAt(18, 20, {"You said you aren't using a Color Monitor"}, Ending::LineEnd);
    waitForEnter(console, 20, 28, "Hit ENTER to Continue ");
    return;
  }
  drawColourTable(console);
  if (choice == ColourChoice::Background) {
    chooseBackground(program);
  } else {
    chooseLettering(program);
  }
}

// The time or the date of the program's clock (the host's clock is never touched).
struct ClockEntry {
  float choice;
  std::string_view prompt;
  bool (Console::*set)(std::string_view);
  std::string_view refusal;
};

constexpr std::array<ClockEntry, 2> ClockEntries = {{
    {3, "Enter the time using the format HH:MM:SS", &Console::setTimeText,
     "Time must be HH:MM:SS, from 00:00:00 to 23:59:59"},
    {4, "Enter today's date using the format MM-DD-YYYY", &Console::setDateText,
     "Date must be MM-DD-YYYY, a real day from 1980 to 2099"},
}};

void setClock(Program& program, float choice) {
  Console& console = program.console;
  console.drawFrame(18, 9, 20, 74);
  for (const ClockEntry& entry : ClockEntries) {
    if (choice != entry.choice) continue;
    console.printAt(19, 13, {entry.prompt}, Ending::Stay);
    const std::string answer = console.readText("");
    if (answer.empty() || (console.*entry.set)(answer)) return;
    // Below the entry's box, so the box stays whole while the refusal is read.
    console.printItems({}, Ending::LineEnd);
    refuse(console, entry.refusal);
  }
}

}  // namespace

Step utilitiesMenu(Program& program) {
  Console& console = program.console;
  for (;;) {
    drawUtilitiesScreen(console);
    showClock(console);
    // Tested as typed, not rounded: only exactly 1 to 5 choose by themselves.
    float choice = waitForChoice(console);
    while (choice <= 0 || choice > 5) choice = waitForChoice(console);
    if (choice == 5) return Step::MainMenu;
    if (choice <= 2) {
      chooseColour(program, choice == 1 ? ColourChoice::Background : ColourChoice::Lettering);
    } else {
      setClock(program, choice);
    }
  }
}

}  // namespace cardminder
