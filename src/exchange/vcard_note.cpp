// A vCard's NOTE line by line: which lines carry a prospect field and which are the comments
// the phone's user typed, and the note rewritten for a card with the phone's lines kept.
#include "exchange/vcard_note.h"

#include <algorithm>

#include "core/card_file.h"
#include "core/cp437.h"
#include "core/letter_case.h"
#include "exchange/field_titles.h"
#include "exchange/fold_text.h"

namespace cardminder {
namespace {

constexpr std::size_t CommentsIndex = ProspectFields.size() - 1;
static_assert(ProspectFields[CommentsIndex] == CardField::Comments, "the comments come last in a note");

constexpr std::string_view Break = " / ";  // a line break in a card field

std::size_t indexOf(CardField field) {
  return static_cast<std::size_t>(std::find(ProspectFields.begin(), ProspectFields.end(), field) -
                                  ProspectFields.begin());
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The field and text of a line that begins with a prospect field's title and a colon.
std::optional<std::pair<CardField, std::string>> labelOf(std::string_view line) {
  for (const CardField field : ProspectFields) {
    const std::string_view title = fieldTitle(field);
    if (line.size() <= title.size() || line[title.size()] != ':' ||
        !sameIgnoringCase(line.substr(0, title.size()), title)) {
      continue;
    }
    std::string_view text = line.substr(title.size() + 1);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::pair(field, std::string(text));
  }
  return std::nullopt;
}

NoteLine labelled(CardField field, const std::string& text) {
  return {field, text, std::string(fieldTitle(field)) + ": " + text};
}

NoteLine ownLine(const std::string& text) { return {std::nullopt, text, text}; }

bool isCommentsLine(const NoteLine& line) { return line.field == CardField::Comments; }
bool isFieldLine(const NoteLine& line) { return line.field && !isCommentsLine(line); }
// A line of the comments: a Comments line, or one of the phone's own that is not blank.
bool isCommentsPiece(const NoteLine& line) { return isCommentsLine(line) || (!line.field && !blank(line.text)); }

std::string fitted(std::string_view utf8) { return fittedFieldText(utf8).text; }

// Whether the lines, written and read again, say the card's texts.
bool says(const std::vector<NoteLine>& lines, const std::array<std::string, ProspectFields.size()>& cardTexts) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i].line;
  const ProspectTexts said = noteFieldsOf(noteLinesOf(text));
  for (std::size_t i = 0; i < said.size(); ++i) {
    if (fitted(said[i].value_or("")) != cardTexts[i]) return false;
  }
  return true;
}

// Where a line of ProspectFields[i] goes: after the line of the nearest field before it,
// else before the line of the nearest field after it, else first.
std::size_t placeOf(const std::vector<NoteLine>& lines, std::size_t i) {
  const auto lineOf = [&lines](CardField field) {
    return std::find_if(lines.begin(), lines.end(), [field](const NoteLine& line) { return line.field == field; });
  };
  for (std::size_t before = i; before-- > 0;) {
    if (const auto at = lineOf(ProspectFields[before]); at != lines.end())
      return static_cast<std::size_t>(at - lines.begin()) + 1;
  }
  for (std::size_t after = i + 1; after < ProspectFields.size(); ++after) {
    if (const auto at = lineOf(ProspectFields[after]); at != lines.end())
      return static_cast<std::size_t>(at - lines.begin());
  }
  return 0;
}

void rewriteFieldLines(std::vector<NoteLine>& lines, const std::array<std::string, ProspectFields.size()>& cardTexts,
                       const std::array<std::string, ProspectFields.size()>& utf8Texts) {
  for (std::size_t i = 0; i < CommentsIndex; ++i) {
    const CardField field = ProspectFields[i];
    const auto at =
        std::find_if(lines.begin(), lines.end(), [field](const NoteLine& line) { return line.field == field; });
    if (fitted(at == lines.end() ? "" : at->text) == cardTexts[i]) continue;
    if (cardTexts[i].empty()) {
      lines.erase(at);
    } else if (at != lines.end()) {
      *at = labelled(field, oneLineText(utf8Texts[i]));
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(placeOf(lines, i)),
                   labelled(field, oneLineText(utf8Texts[i])));
    }
  }
}

