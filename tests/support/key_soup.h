// A seeded generator of key files for soak runs: menu choices, answers, card texts, drive
// letters and file names, waits, editing keys and now and then a Break, in the key-file
// notation. The same seed always gives the same keys.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace cardminder::testing {

inline std::string keySoup(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  static const char* const Words[] = {"SMITH", "Brown",  "zzz", "ZZZ", "12 Elm St", "a,b",   "\"q\"",   " ",     "",
                                      "WORK",  "CARDS1", "x",   "Y",   "y",         "N",     "QUIT",    "Quit",  "yes",
                                      "0",     "1",      "2",   "3",   "7",         "16",    "-1",      "40000", "1.5",
                                      "&H10",  "b",      "a",   "c",   "e",         "12:30", "1-2-1990"};
  static const char* const Keys[] = {"{Enter}",    "{Esc}",    "{Backspace}", "{Del}",      "{Ins}",      "{Home}",
                                     "{End}",      "{Left}",   "{Right}",     "{Up}",       "{Down}",     "{Tab}",
                                     "{Ctrl-End}", "{Ctrl-Z}", "{Char 0}",    "{Char 255}", "{Char 200}", "{PgDn}"};
  std::string keys;
  for (int i = 0; i < length; ++i) {
    const int kind = pick(100);
    if (kind < 30) {
      keys += "{F";
      keys += std::to_string(1 + pick(10));
      keys += "}";
    } else if (kind < 60) {
      keys += Words[pick(static_cast<int>(std::size(Words)))];
      keys += "{Enter}";
    } else if (kind < 80) {
      keys += Keys[pick(static_cast<int>(std::size(Keys)))];
    } else if (kind < 90) {
      const int letters = pick(40);
      for (int c = 0; c < letters; ++c) keys += static_cast<char>('A' + pick(26));
    } else if (kind < 97) {
      keys += "{Wait ";
      keys += std::to_string(1 + pick(3));
      keys += "}";
    } else if (kind < 99) {
      keys += ' ';
      keys += std::to_string(pick(10));
      keys += "{Enter}";
    } else {
      keys += "{Ctrl-Break}";
    }
  }
  return keys;
}

}  // namespace cardminder::testing
