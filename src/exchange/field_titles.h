// The names of the sixteen fields as other programs show them: the column heads of an
// exported spreadsheet and the labels of an exported address-book card.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/card_store.h"

namespace cardminder {

inline constexpr std::array<std::string_view, FieldCount> FieldTitles = {
    "Name",   "Address",   "City",     "State", "ZIP",    "Business phone", "Home phone",   "Price range",
    "Income", "Cash down", "Bedrooms", "Style", "Garage", "Land",           "Area desired", "Comments",
};

constexpr std::string_view fieldTitle(CardField f) { return FieldTitles[static_cast<int>(f) - 1]; }

// "Name, Address, ...": the titles as a list, for the words that name the columns.
inline std::string fieldTitleList() {
  std::string list;
  for (const std::string_view title : FieldTitles) list += (list.empty() ? "" : ", ") + std::string(title);
  return list;
}

}  // namespace cardminder