// Where the comments stand among the note's lines.
struct CommentsPlaces {
  std::vector<std::size_t> pieces;  // the lines of the comments, but the first Comments line
  std::optional<std::size_t> commentsLine;
};

CommentsPlaces commentsPlacesOf(const std::vector<NoteLine>& lines) {
  CommentsPlaces places;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (isCommentsLine(lines[at]) && !places.commentsLine) {
      places.commentsLine = at;
    } else if (isCommentsPiece(lines[at])) {
      places.pieces.push_back(at);
    }
  }
  return places;
}

// How far the phone's lines still begin and end the card's comments as they stand:
// pieces[0, lead) begin them, pieces[trail, end) end them, and `rest` lies between.
struct KeptEnds {
  std::size_t lead = 0;
  std::size_t trail = 0;
  std::string_view rest;
};

KeptEnds keptEndsOf(const std::vector<NoteLine>& lines, const CommentsPlaces& places, std::string_view cardText) {
  const auto& [pieces, commentsLine] = places;
  KeptEnds kept{0, pieces.size(), cardText};
  std::string_view& rest = kept.rest;
  for (; kept.lead < pieces.size() && !rest.empty() && (!commentsLine || pieces[kept.lead] < *commentsLine);
       ++kept.lead) {
    const std::string piece = fitted(lines[pieces[kept.lead]].text);
    if (rest == piece) {
      rest = {};
    } else if (rest.starts_with(piece + std::string(Break))) {
      rest.remove_prefix(piece.size() + Break.size());
    } else {
      break;
    }
  }
  for (; kept.trail > kept.lead && !rest.empty() && (!commentsLine || pieces[kept.trail - 1] > *commentsLine);
       --kept.trail) {
    const std::string piece = fitted(lines[pieces[kept.trail - 1]].text);
    if (rest == piece) {
      rest = {};
    } else if (rest.ends_with(std::string(Break) + piece)) {
      rest.remove_suffix(piece.size() + Break.size());
    } else {
      break;
    }
  }
  return kept;
}

// The comments rewritten: the phone's lines that begin the card's comments and those that
// end them stay where they are, and what lies between them is the Comments line.
void rewriteComments(std::vector<NoteLine>& lines, const std::string& cardText, const std::string& utf8Text,
                     bool everLabelled) {
  const CommentsPlaces places = commentsPlacesOf(lines);
  const auto& [pieces, commentsLine] = places;
  const auto [lead, trail, rest] = keptEndsOf(lines, places, cardText);
  std::vector<NoteLine> out;
  std::optional<std::size_t> place;  // of the Comments line in `out`
  std::size_t afterLead = 0;
  std::optional<std::size_t> beforeTrail;
  std::size_t afterFields = 0;
  for (std::size_t at = 0, k = 0; at < lines.size(); ++at) {
    if (at == commentsLine) {
      place = out.size();
      continue;
    }
    if (k < pieces.size() && pieces[k] == at) {
      const bool kept = k < lead || k >= trail;
      if (k >= trail && !beforeTrail) beforeTrail = out.size();
      ++k;
      if (!kept) continue;
      out.push_back(lines[at]);
      if (k <= lead) afterLead = out.size();
      continue;
    }
    out.push_back(lines[at]);
    if (isFieldLine(lines[at])) afterFields = out.size();
  }
  if (!rest.empty()) {
    // With none of the phone's lines kept, the whole text as the card or the phone has it.
    const std::string text = lead == 0 && trail == pieces.size() ? oneLineText(utf8Text) : cp437ToUtf8(rest);
    const bool ownText = !everLabelled && afterFields == 0 && !labelOf(text);
    if (!place) {
      const std::size_t from = afterLead;
      const std::size_t to = beforeTrail.value_or(out.size());
      place = std::clamp(afterFields == 0 ? from : afterFields, from, to);
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*place),
               ownText ? ownLine(text) : labelled(CardField::Comments, text));
  }
  lines = std::move(out);
}

}  // namespace

