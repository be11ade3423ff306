// What an abnormal end keeps of the running program's cards.
#include "screens/program.h"

namespace cardminder {

CardStore cardsToKeep(const Program& program) {
  CardStore kept = program.store;
  if (!program.cardInEntry) return kept;
  // Add moves recordCount and the end marker only when entry ends; until then the cards it
  // has taken stand in the slots from recordCount up to the one being typed.
  const Program::CardInEntry& entry = *program.cardInEntry;
  int count = entry.slot;
  if (entry.fieldsEntered > 0) {
    ProspectCard& typing = kept.card(entry.slot);
    for (int field = entry.fieldsEntered; field < FieldCount; ++field)
      typing.fields[static_cast<std::size_t>(field)].clear();
    count = entry.slot + 1;
  }
  kept.card(count) = ProspectCard{};
  kept.endAt(count);
  return kept;
}

}  // namespace cardminder
