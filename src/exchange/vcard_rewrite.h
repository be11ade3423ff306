// A phone's vCard rewritten for a card whose fields changed: only the properties of the
// changed fields are written anew; every other line stays exactly as the phone wrote it.
#pragma once

#include <string>

#include "core/card_store.h"
#include "exchange/vcard_reader.h"

namespace cardminder {

// The vCard `contact` with the fields of `card` (code page 437). A field equal to the
// contact's own folded copy keeps its property untouched; a changed field rewrites its
// property (FN with N, the ADR's parts of the card, the TEL it came from, the X- property
// and its lines of the NOTE, where the lines the phone typed stay), and a field the vCard
// had no property for adds one. A field whose NOTE line and X- property differed is
// written in both, so the vCard says one text of it. Properties no field takes (EMAIL,
// PHOTO, a third TEL, the ADR's country, groups, X- properties of others, UID, REV) stay as
// they are. Read again, the result gives `card`.
std::string rewrittenVcard(const VcardContact& contact, const ProspectCard& card);

}  // namespace cardminder