std::vector<NoteLine> noteLinesOf(std::string_view note) {
  std::vector<NoteLine> lines;
  std::array<bool, ProspectFields.size()> seen{};
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(note.find_first_of("\r\n", start), note.size());
    const std::string_view line = note.substr(start, end - start);
    const std::optional<std::pair<CardField, std::string>> label = labelOf(line);
    if (label && (label->first == CardField::Comments || !seen[indexOf(label->first)])) {
      seen[indexOf(label->first)] = true;
      lines.push_back({label->first, label->second, std::string(line)});
    } else {
      lines.push_back(ownLine(std::string(line)));
    }
    if (end == note.size()) return lines;
    start = end + (note.substr(end, 2) == "\r\n" ? 2 : 1);
  }
}

std::string noteValueOf(const std::vector<NoteLine>& lines) {
  std::string value;
  for (std::size_t i = 0; i < lines.size(); ++i) value += (i == 0 ? "" : "\\n") + vcardEscaped(lines[i].line);
  return value;
}

ProspectTexts noteFieldsOf(const std::vector<NoteLine>& lines) {
  ProspectTexts said;
  bool labelledNote = false;
  std::optional<std::string> comments;
  for (const NoteLine& line : lines) {
    labelledNote = labelledNote || line.field.has_value();
    if (isFieldLine(line)) {
      said[indexOf(*line.field)] = line.text;
    } else if (isCommentsPiece(line) && !(isCommentsLine(line) && line.text.empty())) {
      comments = comments ? *comments + "\n" + line.text : line.text;
    }
  }
  if (labelledNote) {
    for (std::optional<std::string>& text : said) {
      if (!text) text = std::string();
    }
    said[CommentsIndex] = comments.value_or("");
  } else {
    said[CommentsIndex] = comments;
  }
  return said;
}

std::string oneLineText(std::string_view utf8) {
  std::string line;
  line.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      line += Break;
    } else {
      line += utf8[i];
    }
  }
  return line;
}

FittedText fittedFieldText(std::string_view utf8) {
  const std::string line = oneLineText(utf8);
  FoldedText folded = foldToCardText(line);
  // A line break made " / " is how a card field holds lines, not a change to tell of.
  bool changed = folded.folded || folded.cut;
  for (char& c : folded.text) {
    if (!cardFileCarries(c)) {
      c = ' ';
      changed = true;
    }
  }
  return {std::move(folded.text), changed};
}

std::vector<NoteLine> exportedNoteLines(const std::array<std::string, ProspectFields.size()>& utf8Texts) {
  std::vector<NoteLine> lines;
  for (std::size_t i = 0; i < ProspectFields.size(); ++i) {
    if (!utf8Texts[i].empty()) lines.push_back(labelled(ProspectFields[i], oneLineText(utf8Texts[i])));
  }
  return lines;
}

std::vector<NoteLine> rewrittenNoteLines(const std::vector<NoteLine>& old,
                                         const std::array<std::string, ProspectFields.size()>& cardTexts,
                                         const std::array<std::string, ProspectFields.size()>& utf8Texts) {
  std::vector<NoteLine> lines = old;
  if (std::all_of(lines.begin(), lines.end(), [](const NoteLine& line) { return !line.field && blank(line.text); })) {
    lines.clear();
  }
  const bool everLabelled =
      std::any_of(lines.begin(), lines.end(), [](const NoteLine& line) { return line.field.has_value(); });
  rewriteFieldLines(lines, cardTexts, utf8Texts);
  if (fitted(noteFieldsOf(lines)[CommentsIndex].value_or("")) != cardTexts[CommentsIndex]) {
    rewriteComments(lines, cardTexts[CommentsIndex], utf8Texts[CommentsIndex], everLabelled);
  }
  if (std::all_of(lines.begin(), lines.end(), [](const NoteLine& line) { return !line.field && blank(line.text); })) {
    lines.clear();
  }
  if (says(lines, cardTexts)) return lines;
  return exportedNoteLines(utf8Texts);
}

}  // namespace cardminder
