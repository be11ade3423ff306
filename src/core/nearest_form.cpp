// The nearest forms: the punctuation and blanks code page 437 lacks, the letters with marks
// and the nearest mark the code page has for each.
#include "core/nearest_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "core/cp437.h"

namespace cardminder {
namespace {

// The marks over and under letters, as far as folding tells them apart: those code page 437
// has on some letter, those with a near one there (the double acute of ő near the diaeresis
// of ö, the caron of ě near the circumflex of ê, the ogonek near the cedilla), and the rest.
enum Mark : std::uint8_t {
  // No mark at all. It fills the unused places of the pairs nearestMarks returns and of one-mark
  // rows in the table, and asks letterWithMark for the bare letter, so a loop over marks has to
  // pass over it until the marks are used up.
  None,
  Acute,
  Grave,
  Circumflex,
  Tilde,
  Diaeresis,
  Ring,
  Cedilla,
  // The table has this mark on O, o, U and u, and the code page has all four with the diaeresis,
  // so ő folds to ö (0x94) and Ű to Ü (0x9A).
  DoubleAcute,
  // Tried as a circumflex, which the code page has on the small vowels: ě becomes ê (0x88), while
  // č finds no c with a circumflex there and ends as plain c.
  Caron,
  Ogonek,
  // Many different marks in one value: macron, breve, dot, stroke, horn, hook and so on. Two rows
  // that both say Other need not carry the same mark, so this value cannot be used to find a
  // letter with a like mark.
  Other
};

// The marks to try, nearest first, for a letter that carries `mark`.
std::array<Mark, 2> nearestMarks(Mark mark) {
  // The order within each pair is the order of trying, and None means there is nothing more to try
  // for this mark. Whether the code page has the letter with that mark is not decided here:
  // letterWithMark finds that out for each bare letter.
  switch (mark) {
    case DoubleAcute:
      return {Diaeresis, Acute};
    case Caron:
      return {Circumflex, None};
    case Ogonek:
      // The table's ogonek letters are vowels, and the code page has the cedilla on C and c alone,
      // so these end as bare letters: for ę the row of ȩ is found, but the code page lacks that
      // letter too, and e is what remains.
      return {Cedilla, None};
    case Other:
      // No mark is offered, so a letter with just this mark goes to its bare letter (ø to o), and
      // one with a second mark leaves the choice to that one (ệ to ê).
      return {None, None};
    default:
      // A mark the code page has on some letter stands for itself, with no substitute: ñ keeps its
      // tilde, but ã has no form with one in the code page and falls back to a.
      return {mark, None};
  }
}

// One row of the folding table, read in two directions: from the marked letter to its parts by
// markedLetter, and from a bare letter and one mark back to the marked letter by letterWithMark. A
// new row therefore adds an input that can be folded and, when it has one mark, also a candidate
// for the result.
struct MarkedLetter {
  // The search key of the table. Rows must stay in ascending order of this value, with no letter
  // twice, or the binary search in markedLetter can miss letters that are there.
  char32_t letter;
  // Not necessarily ASCII: Ǣ has Æ here, and the accented Greek letters have Ω, α and ε. It must
  // be a letter the code page has, as it is the last form tried and nothing comes after it.
  char32_t bare;  // the letter without its marks
  // Tried before the second mark. The order is that of the decomposition, not of importance: ệ has
  // Other (the dot below) first and the circumflex second.
  Mark first;
  // Left out in rows for letters with one mark. letterWithMark relies on None here to tell a
  // letter with exactly one mark from one that carries a further mark.
  Mark second = None;  // a second mark, as Vietnamese letters carry (ễ: circumflex, then tilde)
};

// The Latin letters with marks (Latin-1, Extended-A and -B, Extended Additional) and the Greek
// ones whose bare letter code page 437 has, taken from Unicode's canonical decompositions,
// and the letters with a stroke or other mark that Unicode does not decompose; by code point.
constexpr MarkedLetter MarkedLetters[] = {
    {U'\u00C0', U'A', Grave},
    {U'\u00C1', U'A', Acute},
    {U'\u00C2', U'A', Circumflex},
    {U'\u00C3', U'A', Tilde},
    {U'\u00C4', U'A', Diaeresis},
    {U'\u00C5', U'A', Ring},
    {U'\u00C7', U'C', Cedilla},
    {U'\u00C8', U'E', Grave},
    {U'\u00C9', U'E', Acute},
    {U'\u00CA', U'E', Circumflex},
    {U'\u00CB', U'E', Diaeresis},
    {U'\u00CC', U'I', Grave},
    {U'\u00CD', U'I', Acute},
    {U'\u00CE', U'I', Circumflex},
    {U'\u00CF', U'I', Diaeresis},
    {U'\u00D1', U'N', Tilde},
    {U'\u00D2', U'O', Grave},
    {U'\u00D3', U'O', Acute},
    {U'\u00D4', U'O', Circumflex},
    {U'\u00D5', U'O', Tilde},
    {U'\u00D6', U'O', Diaeresis},
    {U'\u00D8', U'O', Other},
    {U'\u00D9', U'U', Grave},
    {U'\u00DA', U'U', Acute},
    {U'\u00DB', U'U', Circumflex},
    {U'\u00DC', U'U', Diaeresis},
    {U'\u00DD', U'Y', Acute},
    {U'\u00E0', U'a', Grave},
    {U'\u00E1', U'a', Acute},
    {U'\u00E2', U'a', Circumflex},
    {U'\u00E3', U'a', Tilde},
    {U'\u00E4', U'a', Diaeresis},
    {U'\u00E5', U'a', Ring},
    {U'\u00E7', U'c', Cedilla},
    {U'\u00E8', U'e', Grave},
    {U'\u00E9', U'e', Acute},
    {U'\u00EA', U'e', Circumflex},
    {U'\u00EB', U'e', Diaeresis},
    {U'\u00EC', U'i', Grave},
    {U'\u00ED', U'i', Acute},
    {U'\u00EE', U'i', Circumflex},
    {U'\u00EF', U'i', Diaeresis},
    {U'\u00F1', U'n', Tilde},
    {U'\u00F2', U'o', Grave},
    {U'\u00F3', U'o', Acute},
    {U'\u00F4', U'o', Circumflex},
    {U'\u00F5', U'o', Tilde},
    {U'\u00F6', U'o', Diaeresis},
    {U'\u00F8', U'o', Other},
    {U'\u00F9', U'u', Grave},
    {U'\u00FA', U'u', Acute},
    {U'\u00FB', U'u', Circumflex},
    {U'\u00FC', U'u', Diaeresis},
    {U'\u00FD', U'y', Acute},
    {U'\u00FF', U'y', Diaeresis},
    {U'\u0100', U'A', Other},
    {U'\u0101', U'a', Other},
    {U'\u0102', U'A', Other},
    {U'\u0103', U'a', Other},
    {U'\u0104', U'A', Ogonek},
    {U'\u0105', U'a', Ogonek},
    {U'\u0106', U'C', Acute},
    {U'\u0107', U'c', Acute},
    {U'\u0108', U'C', Circumflex},
    {U'\u0109', U'c', Circumflex},
    {U'\u010A', U'C', Other},
    {U'\u010B', U'c', Other},
    {U'\u010C', U'C', Caron},
    {U'\u010D', U'c', Caron},
    {U'\u010E', U'D', Caron},
    {U'\u010F', U'd', Caron},
    {U'\u0110', U'D', Other},
    {U'\u0111', U'd', Other},
    {U'\u0112', U'E', Other},
    {U'\u0113', U'e', Other},
    {U'\u0114', U'E', Other},
    {U'\u0115', U'e', Other},
    {U'\u0116', U'E', Other},
    {U'\u0117', U'e', Other},
    {U'\u0118', U'E', Ogonek},
    {U'\u0119', U'e', Ogonek},
    {U'\u011A', U'E', Caron},
    {U'\u011B', U'e', Caron},
    {U'\u011C', U'G', Circumflex},
    {U'\u011D', U'g', Circumflex},
    {U'\u011E', U'G', Other},
    {U'\u011F', U'g', Other},
    {U'\u0120', U'G', Other},
    {U'\u0121', U'g', Other},
    {U'\u0122', U'G', Cedilla},
    {U'\u0123', U'g', Cedilla},
    {U'\u0124', U'H', Circumflex},
    {U'\u0125', U'h', Circumflex},
    {U'\u0126', U'H', Other},
    {U'\u0127', U'h', Other},
    {U'\u0128', U'I', Tilde},
    {U'\u0129', U'i', Tilde},
    {U'\u012A', U'I', Other},
    {U'\u012B', U'i', Other},
    {U'\u012C', U'I', Other},
    {U'\u012D', U'i', Other},
    {U'\u012E', U'I', Ogonek},
    {U'\u012F', U'i', Ogonek},
    {U'\u0130', U'I', Other},
    {U'\u0131', U'i', Other},
    {U'\u0134', U'J', Circumflex},
    {U'\u0135', U'j', Circumflex},
    {U'\u0136', U'K', Cedilla},
    {U'\u0137', U'k', Cedilla},
    {U'\u0139', U'L', Acute},
    {U'\u013A', U'l', Acute},
    {U'\u013B', U'L', Cedilla},
    {U'\u013C', U'l', Cedilla},
    {U'\u013D', U'L', Caron},
    {U'\u013E', U'l', Caron},
    {U'\u013F', U'L', Other},
    {U'\u0140', U'l', Other},
    {U'\u0141', U'L', Other},
    {U'\u0142', U'l', Other},
    {U'\u0143', U'N', Acute},
    {U'\u0144', U'n', Acute},
    {U'\u0145', U'N', Cedilla},
    {U'\u0146', U'n', Cedilla},
    {U'\u0147', U'N', Caron},
    {U'\u0148', U'n', Caron},
    {U'\u014C', U'O', Other},
    {U'\u014D', U'o', Other},
    {U'\u014E', U'O', Other},
    {U'\u014F', U'o', Other},
    {U'\u0150', U'O', DoubleAcute},
    {U'\u0151', U'o', DoubleAcute},
    {U'\u0154', U'R', Acute},
    {U'\u0155', U'r', Acute},
    {U'\u0156', U'R', Cedilla},
    {U'\u0157', U'r', Cedilla},
    {U'\u0158', U'R', Caron},
    {U'\u0159', U'r', Caron},
    {U'\u015A', U'S', Acute},
    {U'\u015B', U's', Acute},
    {U'\u015C', U'S', Circumflex},
    {U'\u015D', U's', Circumflex},
    {U'\u015E', U'S', Cedilla},
    {U'\u015F', U's', Cedilla},
    {U'\u0160', U'S', Caron},
    {U'\u0161', U's', Caron},
    {U'\u0162', U'T', Cedilla},
    {U'\u0163', U't', Cedilla},
    {U'\u0164', U'T', Caron},
    {U'\u0165', U't', Caron},
    {U'\u0166', U'T', Other},
    {U'\u0167', U't', Other},
    {U'\u0168', U'U', Tilde},
    {U'\u0169', U'u', Tilde},
    {U'\u016A', U'U', Other},
    {U'\u016B', U'u', Other},
    {U'\u016C', U'U', Other},
    {U'\u016D', U'u', Other},
    {U'\u016E', U'U', Ring},
    {U'\u016F', U'u', Ring},
    {U'\u0170', U'U', DoubleAcute},
    {U'\u0171', U'u', DoubleAcute},
    {U'\u0172', U'U', Ogonek},
    {U'\u0173', U'u', Ogonek},
    {U'\u0174', U'W', Circumflex},
    {U'\u0175', U'w', Circumflex},
    {U'\u0176', U'Y', Circumflex},
    {U'\u0177', U'y', Circumflex},
    {U'\u0178', U'Y', Diaeresis},
    {U'\u0179', U'Z', Acute},
    {U'\u017A', U'z', Acute},
    {U'\u017B', U'Z', Other},
    {U'\u017C', U'z', Other},
    {U'\u017D', U'Z', Caron},
    {U'\u017E', U'z', Caron},
    {U'\u0180', U'b', Other},
    {U'\u0197', U'I', Other},
    {U'\u01A0', U'O', Other},
    {U'\u01A1', U'o', Other},
    {U'\u01AF', U'U', Other},
    {U'\u01B0', U'u', Other},
    {U'\u01B5', U'Z', Other},
    {U'\u01B6', U'z', Other},
    {U'\u01CD', U'A', Caron},
    {U'\u01CE', U'a', Caron},
    {U'\u01CF', U'I', Caron},
    {U'\u01D0', U'i', Caron},
    {U'\u01D1', U'O', Caron},
    {U'\u01D2', U'o', Caron},
    {U'\u01D3', U'U', Caron},
    {U'\u01D4', U'u', Caron},
    {U'\u01D5', U'U', Diaeresis, Other},
    {U'\u01D6', U'u', Diaeresis, Other},
    {U'\u01D7', U'U', Diaeresis, Acute},
    {U'\u01D8', U'u', Diaeresis, Acute},
    {U'\u01D9', U'U', Diaeresis, Caron},
    {U'\u01DA', U'u', Diaeresis, Caron},
    {U'\u01DB', U'U', Diaeresis, Grave},
    {U'\u01DC', U'u', Diaeresis, Grave},
    {U'\u01DE', U'A', Diaeresis, Other},
    {U'\u01DF', U'a', Diaeresis, Other},
    {U'\u01E0', U'A', Other, Other},
    {U'\u01E1', U'a', Other, Other},
    {U'\u01E2', U'\u00C6', Other},
    {U'\u01E3', U'\u00E6', Other},
    {U'\u01E6', U'G', Caron},
    {U'\u01E7', U'g', Caron},
    {U'\u01E8', U'K', Caron},
    {U'\u01E9', U'k', Caron},
    {U'\u01EA', U'O', Ogonek},
    {U'\u01EB', U'o', Ogonek},
    {U'\u01EC', U'O', Ogonek, Other},
    {U'\u01ED', U'o', Ogonek, Other},
    {U'\u01F0', U'j', Caron},
    {U'\u01F4', U'G', Acute},
    {U'\u01F5', U'g', Acute},
    {U'\u01F8', U'N', Grave},
    {U'\u01F9', U'n', Grave},
    {U'\u01FA', U'A', Ring, Acute},
    {U'\u01FB', U'a', Ring, Acute},
    {U'\u01FC', U'\u00C6', Acute},
    {U'\u01FD', U'\u00E6', Acute},
    {U'\u0200', U'A', Other},
    {U'\u0201', U'a', Other},
    {U'\u0202', U'A', Other},
    {U'\u0203', U'a', Other},
    {U'\u0204', U'E', Other},
    {U'\u0205', U'e', Other},
    {U'\u0206', U'E', Other},
    {U'\u0207', U'e', Other},
    {U'\u0208', U'I', Other},
    {U'\u0209', U'i', Other},
    {U'\u020A', U'I', Other},
    {U'\u020B', U'i', Other},
    {U'\u020C', U'O', Other},
    {U'\u020D', U'o', Other},
    {U'\u020E', U'O', Other},
    {U'\u020F', U'o', Other},
    {U'\u0210', U'R', Other},
    {U'\u0211', U'r', Other},
    {U'\u0212', U'R', Other},
    {U'\u0213', U'r', Other},
    {U'\u0214', U'U', Other},
    {U'\u0215', U'u', Other},
    {U'\u0216', U'U', Other},
    {U'\u0217', U'u', Other},
    {U'\u0218', U'S', Other},
    {U'\u0219', U's', Other},
    {U'\u021A', U'T', Other},
    {U'\u021B', U't', Other},
    {U'\u021E', U'H', Caron},
    {U'\u021F', U'h', Caron},
    {U'\u0226', U'A', Other},
    {U'\u0227', U'a', Other},
    {U'\u0228', U'E', Cedilla},
    {U'\u0229', U'e', Cedilla},
    {U'\u022A', U'O', Diaeresis, Other},
    {U'\u022B', U'o', Diaeresis, Other},
    {U'\u022C', U'O', Tilde, Other},
    {U'\u022D', U'o', Tilde, Other},
    {U'\u022E', U'O', Other},
    {U'\u022F', U'o', Other},
    {U'\u0230', U'O', Other, Other},
    {U'\u0231', U'o', Other, Other},
    {U'\u0232', U'Y', Other},
    {U'\u0233', U'y', Other},
    {U'\u0268', U'i', Other},
    {U'\u038F', U'\u03A9', Acute},
    {U'\u03AC', U'\u03B1', Acute},
    {U'\u03AD', U'\u03B5', Acute},
    {U'\u1E00', U'A', Other},
    {U'\u1E01', U'a', Other},
    {U'\u1E02', U'B', Other},
    {U'\u1E03', U'b', Other},
    {U'\u1E04', U'B', Other},
    {U'\u1E05', U'b', Other},
    {U'\u1E06', U'B', Other},
    {U'\u1E07', U'b', Other},
    {U'\u1E08', U'C', Cedilla, Acute},
    {U'\u1E09', U'c', Cedilla, Acute},
    {U'\u1E0A', U'D', Other},
    {U'\u1E0B', U'd', Other},
    {U'\u1E0C', U'D', Other},
    {U'\u1E0D', U'd', Other},
    {U'\u1E0E', U'D', Other},
    {U'\u1E0F', U'd', Other},
    {U'\u1E10', U'D', Cedilla},
    {U'\u1E11', U'd', Cedilla},
    {U'\u1E12', U'D', Other},
    {U'\u1E13', U'd', Other},
    {U'\u1E14', U'E', Other, Grave},
    {U'\u1E15', U'e', Other, Grave},
    {U'\u1E16', U'E', Other, Acute},
    {U'\u1E17', U'e', Other, Acute},
    {U'\u1E18', U'E', Other},
    {U'\u1E19', U'e', Other},
    {U'\u1E1A', U'E', Other},
    {U'\u1E1B', U'e', Other},
    {U'\u1E1C', U'E', Cedilla, Other},
    {U'\u1E1D', U'e', Cedilla, Other},
    {U'\u1E1E', U'F', Other},
    {U'\u1E1F', U'f', Other},
    {U'\u1E20', U'G', Other},
    {U'\u1E21', U'g', Other},
    {U'\u1E22', U'H', Other},
    {U'\u1E23', U'h', Other},
    {U'\u1E24', U'H', Other},
    {U'\u1E25', U'h', Other},
    {U'\u1E26', U'H', Diaeresis},
    {U'\u1E27', U'h', Diaeresis},
    {U'\u1E28', U'H', Cedilla},
    {U'\u1E29', U'h', Cedilla},
    {U'\u1E2A', U'H', Other},
    {U'\u1E2B', U'h', Other},
    {U'\u1E2C', U'I', Other},
    {U'\u1E2D', U'i', Other},
    {U'\u1E2E', U'I', Diaeresis, Acute},
    {U'\u1E2F', U'i', Diaeresis, Acute},
    {U'\u1E30', U'K', Acute},
    {U'\u1E31', U'k', Acute},
    {U'\u1E32', U'K', Other},
    {U'\u1E33', U'k', Other},
    {U'\u1E34', U'K', Other},
    {U'\u1E35', U'k', Other},
    {U'\u1E36', U'L', Other},
    {U'\u1E37', U'l', Other},
    {U'\u1E38', U'L', Other, Other},
    {U'\u1E39', U'l', Other, Other},
    {U'\u1E3A', U'L', Other},
    {U'\u1E3B', U'l', Other},
    {U'\u1E3C', U'L', Other},
    {U'\u1E3D', U'l', Other},
    {U'\u1E3E', U'M', Acute},
    {U'\u1E3F', U'm', Acute},
    {U'\u1E40', U'M', Other},
    {U'\u1E41', U'm', Other},
    {U'\u1E42', U'M', Other},
    {U'\u1E43', U'm', Other},
    {U'\u1E44', U'N', Other},
    {U'\u1E45', U'n', Other},
    {U'\u1E46', U'N', Other},
    {U'\u1E47', U'n', Other},
    {U'\u1E48', U'N', Other},
    {U'\u1E49', U'n', Other},
    {U'\u1E4A', U'N', Other},
    {U'\u1E4B', U'n', Other},
    {U'\u1E4C', U'O', Tilde, Acute},
    {U'\u1E4D', U'o', Tilde, Acute},
    {U'\u1E4E', U'O', Tilde, Diaeresis},
    {U'\u1E4F', U'o', Tilde, Diaeresis},
    {U'\u1E50', U'O', Other, Grave},
    {U'\u1E51', U'o', Other, Grave},
    {U'\u1E52', U'O', Other, Acute},
    {U'\u1E53', U'o', Other, Acute},
    {U'\u1E54', U'P', Acute},
    {U'\u1E55', U'p', Acute},
    {U'\u1E56', U'P', Other},
    {U'\u1E57', U'p', Other},
    {U'\u1E58', U'R', Other},
    {U'\u1E59', U'r', Other},
    {U'\u1E5A', U'R', Other},
    {U'\u1E5B', U'r', Other},
    {U'\u1E5C', U'R', Other, Other},
    {U'\u1E5D', U'r', Other, Other},
    {U'\u1E5E', U'R', Other},
    {U'\u1E5F', U'r', Other},
    {U'\u1E60', U'S', Other},
    {U'\u1E61', U's', Other},
    {U'\u1E62', U'S', Other},
    {U'\u1E63', U's', Other},
    {U'\u1E64', U'S', Acute, Other},
    {U'\u1E65', U's', Acute, Other},
    {U'\u1E66', U'S', Caron, Other},
    {U'\u1E67', U's', Caron, Other},
    {U'\u1E68', U'S', Other, Other},
    {U'\u1E69', U's', Other, Other},
    {U'\u1E6A', U'T', Other},
    {U'\u1E6B', U't', Other},
    {U'\u1E6C', U'T', Other},
    {U'\u1E6D', U't', Other},
    {U'\u1E6E', U'T', Other},
    {U'\u1E6F', U't', Other},
    {U'\u1E70', U'T', Other},
    {U'\u1E71', U't', Other},
    {U'\u1E72', U'U', Other},
    {U'\u1E73', U'u', Other},
    {U'\u1E74', U'U', Other},
    {U'\u1E75', U'u', Other},
    {U'\u1E76', U'U', Other},
    {U'\u1E77', U'u', Other},
    {U'\u1E78', U'U', Tilde, Acute},
    {U'\u1E79', U'u', Tilde, Acute},
    {U'\u1E7A', U'U', Other, Diaeresis},
    {U'\u1E7B', U'u', Other, Diaeresis},
    {U'\u1E7C', U'V', Tilde},
    {U'\u1E7D', U'v', Tilde},
    {U'\u1E7E', U'V', Other},
    {U'\u1E7F', U'v', Other},
    {U'\u1E80', U'W', Grave},
    {U'\u1E81', U'w', Grave},
    {U'\u1E82', U'W', Acute},
    {U'\u1E83', U'w', Acute},
    {U'\u1E84', U'W', Diaeresis},
    {U'\u1E85', U'w', Diaeresis},
    {U'\u1E86', U'W', Other},
    {U'\u1E87', U'w', Other},
    {U'\u1E88', U'W', Other},
    {U'\u1E89', U'w', Other},
    {U'\u1E8A', U'X', Other},
    {U'\u1E8B', U'x', Other},
    {U'\u1E8C', U'X', Diaeresis},
    {U'\u1E8D', U'x', Diaeresis},
    {U'\u1E8E', U'Y', Other},
    {U'\u1E8F', U'y', Other},
    {U'\u1E90', U'Z', Circumflex},
    {U'\u1E91', U'z', Circumflex},
    {U'\u1E92', U'Z', Other},
    {U'\u1E93', U'z', Other},
    {U'\u1E94', U'Z', Other},
    {U'\u1E95', U'z', Other},
    {U'\u1E96', U'h', Other},
    {U'\u1E97', U't', Diaeresis},
    {U'\u1E98', U'w', Ring},
    {U'\u1E99', U'y', Ring},
    {U'\u1EA0', U'A', Other},
    {U'\u1EA1', U'a', Other},
    {U'\u1EA2', U'A', Other},
    {U'\u1EA3', U'a', Other},
    {U'\u1EA4', U'A', Circumflex, Acute},
    {U'\u1EA5', U'a', Circumflex, Acute},
    {U'\u1EA6', U'A', Circumflex, Grave},
    {U'\u1EA7', U'a', Circumflex, Grave},
    {U'\u1EA8', U'A', Circumflex, Other},
    {U'\u1EA9', U'a', Circumflex, Other},
    {U'\u1EAA', U'A', Circumflex, Tilde},
    {U'\u1EAB', U'a', Circumflex, Tilde},
    {U'\u1EAC', U'A', Other, Circumflex},
    {U'\u1EAD', U'a', Other, Circumflex},
    {U'\u1EAE', U'A', Other, Acute},
    {U'\u1EAF', U'a', Other, Acute},
    {U'\u1EB0', U'A', Other, Grave},
    {U'\u1EB1', U'a', Other, Grave},
    {U'\u1EB2', U'A', Other, Other},
    {U'\u1EB3', U'a', Other, Other},
    {U'\u1EB4', U'A', Other, Tilde},
    {U'\u1EB5', U'a', Other, Tilde},
    {U'\u1EB6', U'A', Other, Other},
    {U'\u1EB7', U'a', Other, Other},
    {U'\u1EB8', U'E', Other},
    {U'\u1EB9', U'e', Other},
    {U'\u1EBA', U'E', Other},
    {U'\u1EBB', U'e', Other},
    {U'\u1EBC', U'E', Tilde},
    {U'\u1EBD', U'e', Tilde},
    {U'\u1EBE', U'E', Circumflex, Acute},
    {U'\u1EBF', U'e', Circumflex, Acute},
    {U'\u1EC0', U'E', Circumflex, Grave},
    {U'\u1EC1', U'e', Circumflex, Grave},
    {U'\u1EC2', U'E', Circumflex, Other},
    {U'\u1EC3', U'e', Circumflex, Other},
    {U'\u1EC4', U'E', Circumflex, Tilde},
    {U'\u1EC5', U'e', Circumflex, Tilde},
    {U'\u1EC6', U'E', Other, Circumflex},
    {U'\u1EC7', U'e', Other, Circumflex},
    {U'\u1EC8', U'I', Other},
    {U'\u1EC9', U'i', Other},
    {U'\u1ECA', U'I', Other},
    {U'\u1ECB', U'i', Other},
    {U'\u1ECC', U'O', Other},
    {U'\u1ECD', U'o', Other},
    {U'\u1ECE', U'O', Other},
    {U'\u1ECF', U'o', Other},
    {U'\u1ED0', U'O', Circumflex, Acute},
    {U'\u1ED1', U'o', Circumflex, Acute},
    {U'\u1ED2', U'O', Circumflex, Grave},
    {U'\u1ED3', U'o', Circumflex, Grave},
    {U'\u1ED4', U'O', Circumflex, Other},
    {U'\u1ED5', U'o', Circumflex, Other},
    {U'\u1ED6', U'O', Circumflex, Tilde},
    {U'\u1ED7', U'o', Circumflex, Tilde},
    {U'\u1ED8', U'O', Other, Circumflex},
    {U'\u1ED9', U'o', Other, Circumflex},
    {U'\u1EDA', U'O', Other, Acute},
    {U'\u1EDB', U'o', Other, Acute},
    {U'\u1EDC', U'O', Other, Grave},
    {U'\u1EDD', U'o', Other, Grave},
    {U'\u1EDE', U'O', Other, Other},
    {U'\u1EDF', U'o', Other, Other},
    {U'\u1EE0', U'O', Other, Tilde},
    {U'\u1EE1', U'o', Other, Tilde},
    {U'\u1EE2', U'O', Other, Other},
    {U'\u1EE3', U'o', Other, Other},
    {U'\u1EE4', U'U', Other},
    {U'\u1EE5', U'u', Other},
    {U'\u1EE6', U'U', Other},
    {U'\u1EE7', U'u', Other},
    {U'\u1EE8', U'U', Other, Acute},
    {U'\u1EE9', U'u', Other, Acute},
    {U'\u1EEA', U'U', Other, Grave},
    {U'\u1EEB', U'u', Other, Grave},
    {U'\u1EEC', U'U', Other, Other},
    {U'\u1EED', U'u', Other, Other},
    {U'\u1EEE', U'U', Other, Tilde},
    {U'\u1EEF', U'u', Other, Tilde},
    {U'\u1EF0', U'U', Other, Other},
    {U'\u1EF1', U'u', Other, Other},
    {U'\u1EF2', U'Y', Grave},
    {U'\u1EF3', U'y', Grave},
    {U'\u1EF4', U'Y', Other},
    {U'\u1EF5', U'y', Other},
    {U'\u1EF6', U'Y', Other},
    {U'\u1EF7', U'y', Other},
    {U'\u1EF8', U'Y', Tilde},
    {U'\u1EF9', U'y', Tilde},
};

// Finds a letter's row by binary search. The pointer leads into the constant table, so it stays
// valid for the whole run and nobody frees it; null means the letter has no row, as for plain
// letters and for characters that are not letters.
const MarkedLetter* markedLetter(char32_t letter) {
  const auto found = std::lower_bound(std::begin(MarkedLetters), std::end(MarkedLetters), letter,
                                      [](const MarkedLetter& entry, char32_t wanted) { return entry.letter < wanted; });
  // The search stops at the first row not below the letter, which may be another letter's row: Æ
  // (U+00C6) has none and lands on Ç (U+00C7), so the letters must be compared. The end is tested
  // first because a letter above the last row, U+1EF9, leaves no row to look at.
  return found != std::end(MarkedLetters) && found->letter == letter ? found : nullptr;
}

// The code page 437 letter that is `bare` with the single mark `mark`, if the code page has it.
std::optional<std::uint8_t> letterWithMark(char32_t bare, Mark mark) {
  // No row has None as its first mark, so the scan below could not find a bare letter; it is
  // looked up in the code page directly.
  if (mark == None) return cp437FromUnicode(bare);
  // The rows are ordered by marked letter, not by bare letter and mark, so this direction needs a
  // scan from the start instead of a binary search.
  for (const MarkedLetter& entry : MarkedLetters) {
    // The second mark must be absent: the row of ǘ also begins with u and a diaeresis, but it is
    // not the letter ü that is asked for here.
    if (entry.bare == bare && entry.first == mark && entry.second == None) {
      // A matching row shows that Unicode has the letter, not that the code page does. For a and
      // the tilde the row of ã matches, the code page has no ã, and the scan runs on to the end
      // without an answer.
      if (const std::optional<std::uint8_t> code = cp437FromUnicode(entry.letter)) return code;
    }
  }
  return std::nullopt;
}

// The nearest code page 437 letter to a letter with marks: its own first mark or the one
// nearest to it, then the same for its second mark, then the bare letter.
std::optional<std::uint8_t> nearestLetter(const MarkedLetter& letter) {
  // The first mark that leads to a letter of the code page wins, and the other is dropped. ễ has
  // the circumflex first and gives ê (0x88). ṍ has the tilde first, finds no õ in the code page,
  // and goes on to its acute, giving ó (0xA2).
  for (const Mark carried : {letter.first, letter.second}) {
    // The second mark of a letter with one mark. There is nothing to look for, and the bare letter
    // is left to the last line.
    if (carried == None) continue;
    for (const Mark tried : nearestMarks(carried)) {
      // Passing None on would return the bare letter at once, before the second mark had its turn:
      // ệ, whose first mark Other offers nothing but None, would become e instead of ê.
      if (tried == None) continue;
      if (const std::optional<std::uint8_t> code = letterWithMark(letter.bare, tried)) return code;
    }
  }
  // Reached when no mark could be kept: ø gives o, č gives c and Ǣ gives Æ (0x92).
  return letterWithMark(letter.bare, None);
}

// Spaces of other widths than the usual one. The range ends at U+200A, so the zero width space
// U+200B is not taken for a blank and gets no form. The no-break space U+00A0 is not listed, as
// the code page has it as 255.
bool isBlank(char32_t c) {
  return c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u205F' || c == U'\u3000';
}

// The text a character without a code page 437 form folds to.
std::string_view punctuationFor(char32_t c) {
  // The views returned point to string literals, so they outlive the call. An empty view means the
  // character is not punctuation known here, which is why no case may fold to an empty text.
  switch (c) {
    case U'\u2018':
    case U'\u2019':
    case U'\u201A':
    case U'\u201B':
    // The prime, used for feet and minutes, folds as the single quotes do, and the double prime
    // below as the double quotes do, so 5′10″ becomes 5'10".
    case U'\u2032':
      return "'";
    case U'\u201C':
    case U'\u201D':
    case U'\u201E':
    case U'\u201F':
    case U'\u2033':
      return "\"";
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
    // The minus sign joins the hyphens and dashes, so a negative number pasted from formatted text
    // keeps a sign that can be typed.
    case U'\u2212':
      return "-";
    case U'\u2026':
      // The one form longer than a character. Because of it the result is a text and not a single
      // code, and parseKeyScript makes three keys from one ellipsis.
      return "...";
    default:
      return {};
  }
}

}  // namespace

// Meant for characters the code page lacks, which is not checked: a plain "a" is in none of the
// three groups and gives no value, though the code page has it. The groups share no character, so
// their order does not affect the result.
std::optional<std::string> nearestForm(char32_t lacking) {
  if (isBlank(lacking)) return std::string(" ");
  if (const std::string_view punctuation = punctuationFor(lacking); !punctuation.empty()) {
    return std::string(punctuation);
  }
  if (const MarkedLetter* letter = markedLetter(lacking); letter != nullptr) {
    // The code is carried in a char, which may be negative for codes from 128 up where char is
    // signed; a reader has to cast it back to an unsigned byte before using it as a number, as
    // parseKeyScript does.
    if (const std::optional<std::uint8_t> code = nearestLetter(*letter))
      return std::string(1, static_cast<char>(*code));
  }
  // No value means no form at all, as for the euro sign or a Chinese character, and differs from
  // an empty text, which is never returned.
  return std::nullopt;
}

// What a character outside ASCII types: its own code where the code page has it, otherwise its
// nearest form. Plain ASCII gets no value here, as its codes lie below 0x80, so a caller must deal
// with it first, as parseKeyScript does by calling this for bytes from 0x80 up.
std::optional<std::string> typedCodes(char32_t typed) {
  if (const std::optional<std::uint8_t> code = cp437FromUnicode(typed)) {
    // The code page draws pictures for these codes, but as keys they are commands: ☺ has code 1,
    // which would type Ctrl-A, and ♪ has code 13, which would type Enter. The character is refused
    // without trying a nearest form.
    if (*code < 0x80) return std::nullopt;  // the glyph of a control code, or of DEL
    return std::string(1, static_cast<char>(*code));
  }
  // A character with neither a code nor a near form passes the missing value on, and
  // parseKeyScript turns that into its RefusedCharacter key.
  return nearestForm(typed);
}

}  // namespace cardminder
