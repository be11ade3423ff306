// Keys of a scripted run for the main menu's operations: a card added through F1, a card
// file loaded through F6 or saved through F7, the end through F5.
#pragma once

#include <string>

#include "core/card_store.h"

namespace cardminder::testing {

// The title screen's Enter and a no to its question: the main menu.
inline const std::string StartKeys = "{Enter}n";

// One card through F1 holding only a NAME, then the empty NAME that leaves the Add screen.
inline std::string addCardKeys(const std::string& name) {
  std::string keys = "{F1}" + name + "{Enter}";
  for (int field = 2; field <= FieldCount; ++field) keys += "{Enter}";
  return keys + "{Enter}";
}

// Load of card file `name` from `drive`; `overChangedCards`: the cards in memory changed
// since the last Load or Save, and the question before they are dropped is answered yes.
inline std::string loadKeys(char drive, const std::string& name, bool overChangedCards = false) {
  return "{F6}" + std::string(overChangedCards ? "y{Enter}" : "") + std::string(1, drive) + "{Enter}" + name +
         "{Enter}";
}

// Save as `name` on `drive`; `answers` go to the questions it may ask.
inline std::string saveKeys(char drive, const std::string& name, const std::string& answers = "") {
  return "{F7}" + std::string(1, drive) + "{Enter}" + name + "{Enter}" + answers;
}

// The end through F5 while the store holds cards: the confirmation, the QUIT it demands, and
// a key for the closing screen.
inline const std::string QuitKeys = "{F5}y{Enter}QUIT{Enter}{F3}";

}  // namespace cardminder::testing
