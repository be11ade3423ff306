// The program-wide card store, its settings and the sixteen fields of a prospect card.
// Every screen reads and writes these directly; nothing else holds cards.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_length.h"

namespace cardminder {

// Fields of a card, numbered as the agent types them (1 to 16).
enum class CardField : int {
  Name = 1,
  Address,
  City,
  State,
  Zip,
  BusPhone,
  HomePhone,
  PriceRange,
  Income,
  CashDown,
  Bedrooms,
  Style,
  Garage,
  Land,
  AreaDesired,
  Comments,
};

inline constexpr int FieldCount = 16;
inline constexpr int SlotCount = 61;  // slots 0 to 60
inline constexpr int LastSlot = SlotCount - 1;
inline constexpr int MaxCardsLimit = 60;  // the value start-up gives MaxCards
inline constexpr std::string_view EndMarker = "ZZZ";

// The screen and print labels, field 1 first; each is 17 characters.
inline constexpr std::array<std::string_view, FieldCount> FieldLabels = {
    "1.  NAME        :", "2.  ADDRESS     :", "3.  CITY        :", "4.  STATE       :",
    "5.  ZIP         :", "6.  BUS. PHONE  :", "7.  HOME PHONE  :", "8.  PRICE RANGE :",
    "9.  INCOME      :", "10. CASH DOWN   :", "11. # BEDROOMS  :", "12. STYLE       :",
    "13. GARAGE      :", "14. LAND        :", "15. AREA DESIRED:", "16. COMMENTS    :",
};

constexpr std::string_view fieldLabel(CardField f) { return FieldLabels[static_cast<int>(f) - 1]; }

struct ProspectCard {
  std::array<std::string, FieldCount> fields;

  std::string& operator[](CardField f) { return fields[static_cast<int>(f) - 1]; }
  const std::string& operator[](CardField f) const { return fields[static_cast<int>(f) - 1]; }
  std::string& name() { return (*this)[CardField::Name]; }
  const std::string& name() const { return (*this)[CardField::Name]; }
  bool isEndMarker() const { return name() == EndMarker; }

  bool operator==(const ProspectCard&) const = default;
};

struct CardSlot {
  ProspectCard card;
  std::string searchKey;
};

// The in-memory card file: cards in slots 0 to recordCount-1, the end marker in the NAME
// of slot recordCount. Only endAt and assign move the end, so the count and the marker
// always agree. Slot numbers are kept within 0 to 60 by the callers.
class CardStore {
 public:
  CardSlot& slot(int i) { return slots_.at(static_cast<std::size_t>(i)); }
  const CardSlot& slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
  ProspectCard& card(int i) { return slot(i).card; }
  const ProspectCard& card(int i) const { return slot(i).card; }
  int recordCount() const { return recordCount_; }
  // The cards, in slot order up to the end marker: what a card file of the store lists.
  std::vector<ProspectCard> cards() const;

  // The card file ends after `count` cards: the end marker goes into the NAME of slot
  // `count` (its other fields stay as they are) and recordCount becomes `count`.
  void endAt(int count);
  // `cards` (at most MaxCards of them) in slots 0 upward and the end after them; the slots
  // behind the end marker keep what they hold.
  void assign(std::vector<ProspectCard> cards);

  // Bytes held by all texts of the store (what the text pool has given out).
  std::size_t textBytes() const;

  int maxCards = 0;  // MaxCards, set once at start-up

 private:
  std::array<CardSlot, SlotCount> slots_;
  int recordCount_ = 0;
};

struct AppState {
  // DataDrive: the capital letter the last drive answer named; none before the first answer
  // and after one that named no drive.
  std::optional<char> dataDrive;
  std::string workFileName;  // WorkFileName
  int letteringColor = 0;
  int backgroundColor = 0;
  int monochrome = 0;
};

// The empty store as start-up leaves it: MaxCards set and the end marker in slot 0.
void initialiseStore(CardStore& store);

}  // namespace cardminder

namespace cardminder {

// The pool that holds all texts: room for every field and search key of every slot at the
// longest length, plus the settings, so a full store never runs out of string space.
inline constexpr long TextPoolBytes =
    static_cast<long>(SlotCount) * (FieldCount + 1) * static_cast<long>(MaxTextLength) + 4 * 256;

// Bytes still free in the text pool; falls as texts are stored.
long freeBytes(const CardStore& store, const AppState& app);

}  // namespace cardminder
