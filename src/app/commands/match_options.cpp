// The match command's options: what a listing gives (price, bedrooms and texts), the
// output forms and the card files, read and checked after the parse.
#include "app/commands/match_options.h"

#include "app/commands/card_file_argument.h"
#include "core/cp437.h"
#include "core/field_reading.h"
#include "core/style_words.h"
#include "exchange/visible_text.h"

namespace cardminder {
namespace {

// The help's closing text, the style words from the table the match reads them by, so the
// help stays true.
std::string matchFooter() {
  // Counts bytes of the line without its newline; a line of exactly 90 still stands, as only a
  // longer one is broken.
  constexpr std::size_t Width = 90;
  std::string styles;
  for (const StyleGroup& group : styleGroups()) {
    std::string line = "  " + std::string(group.name) + ":";
    // The blank before a word and the comma after it belong to the word, so both count toward the
    // width and a comma never starts a line. The last word of a group takes no comma.
    for (std::size_t w = 0; w < group.words.size(); ++w) {
      const std::string word = " " + std::string(group.words[w]) + (w + 1 < group.words.size() ? "," : "");
      // The line is closed before the word that would overrun it, so words stay whole: at 85
      // bytes, a word of 6 with its blank and comma makes 91 and moves down. The five blanks here
      // and the word's own put continued words at the seventh column.
      if (line.size() + word.size() > Width) {
        styles += line + "\n";
        line = "     ";
      }
      line += word;
    }
    // The loop leaves the last line of a group unwritten. Its newline also lets the next group, or
    // the text after the table, start on a line of its own.
    styles += line + "\n";
  }
  // Only the style words follow their table. The rest is fixed prose, to be changed by hand along
  // with the reading, ranking or exit status it describes.
  return "A price range is read as 250-300K, $250,000 to $300,000, under 300K, up to 1.2M, 300K+,\n"
         "at least 300K, or one amount (within 10 %); bedrooms as 3, 3-4, 3+ or at least 3; a garage\n"
         "given as cars (2 car) as 2 car, 2-car, two car garage, 2-3 car or 2+ car; land given as a\n"
         "size (1/2 acre, 10,000 sq ft) as 1 acre, 1/2 acre, half acre, 1-2 acres, 5+ acres or\n"
         "10,000 sq ft, one size within 10 %. A field that does not read whole is read part by part.\n"
         "The style fits a STYLE that holds it or one of its group below (letter case, dashes and\n"
         "blanks aside), asks otherwise of one of another group only, and is unsure of a style the\n"
         "table does not place, which is listed to check:\n" +
         styles +
         "Another text fits a field that holds it, letter case aside, in one of its parts between\n"
         "/, , and \"or\". Prospects whose fields fit come first; those with a field blank, not\n"
         "readable or unsure follow under a heading; those whose fields ask for something else are\n"
         "left out, and so are cards with every one of the fields blank (counted in a closing line).\n"
         "A prospect in several card files (the same NAME and phones) is one line naming each.\n"
         "Exit status: 0 when a prospect fits, 1 when none does, 2 for a bad command line or when\n"
         "the fits could not be written or printed.";
}

}  // namespace

// Values that need no further reading go straight into typed_; the others wait in members of their
// own until request() turns them into a listing, a format or a print-out.
MatchCommand::MatchCommand(CLI::App& app)
    : command_(app, "match",
               "print a line for each prospect, in every card file of drives A to D, whose "
               "price range, bedrooms and wishes fit a house for sale; or write their "
               "cards as CSV or vCards, or print their labels") {
  command_.option("--price", price_, "the asking price: 265000, $265,000, 265K or 1.2M").typeName("AMOUNT");
  command_.option("--bedrooms", bedrooms_, "the number of bedrooms").within(0, 99).typeName("N");
  command_.option("--style", style_, "the style (ranch, split level, ...), read in the STYLE field by the words below")
      .typeName("TEXT");
  command_
      .option("--garage", garage_,
              "the garage: a number of cars (2 car), read in the GARAGE field, or a text found there")
      .typeName("TEXT");
  command_
      .option("--land", land_,
              "the land: a size (1/2 acre, 10,000 sq ft), read in the LAND field, or a text found there")
      .typeName("TEXT");
  command_.option("--area", area_, "where the house is, found in the AREA DESIRED field").typeName("TEXT");
  command_.flag("--tab", typed_.tab,
                "print card file, NAME, phones, fits or check, and each criterion's fit parted by tabs");
  command_.flag("--money", typed_.money, "print the income and the cash down after the phones");
  // request() tests for "vcard" alone and takes any other word as CSV, so a word added to this
  // list needs a case there too. The same holds for "sheets" under --print.
  command_
      .option("--format", format_,
              "write the fitting prospects' cards to standard output as export writes them, "
              "in place of the lines: csv or vcard")
      .oneOf({"csv", "vcard"})
      .typeName("csv|vcard");
  command_.flag("--bom", typed_.byteOrderMark,
                "with --format csv: start with UTF-8's byte-order mark, as export --bom");
  command_
      .option("--print", printOut_,
              "print the fitting prospects on the printer as the print-out menu does: "
              "labels (mailing labels) or sheets (card sheets)")
      .oneOf({"labels", "sheets"})
      .typeName("labels|sheets");
  command_.option("CARDFILES", typed_.scopes,
                  "X: (every card file drive X lists) or X:NAME; default every card file of drives A to D");
  command_.footer(matchFooter());
}

bool MatchCommand::parsed() const { return command_.parsed(); }

std::optional<MatchRequest> MatchCommand::request(std::string& problem) const {
  // Works on a copy, so typed_ stays as parsed and a second call gives the same answer. The checks
  // stop at the first fault, and `problem` is left untouched when there is none.
  MatchRequest request = typed_;
  Listing& listing = request.listing;
  // Asks whether the option was given, not whether price_ is empty, so an empty amount goes
  // through the reading instead of passing for no price.
  if (command_.given("--price")) {
    listing.price = readAmount(price_);
    if (!listing.price) {
      problem = "match --price takes an amount such as 265000, $265,000, 265K or 1.2M, not " +
                visibleText(price_, EchoedNameWidth);
      return std::nullopt;
    }
  }
  // A typed 0 is within the range and equals the member's default, so only given() tells "0
  // bedrooms" from no criterion.
  if (command_.given("--bedrooms")) listing.bedrooms = bedrooms_;
  // Each row's last member refers into `request`, so the loop below fills the listing itself; the
  // const of the table does not reach through the reference.
  const struct {
    const char* option;
    const std::string& typed;
    std::optional<std::string>& text;
  } texts[] = {{"--style", style_, listing.style},
               {"--garage", garage_, listing.garage},
               {"--land", land_, listing.land},
               {"--area", area_, listing.area}};
  for (const auto& text : texts) {
    if (!command_.given(text.option)) continue;
    // The listing holds its texts in code page 437, as the cards do. Blanks go first, so a text of
    // blanks alone ends up empty and is refused below rather than becoming a criterion with
    // nothing to look for.
    text.text = cp437FromUtf8(withoutOuterBlanks(text.typed));
    if (!text.text || text.text->empty()) {
      problem = std::string("match ") + text.option + " takes a text that a card can hold, not '" +
                visibleText(text.typed, EchoedNameWidth) + "'";
      return std::nullopt;
    }
  }
  // Must follow the readings above, which fill the listing. Output options or card files alone,
  // such as --tab, do not make a request.
  if (!listing.givesAny()) {
    problem = "match needs what the house offers: --price, --bedrooms, --style, --garage, --land or --area";
    return std::nullopt;
  }
  // Without --format the optional stays empty, which is what makes the match write lines.
  if (!format_.empty()) request.format = format_ == "vcard" ? ExportFormat::Vcard : ExportFormat::Csv;
  if (!printOut_.empty()) request.printOut = printOut_ == "sheets" ? PrintOut::Sheets : PrintOut::Labels;
  // An empty optional differs from Csv too, so this refuses --bom without any --format as well as
  // with vcard.
  if (request.byteOrderMark && request.format != ExportFormat::Csv) {
    problem = "match --bom goes with --format csv";
    return std::nullopt;
  }
  if (request.format && (request.tab || request.money || request.printOut)) {
    problem = "match --format writes cards in place of the lines: --tab, --money and --print go without it";
    return std::nullopt;
  }
  // Looks at the text alone, with no drive at hand. With no scopes typed the loop has nothing to
  // refuse, and the list goes on empty.
  for (const std::string& scope : request.scopes) {
    if (!driveCardFile(scope)) {
      problem =
          "match looks in X: (a drive A to D) or X:NAME (a card file), not " + visibleText(scope, EchoedNameWidth);
      return std::nullopt;
    }
  }
  return request;
}

}  // namespace cardminder
