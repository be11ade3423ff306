// The merge of a card file and a phone's vCards: the cards followed from the last agreed
// state to now, the field-by-field three-way merge, and the adds, deletes and limits.
#include "exchange/card_merge.h"

#include <algorithm>
#include <map>

#include "core/cp437.h"
#include "exchange/field_titles.h"
#include "exchange/vcard.h"

namespace cardminder {
namespace {

constexpr int Unmatched = -1;

std::string shown(const ProspectCard& card) { return cp437ToUtf8(card.name()); }

// How alike a card now is to one agreed on: 0 when it cannot be the same card.
int likeness(const ProspectCard& now, const ProspectCard& then) {
  if (now == then) return 1000;
  int equal = 0;
  int different = 0;
  for (std::size_t f = 0; f < now.fields.size(); ++f) {
    if (now.fields[f] != then.fields[f]) {
      ++different;
    } else if (!now.fields[f].empty()) {
      ++equal;
    }
  }
  const bool sameName = now.name() == then.name();
  if (!sameName && (equal == 0 || equal < different)) return 0;
  return 1 + equal * 10 + (sameName ? 5 : 0);
}

}  // namespace

// For each card now, the agreed card it is (Unmatched for a new one): the pairing that
// keeps both orders (a card file's cards never change places, a delete only closes its
// gap and an add goes to the end) and is most alike; then, between two cards so paired,
// as many left over on each side pair in order (a card renamed with little else).
std::vector<int> followedCards(const std::vector<ProspectCard>& now, const std::vector<AgreedCard>& then) {
  const std::size_t n = now.size();
  const std::size_t m = then.size();
  std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      const int like = likeness(now[i], then[j].card);
      best[i][j] = std::max({best[i + 1][j], best[i][j + 1], like > 0 ? like + best[i + 1][j + 1] : 0});
    }
  }
  std::vector<int> of(n, Unmatched);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    const int like = likeness(now[i], then[j].card);
    if (like > 0 && best[i][j] == like + best[i + 1][j + 1]) {
      of[i] = static_cast<int>(j);
      pairs.emplace_back(i++, j++);
    } else if (best[i][j] == best[i + 1][j]) {
      ++i;
    } else {
      ++j;
    }
  }
  std::size_t fromI = 0;
  std::size_t fromJ = 0;
  for (const auto& [i, j] : pairs) {
    if (i - fromI == j - fromJ) {
      for (std::size_t k = 0; k < i - fromI; ++k) of[fromI + k] = static_cast<int>(fromJ + k);
    }
    fromI = i + 1;
    fromJ = j + 1;
  }
  return of;
}

namespace {

// Each card not paired yet with the first vCard of `phone` that `fits` it; a vCard paired
// is taken out of `phone`.
template <typename Fits>
void pairEach(std::vector<const PhoneCard*>& pairedWith, std::vector<const PhoneCard*>& phone, const Fits& fits) {
  for (std::size_t i = 0; i < pairedWith.size(); ++i) {
    if (pairedWith[i] != nullptr) continue;
    for (const PhoneCard*& candidate : phone) {
      if (candidate != nullptr && fits(i, *candidate)) {
        pairedWith[i] = candidate;
        candidate = nullptr;
        break;
      }
    }
  }
}

// The first sync's pairing: by the UID an export gave the card, else by NAME; a vCard
// paired is taken out of `phone`.
std::vector<const PhoneCard*> pairedOnce(const std::vector<ProspectCard>& cards, std::vector<const PhoneCard*>& phone,
                                         std::string_view cardFile) {
  std::vector<const PhoneCard*> pairedWith(cards.size(), nullptr);
  std::map<std::string, int> ordinals;
  std::vector<std::string> uids;
  for (const ProspectCard& card : cards) uids.push_back(vdirUid(cardFile, card.name(), ++ordinals[card.name()]));
  pairEach(pairedWith, phone,
           [&](std::size_t i, const PhoneCard& each) { return !each.uid.empty() && each.uid == uids[i]; });
  pairEach(pairedWith, phone,
           [&](std::size_t i, const PhoneCard& each) { return each.card.name() == cards[i].name(); });
  return pairedWith;
}

class Merge {
 public:
  explicit Merge(const MergeInput& input) : input_(input) {}

