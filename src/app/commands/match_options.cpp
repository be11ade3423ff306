// The match command's options: what a listing gives (price, bedrooms and texts), the
// output forms and the card files, read and checked after the parse.
#include "app/commands/match_options.h"

#include <CLI/CLI.hpp>

#include "app/commands/card_file_argument.h"
#include "core/cp437.h"
#include "core/field_reading.h"
#include "exchange/visible_text.h"

namespace cardminder {

// Binds the match options to the object's own fields and, once the parse has filled them, turns
// them into a checked request. The constructor hands CLI11 references to those fields, so the
// values exist only after the parse, and `request` is to be called when `parsed` is true. Output
// flags and card files land directly in `typed_`; price, bedrooms and texts wait in separate
// fields until `request` reads them into the listing.
MatchCommand::MatchCommand(CLI::App& app)
    : command_(app.add_subcommand("match", "print a line for each prospect, in every card file of drives A to D, whose "
                                           "price range, bedrooms and wishes fit a house for sale")) {
  command_->fallthrough();
  command_->add_option("--price", price_, "the asking price: 265000, $265,000, 265K or 1.2M")->type_name("AMOUNT");
  // The empty description keeps the range out of the help text; the check itself still refuses a
  // number outside 0 to 99.
  command_->add_option("--bedrooms", bedrooms_, "the number of bedrooms")->check(CLI::Range(0, 99).description(""))->type_name("N");
  command_->add_option("--style", style_, "the style (ranch, split level, ...), found in the STYLE field")->type_name("TEXT");
  command_->add_option("--garage", garage_, "the garage, found in the GARAGE field")->type_name("TEXT");
  command_->add_option("--land", land_, "the land, found in the LAND field")->type_name("TEXT");
  command_->add_option("--area", area_, "where the house is, found in the AREA DESIRED field")->type_name("TEXT");
  command_->add_flag("--tab", typed_.tab,
                     "print card file, NAME, phones, fits or check, and each criterion's fit parted by tabs");
  command_->add_flag("--money", typed_.money, "print the income and the cash down after the phones");
  command_->add_option("CARDFILES", typed_.scopes,
                       "X: (every card file drive X lists) or X:NAME; default every card file of drives A to D");
  command_->footer(
      "A price range is read as 250-300K, $250,000 to $300,000, under 300K, up to 1.2M, 300K+,\n"
      "at least 300K, or one amount (within 10 %); bedrooms as 3, 3-4, 3+ or at least 3; a text\n"
      "fits a field that holds it, letter case aside, in one of its parts between /, , and \"or\".\n"
      "Prospects whose fields fit come first; those with a field blank or not readable follow\n"
      "under a heading; those whose fields ask for something else are left out.\n"
      "Exit status: 0 when a prospect fits, 1 when none does, 2 for a bad command line.");
}

bool MatchCommand::parsed() const { return command_->parsed(); }

// Checks run in the order price, texts, no criterion at all, card files; the first that fails sets
// `problem` and ends the call. On success `problem` is left untouched.
std::optional<MatchRequest> MatchCommand::request(std::string& problem) const {
  // Filling a copy leaves `typed_` as the parse left it, so a second call gives the same answer.
  MatchRequest request = typed_;
  Listing& listing = request.listing;
  if (command_->count("--price") > 0) {
    listing.price = readAmount(price_);
    if (!listing.price) {
      problem = "match --price takes an amount such as 265000, $265,000, 265K or 1.2M, not " + visibleText(price_, EchoedNameWidth);
      return std::nullopt;
    }
    listing.priceGiven = price_;
  }
  // The count, not the value, tells whether the option was given: 0 is both the field's default
  // and a number the range allows.
  if (command_->count("--bedrooms") > 0) listing.bedrooms = bedrooms_;
  // Each row refers to the typed text and to the listing's own field, so assigning `text.text`
  // below fills `listing` even though the row is const.
  const struct {
    const char* option;
    const std::string& typed;
    std::optional<std::string>& text;
  } texts[] = {{"--style", style_, listing.style},
               {"--garage", garage_, listing.garage},
               {"--land", land_, listing.land},
               {"--area", area_, listing.area}};
  for (const auto& text : texts) {
    if (command_->count(text.option) == 0) continue;
    // Outer blanks go first, so "  ranch " becomes "ranch", while a text of blanks alone ends up
    // empty and is refused.
    text.text = cp437FromUtf8(withoutOuterBlanks(text.typed));
    if (!text.text || text.text->empty()) {
      problem = std::string("match ") + text.option + " takes a text that a card can hold, not '" + visibleText(text.typed, EchoedNameWidth) + "'";
      return std::nullopt;
    }
  }
  if (!listing.givesAny()) {
    problem = "match needs what the house offers: --price, --bedrooms, --style, --garage, --land or --area";
    return std::nullopt;
  }
  // With no card file named the loop does nothing, and the empty list stands for the default.
  for (const std::string& scope : request.scopes) {
    if (!driveCardFile(scope)) {
      problem = "match looks in X: (a drive A to D) or X:NAME (a card file), not " + visibleText(scope, EchoedNameWidth);
      return std::nullopt;
    }
  }
  return request;
}

}  // namespace cardminder
