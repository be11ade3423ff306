// The card of one imported CSV row: which column's text goes to which field, then every
// field's text folded to code page 437.
#include "exchange/csv_row.h"

#include <algorithm>
#include <array>

#include "core/text_length.h"
#include "exchange/fold_text.h"

namespace cardminder {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void joinWith(std::string& out, std::string_view part, std::string_view between) {
  if (part.empty()) return;
  if (!out.empty()) out += between;
  out += part;
}

// The text of the label column (PhoneLabel or AddressLabel) of `group` in the row.
std::string_view labelOf(const std::vector<std::optional<CsvColumn>>& columns, const CsvRecord& row, ColumnRole role,
                         int group) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c < row.fields.size() && columns[c] && columns[c]->role == role && columns[c]->group == group)
      return row.fields[c].text;
  }
  return {};
}

struct Phone {
  PhoneKind kind;
  std::string number;
};

// Google writes several numbers of one label in one field, parted by " ::: ".
void addNumbers(std::vector<Phone>& phones, PhoneKind kind, std::string_view text) {
  constexpr std::string_view Between = ":::";
  for (;;) {
    const std::size_t end = text.find(Between);
    const std::string_view number = trimmed(text.substr(0, end));
    if (!number.empty()) phones.push_back({kind, std::string(number)});
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + Between.size());
  }
}

// The phones go to the two phone fields: a labelled one to its own, then the rest, in the
// row's order, to whichever is still empty; the numbers that find none are given back.
std::vector<std::string> placePhones(const std::vector<Phone>& phones, std::string& home, std::string& work) {
  std::vector<const Phone*> rest;
  for (const Phone& phone : phones) {
    std::string* own = phone.kind == PhoneKind::Home ? &home : phone.kind == PhoneKind::Work ? &work : nullptr;
    if (own != nullptr && own->empty()) {
      *own = phone.number;
    } else {
      rest.push_back(&phone);
    }
  }
  std::vector<std::string> leftOut;
  for (const Phone* phone : rest) {
    std::string* free = home.empty() ? &home : work.empty() ? &work : nullptr;
    if (free != nullptr) {
      *free = phone->number;
    } else {
      leftOut.push_back(phone->number);
    }
  }
  return leftOut;
}

struct Address {
  PhoneKind kind = PhoneKind::Unlabelled;
  std::array<std::string, 4> parts;  // street, city, region, postal code
  std::string streetLine2;           // joined to the street
  bool any() const {
    return !streetLine2.empty() ||
           std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); });
  }
};

// The first address of the row with any part in it: home, then business, then any other.
std::optional<Address> chosenAddress(const std::vector<std::optional<CsvColumn>>& columns, const CsvRecord& row) {
  std::vector<std::pair<int, Address>> groups;  // in the order of their first column
  for (std::size_t c = 0; c < columns.size() && c < row.fields.size(); ++c) {
    if (!columns[c]) continue;
    const CsvColumn& column = *columns[c];
    const bool line2 = column.role == ColumnRole::StreetLine2;
    if (!line2 && (column.role < ColumnRole::Street || column.role > ColumnRole::PostalCode)) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == column.group; });
    if (group == groups.end()) {
      Address address;
      address.kind =
          column.group > 0 ? labelKind(labelOf(columns, row, ColumnRole::AddressLabel, column.group)) : column.kind;
      group = groups.insert(groups.end(), {column.group, address});
    }
    std::string& part =
        line2
            ? group->second.streetLine2
            : group->second.parts[static_cast<std::size_t>(column.role) - static_cast<std::size_t>(ColumnRole::Street)];
    part = lineBreaksAsSlashes(row.fields[c].text);
  }
  for (const PhoneKind kind : {PhoneKind::Home, PhoneKind::Work, PhoneKind::Unlabelled}) {
    for (auto& [number, address] : groups) {
      if (address.kind != kind || !address.any()) continue;
      joinWith(address.parts[0], trimmed(address.streetLine2), ", ");
      return address;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view startThatFillsAField(std::string_view text) {
  std::size_t shown = 0;  // characters that no line break or blank beside one can drop
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) == 0x80) continue;  // within a UTF-8 character (a byte of a code page counts less: safe)
    if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') continue;
    if (shown++ < MaxTextLength) continue;
    // The character after the last needed one starts here; keep the whole of this one.
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return text.substr(0, end);
  }
  return text;
}

std::string lineBreaksAsSlashes(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    joinWith(out, trimmed(text.substr(0, end)), " / ");
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end + 1);
  }
}

RowCard cardOfRow(const std::vector<std::optional<CsvColumn>>& columns, const CsvRecord& row) {
  std::array<std::string, FieldCount> texts;  // UTF-8, as the row gives them
  const auto text = [&texts](CardField f) -> std::string& { return texts[static_cast<std::size_t>(f) - 1]; };
  std::array<std::string, 3> nameParts;  // first, middle, last
  std::vector<Phone> phones;
  for (std::size_t c = 0; c < columns.size() && c < row.fields.size(); ++c) {
    if (!columns[c]) continue;
    const CsvColumn& column = *columns[c];
    const std::string& value = row.fields[c].text;
    switch (column.role) {
      case ColumnRole::Field: text(column.field) = lineBreaksAsSlashes(value); break;
      case ColumnRole::FirstName: nameParts[0] = trimmed(value); break;
      case ColumnRole::MiddleName: nameParts[1] = trimmed(value); break;
      case ColumnRole::LastName: nameParts[2] = trimmed(value); break;
      case ColumnRole::Phone: {
        const PhoneKind kind =
            column.group > 0 ? labelKind(labelOf(columns, row, ColumnRole::PhoneLabel, column.group)) : column.kind;
        addNumbers(phones, kind, lineBreaksAsSlashes(value));
        break;
      }
      default: break;  // the labels and the other addresses are read below
    }
  }
  RowCard result;
  if (text(CardField::Name).empty()) {
    for (const std::string& part : nameParts) joinWith(text(CardField::Name), lineBreaksAsSlashes(part), " ");
  }
  result.phonesLeftOut = placePhones(phones, text(CardField::HomePhone), text(CardField::BusPhone));
  constexpr std::array<CardField, 4> AddressFields = {CardField::Address, CardField::City, CardField::State,
                                                      CardField::Zip};
  if (std::all_of(AddressFields.begin(), AddressFields.end(), [&](CardField f) { return text(f).empty(); })) {
    if (const std::optional<Address> address = chosenAddress(columns, row)) {
      for (std::size_t p = 0; p < AddressFields.size(); ++p) text(AddressFields[p]) = address->parts[p];
    }
  }
  for (int f = 1; f <= FieldCount; ++f) {
    const auto field = static_cast<CardField>(f);
    FoldedText folded = foldToCardText(text(field), MaxTextLength);
    if (folded.folded) result.folded.push_back(field);
    if (folded.cut) result.cut.push_back(field);
    result.card[field] = std::move(folded.text);
  }
  return result;
}

}  // namespace cardminder