  // The card both sides are to hold, field by field; `then` is none where there is no
  // agreed state (a first sync, or a card new on both sides).
  ProspectCard merged(const ProspectCard& here, const ProspectCard& there, const ProspectCard* then) {
    ProspectCard out;
    for (int f = 1; f <= FieldCount; ++f) {
      const CardField field = static_cast<CardField>(f);
      const std::string& c = here[field];
      const std::string& p = there[field];
      if (c == p || (then != nullptr && p == (*then)[field]) || (then == nullptr && p.empty())) {
        out[field] = c;
      } else if ((then != nullptr && c == (*then)[field]) || (then == nullptr && c.empty())) {
        out[field] = p;
      } else {
        const bool card = input_.prefer == Prefer::Card;
        out[field] = card ? c : p;
        ++result_.counts.conflicts;
        // merged() is called for the card about to be kept, the next in `cards`.
        result_.fieldConflicts.push_back({result_.cards.size(), field, c, p});
        result_.notes.push_back(shown(here) + ": " + std::string(fieldTitle(field)) + " changed on both sides; " +
                                (card ? "the card's text kept, the phone had \"" + cp437ToUtf8(p)
                                      : "the phone's text kept, the card had \"" + cp437ToUtf8(c)) +
                                "\"");
      }
    }
    return out;
  }

  // A card held on both sides, merged, into the card file and the state.
  void both(const ProspectCard& here, const PhoneCard& there, const ProspectCard* then) {
    const ProspectCard out = merged(here, there.card, then);
    if (out != here) ++result_.counts.changedHere;
    if (out != there.card || there.twoValues) {
      ++result_.counts.changedThere;
      result_.changes.push_back({PhoneChange::Kind::Rewrite, there.file, out});
    }
    keep(out, there.file);
  }

  void keep(const ProspectCard& card, const std::string& file) {
    result_.cards.push_back(card);
    result_.agreed.push_back({file, card});
  }

  void create(const ProspectCard& card) {
    result_.createdAgreed.push_back(result_.agreed.size());
    result_.changes.push_back({PhoneChange::Kind::Create, "", card});
    ++result_.counts.addedThere;
    keep(card, "");
  }

  // A phone's card into the card file, while it has room.
  bool takeIn(const PhoneCard& there) {
    if (result_.cards.size() >= static_cast<std::size_t>(MaxCardsLimit)) {
      result_.leftApart = true;
      result_.onlyThere.push_back(shown(there.card) + " (" + there.file + ")");
      return false;
    }
    ++result_.counts.addedHere;
    keep(there.card, there.file);
    return true;
  }

  MergeResult run() {
    const std::vector<AgreedCard> none;
    const std::vector<AgreedCard>& agreed = input_.agreed ? *input_.agreed : none;
    std::map<std::string, const PhoneCard*> phoneByFile;
    for (const PhoneCard& phone : input_.phone) phoneByFile[phone.file] = &phone;
    const std::vector<int> of = followedCards(input_.cards, agreed);
    std::vector<int> cardOf(agreed.size(), Unmatched);
    for (std::size_t i = 0; i < of.size(); ++i) {
      if (of[i] != Unmatched) cardOf[static_cast<std::size_t>(of[i])] = static_cast<int>(i);
    }
    std::map<std::string, bool> agreedFiles;
    for (const AgreedCard& a : agreed) agreedFiles[a.file] = true;

    std::vector<const PhoneCard*> newThere;
    for (const PhoneCard& phone : input_.phone) {
      if (phone.readable && !agreedFiles.contains(phone.file)) newThere.push_back(&phone);
    }
    const std::vector<const PhoneCard*> pairedWith = pairNew(of, newThere);
    mergeCardFileCards(agreed, of, pairedWith, phoneByFile);
    mergeGoneHere(agreed, cardOf, phoneByFile);
    takeInNewThere(newThere);
    return std::move(result_);
  }

  // New on both sides: a first sync's vCards matched by their UID, else by NAME; later,
  // a vCard alike in every field to a new card. A vCard paired is taken out of `newThere`.
  std::vector<const PhoneCard*> pairNew(const std::vector<int>& of, std::vector<const PhoneCard*>& newThere) const {
    if (!input_.agreed) return pairedOnce(input_.cards, newThere, input_.cardFile);  // nothing followed yet
    std::vector<const PhoneCard*> pairedWith(input_.cards.size(), nullptr);
    pairEach(pairedWith, newThere, [&](std::size_t i, const PhoneCard& phone) {
      return of[i] == Unmatched && phone.card == input_.cards[i];
    });
    return pairedWith;
  }

  // The card file's cards in their order.
  void mergeCardFileCards(const std::vector<AgreedCard>& agreed, const std::vector<int>& of,
                          const std::vector<const PhoneCard*>& pairedWith,
                          const std::map<std::string, const PhoneCard*>& phoneByFile) {
    for (std::size_t i = 0; i < input_.cards.size(); ++i) {
      const ProspectCard& here = input_.cards[i];
      if (pairedWith[i] != nullptr) {
        both(here, *pairedWith[i], nullptr);
        continue;
      }
      if (of[i] == Unmatched) {
        create(here);
        continue;
      }
      const AgreedCard& then = agreed[static_cast<std::size_t>(of[i])];
      const auto found = phoneByFile.find(then.file);
      if (found != phoneByFile.end() && !found->second->readable) {
        // The vCard cannot be read now: both sides stay as they are until it can.
        result_.cards.push_back(here);
        result_.agreed.push_back(then);
        continue;
      }
      if (found != phoneByFile.end()) {
        both(here, *found->second, &then.card);
      } else if (here == then.card) {
        ++result_.counts.deletedHere;
      } else {
        result_.notes.push_back(shown(here) +
                                ": deleted on the phone and changed here; kept, and written to the phone again");
        create(here);
      }
    }
  }

  // Agreed cards no longer in the card file.
  void mergeGoneHere(const std::vector<AgreedCard>& agreed, const std::vector<int>& cardOf,
                     const std::map<std::string, const PhoneCard*>& phoneByFile) {
    for (std::size_t j = 0; j < agreed.size(); ++j) {
      if (cardOf[j] != Unmatched) continue;
      const auto found = phoneByFile.find(agreed[j].file);
      if (found == phoneByFile.end()) continue;  // gone from both sides
      const PhoneCard& there = *found->second;
      if (!there.readable) {
        result_.agreed.push_back(agreed[j]);
      } else if (there.card == agreed[j].card) {
        ++result_.counts.deletedThere;
        result_.changes.push_back({PhoneChange::Kind::Remove, there.file, {}});
      } else {
        result_.notes.push_back(shown(there.card) + ": deleted here and changed on the phone; kept");
        takeIn(there);
      }
    }
  }

  // Cards new on the phone, by NAME, then by file.
  void takeInNewThere(const std::vector<const PhoneCard*>& newThere) {
    std::vector<const PhoneCard*> added;
    for (const PhoneCard* phone : newThere) {
      if (phone != nullptr) added.push_back(phone);
    }
    std::stable_sort(added.begin(), added.end(), [](const PhoneCard* a, const PhoneCard* b) {
      return std::pair(smallLetters(a->card.name()), a->file) < std::pair(smallLetters(b->card.name()), b->file);
    });
    for (const PhoneCard* phone : added) takeIn(*phone);
  }

 private:
  const MergeInput& input_;
  MergeResult result_;
};

}  // namespace

MergeResult mergeCards(const MergeInput& input) { return Merge(input).run(); }

std::vector<const PhoneCard*> firstSyncPairs(const std::vector<ProspectCard>& cards,
                                             const std::vector<const PhoneCard*>& phone, std::string_view cardFile) {
  std::vector<const PhoneCard*> candidates = phone;
  return pairedOnce(cards, candidates, cardFile);
}

}  // namespace cardminder
