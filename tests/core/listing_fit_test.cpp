// A card's fit to a listing, field by field: a table of listings and card fields to how
// each criterion fits and the words that tell it, and the groups and counts built on them.
#include <gtest/gtest.h>

#include <map>

#include "core/listing_fit.h"

namespace cardminder {
namespace {

// These tests build small listings and cards, hand them to fitOf and check what it says of each
// criterion the listing sets. The helpers make a card from a map of fields, or a listing with a
// single criterion, so that a table row tests one rule at a time. A CardFit holds one CriterionFit
// per criterion asked for, with its verdict and, unless the caller declines them, the words that
// explain it. The last test sets several criteria at once and checks their order and the summary
// calls built on the verdicts.
ProspectCard cardWith(std::map<CardField, std::string> fields) {
  ProspectCard card;
  card.name() = "Prospect";
  // The map came in by value, so moving the texts out empties only this function's copy and not
  // the caller's table.
  for (auto& [field, text] : fields) card[field] = std::move(text);
  return card;
}

// The other criteria stay unset, and fitOf leaves unset criteria out of its result, so the fit has
// exactly one entry.
Listing priced(std::int64_t dollars) {
  Listing listing;
  listing.price = dollars;
  return listing;
}

Listing withBedrooms(std::int64_t count) {
  Listing listing;
  listing.bedrooms = count;
  return listing;
}

// The pointer to member picks which optional text to fill, so one helper serves area, style,
// garage and land.
Listing withText(std::optional<std::string> Listing::*member, std::string text) {
  Listing listing;
  listing.*member = std::move(text);
  return listing;
}

TEST(ListingFit, EachCriterionFitsIsBlankIsNotReadableOrAsksOtherwise) {
  // A single price in the field is matched loosely and a range strictly: 265,000 fits 250K as
  // near, but not 250K-250K, which takes 250,000 alone. Limits given in words leave out the amount
  // they name, so under 300K ends at 299,999 and over 1M starts at 1,000,001. A single bedroom
  // count is exact: 4 does not fit 3.
  const struct {
    Listing listing;
    // Fields left out of the map are blank on the card. A criterion reads its own field and no
    // related one: an Income of 250-300K leaves the price blank, and a City of Salem leaves the
    // area blank.
    std::map<CardField, std::string> fields;
    // The words are compared in full, so these rows also fix their format. A text that fits is
    // told in the card's spelling (asked keizer, told Keizer), while one that does not is told as
    // asked, with the field's text in quotes. Land is told in the listing's unit: against 10,000
    // sq ft, a quarter acre becomes 43,560 / 4 = 10,890 sq ft.
    CriterionFit fit;
  } cases[] = {
      {priced(265'000), {{CardField::PriceRange, "250-300K"}}, {Fit::Fits, "price $265,000 in $250,000-$300,000"}},
      {priced(265'000),
       {{CardField::PriceRange, "  $250,000 to $300,000 "}},
       {Fit::Fits, "price $265,000 in $250,000-$300,000"}},
      {priced(265'000), {{CardField::PriceRange, "250K"}}, {Fit::Fits, "price $265,000 near $250,000"}},
      {priced(300'000),
       {{CardField::PriceRange, "250-300K"}},
       {Fit::Fits, "price $300,000 in $250,000-$300,000"}},  // ends included
      {priced(300'000),
       {{CardField::PriceRange, "under 300K"}},
       {Fit::Contradicts, "price $300,000 not in up to $299,999"}},
      {priced(276'000), {{CardField::PriceRange, "250K"}}, {Fit::Contradicts, "price $276,000 not near $250,000"}},
      {priced(265'000), {{CardField::PriceRange, "300K+"}}, {Fit::Contradicts, "price $265,000 not in $300,000+"}},
      {priced(1'200'000), {{CardField::PriceRange, "over 1M"}}, {Fit::Fits, "price $1,200,000 in $1,000,001+"}},
      {priced(265'000), {{CardField::PriceRange, "250K-250K"}}, {Fit::Contradicts, "price $265,000 not in $250,000"}},
      {priced(250'000), {{CardField::PriceRange, "250K-250K"}}, {Fit::Fits, "price $250,000 in $250,000"}},
      // A field that does not read whole is read by its parts, and a part that reads tells.
      {priced(265'000),
       {{CardField::PriceRange, "250-300K, flexible"}},
       {Fit::Fits, "price $265,000 in $250,000-$300,000"}},
      {priced(265'000), {{CardField::PriceRange, "call / any"}}, {Fit::Fits, "price any"}},
      {priced(265'000), {}, {Fit::Blank, "price blank"}},
      {priced(265'000), {{CardField::PriceRange, "   "}}, {Fit::Blank, "price blank"}},
      {priced(265'000), {{CardField::PriceRange, " call me "}}, {Fit::NotReadable, "price not readable: 'call me'"}},
      {priced(265'000), {{CardField::Income, "250-300K"}}, {Fit::Blank, "price blank"}},  // the price range field only
      {withBedrooms(3), {{CardField::Bedrooms, "3-4"}}, {Fit::Fits, "bedrooms 3 in 3-4"}},
      {withBedrooms(3), {{CardField::Bedrooms, "3-3"}}, {Fit::Fits, "bedrooms 3 in 3"}},
      {withBedrooms(5), {{CardField::Bedrooms, "at least 3 bedrooms"}}, {Fit::Fits, "bedrooms 5 in 3+"}},
      {withBedrooms(3), {{CardField::Bedrooms, "up to 4 br"}}, {Fit::Fits, "bedrooms 3 in up to 4"}},
      {withBedrooms(2), {{CardField::Bedrooms, "3+"}}, {Fit::Contradicts, "bedrooms 2 not in 3+"}},
      {withBedrooms(4), {{CardField::Bedrooms, "3"}}, {Fit::Contradicts, "bedrooms 4 not in 3"}},
      {withBedrooms(3), {{CardField::Bedrooms, "several"}}, {Fit::NotReadable, "bedrooms not readable: 'several'"}},
      {withText(&Listing::area, "keizer"),
       {{CardField::AreaDesired, "Keizer / West Salem"}},
       {Fit::Fits, "area Keizer"}},
      {withText(&Listing::area, "west"),
       {{CardField::AreaDesired, "Keizer / West Salem"}},
       {Fit::Fits, "area West Salem"}},
      {withText(&Listing::area, "dallas"),
       {{CardField::AreaDesired, "Keizer / West Salem"}},
       {Fit::Contradicts, "area dallas not in 'Keizer / West Salem'"}},
      {withText(&Listing::area, "keizer or west"),
       {{CardField::AreaDesired, "Keizer or West Salem"}},
       {Fit::Contradicts, "area keizer or west not in 'Keizer or West Salem'"}},  // a phrase stays inside one part
      {withText(&Listing::area, "SALEM"), {{CardField::City, "Salem"}}, {Fit::Blank, "area blank"}},
      // The style by its word table: one group fits, another asks otherwise, what the
      // table cannot place is to check with its text.
      {withText(&Listing::style, "split level"),
       {{CardField::Style, "Ranch or Split Level"}},
       {Fit::Fits, "style Split Level"}},
      {withText(&Listing::style, "ranch"), {{CardField::Style, "Single level"}}, {Fit::Fits, "style Single level"}},
      {withText(&Listing::style, "ranch"), {{CardField::Style, "1 story / 2-story"}}, {Fit::Fits, "style 1 story"}},
      {withText(&Listing::style, "ranch"),
       {{CardField::Style, "2 story or split"}},
       {Fit::Contradicts, "style ranch not in '2 story or split'"}},
      {withText(&Listing::style, "ranch"),
       {{CardField::Style, "2 story, Colonial"}},
       {Fit::NotReadable, "style unsure: '2 story, Colonial'"}},
      {withText(&Listing::style, "ranch"),
       {{CardField::Style, "Colonial"}},
       {Fit::NotReadable, "style unsure: 'Colonial'"}},
      {withText(&Listing::style, "colonial"), {{CardField::Style, "Colonial"}}, {Fit::Fits, "style Colonial"}},
      {withText(&Listing::style, "tudor"), {{CardField::Style, "Any"}}, {Fit::Fits, "style Any"}},
      {withText(&Listing::style, "tudor"), {{CardField::Style, "Ranch"}}, {Fit::NotReadable, "style unsure: 'Ranch'"}},
      // A garage given as cars is read as a count, a size of land as a size; other texts
      // are found in the field.
      {withText(&Listing::garage, "2 car"),
       {{CardField::Garage, "2 CAR, attached"}},
       {Fit::Fits, "garage 2 car in 2 car"}},
      {withText(&Listing::garage, "two car garage"),
       {{CardField::Garage, "2-3 car"}},
       {Fit::Fits, "garage 2 car in 2-3 car"}},
      {withText(&Listing::garage, "3-car"),
       {{CardField::Garage, "double garage"}},
       {Fit::Contradicts, "garage 3 car not in 2 car"}},
      {withText(&Listing::garage, "2"),
       {{CardField::Garage, "carport"}},
       {Fit::NotReadable, "garage not readable: 'carport'"}},
      {withText(&Listing::garage, "attached"),
       {{CardField::Garage, "2 CAR, attached"}},
       {Fit::Fits, "garage attached"}},
      {withText(&Listing::land, "1/2 acre"),
       {{CardField::Land, "half acre lot"}},
       {Fit::Fits, "land 0.5 acre near 0.5 acre"}},
      {withText(&Listing::land, "1/2 acre"),
       {{CardField::Land, "1+ acres"}},
       {Fit::Contradicts, "land 0.5 acre not in 1+ acres"}},
      {withText(&Listing::land, "2 acres"), {{CardField::Land, "1-5 acres"}}, {Fit::Fits, "land 2 acres in 1-5 acres"}},
      {withText(&Listing::land, "10,000 sq ft"),
       {{CardField::Land, "1/4 acre"}},
       {Fit::Fits, "land 10,000 sq ft near 10,890 sq ft"}},
      {withText(&Listing::land, "10,000 sq ft"),
       {{CardField::Land, "1 acre"}},
       {Fit::Contradicts, "land 10,000 sq ft not near 43,560 sq ft"}},
      {withText(&Listing::land, "1 acre"),
       {{CardField::Land, "big yard"}},
       {Fit::NotReadable, "land not readable: 'big yard'"}},
      {withText(&Listing::land, "jos\x82"),
       {{CardField::Land, "near JOS\x90 creek"}},
       {Fit::Fits, "land near JOS\x90 creek"}},  // É is é
      {withText(&Listing::land, "jose"),
       {{CardField::Land, "near JOS\x90 creek"}},
       {Fit::Contradicts, "land jose not in 'near JOS\x90 creek'"}},
  };
  for (const auto& c : cases) {
    // The row is const, so cardWith gets a copy of its fields and the second call below can build
    // the same card again.
    const CardFit fit = fitOf(c.listing, cardWith(c.fields));
    // Asserted before criteria[0] is read; a failure here ends the whole test, so later rows are
    // not tried.
    ASSERT_EQ(fit.criteria.size(), 1u) << c.fit.words;
    EXPECT_EQ(fit.criteria[0].fit, c.fit.fit) << c.fit.words;
    EXPECT_EQ(fit.criteria[0].words, c.fit.words);
    // Told without words (the many copies a match ranks), the fit is the same.
    const CardFit quiet = fitOf(c.listing, cardWith(c.fields), false);
    ASSERT_EQ(quiet.criteria.size(), 1u) << c.fit.words;
    EXPECT_EQ(quiet.criteria[0].fit, c.fit.fit) << c.fit.words;
    // Passing false as the last argument drops the words and must leave the verdict alone.
    EXPECT_TRUE(quiet.criteria[0].words.empty()) << c.fit.words;
  }
}

TEST(ListingFit, EveryGivenCriterionIsToldInFieldOrderAndCounted) {
  // Four criteria are set: price, bedrooms, style and area. Garage and land stay unset, so
  // whatever a card says about them cannot count.
  Listing listing = priced(265'000);
  listing.bedrooms = 3;
  listing.style = "ranch";
  listing.area = "keizer";
  const CardFit all = fitOf(listing, cardWith({{CardField::PriceRange, "250-300K"},
                                               {CardField::Bedrooms, "3"},
                                               {CardField::Style, "ranch"},
                                               {CardField::AreaDesired, "Keizer"}}));
  // The comparison covers order as well as content. The vector stands in its own parentheses
  // because the macro would otherwise take the commas inside the braces as separators between its
  // arguments.
  EXPECT_EQ(all.criteria, (std::vector<CriterionFit>{{Fit::Fits, "price $265,000 in $250,000-$300,000"},
                                                     {Fit::Fits, "bedrooms 3 in 3"},
                                                     {Fit::Fits, "style ranch"},
                                                     {Fit::Fits, "area Keizer"}}));
  EXPECT_TRUE(all.fitsEvery());
  EXPECT_EQ(all.fitting(), 4);

  // The price cannot be read, the area fits, and bedrooms and style are blank. So three different
  // verdicts stand side by side and one of the four criteria fits.
  const CardFit doubtful =
      fitOf(listing, cardWith({{CardField::PriceRange, "call me"}, {CardField::AreaDesired, "Keizer"}}));
  // Fitting every criterion takes more than having no contradiction: an unreadable or blank field
  // is enough to deny it.
  EXPECT_FALSE(doubtful.fitsEvery());
  EXPECT_FALSE(doubtful.has(Fit::Contradicts));
  EXPECT_TRUE(doubtful.has(Fit::NotReadable));
  EXPECT_TRUE(doubtful.has(Fit::Blank));
  EXPECT_EQ(doubtful.fitting(), 1);
  EXPECT_FALSE(doubtful.allBlank());
  // The card has text in Income and Land, but the listing asks about neither, so all of its
  // criteria are still blank.
  EXPECT_TRUE(fitOf(listing, cardWith({{CardField::Income, "60K"}, {CardField::Land, "1 acre"}})).allBlank());

  // Three bedrooms against 4+ is a contradiction, and the unreadable price beside it does not hide
  // that.
  const CardFit against = fitOf(listing, cardWith({{CardField::PriceRange, "call me"}, {CardField::Bedrooms, "4+"}}));
  EXPECT_TRUE(against.has(Fit::Contradicts));
  EXPECT_FALSE(against.fitsEvery());
  // Only a verdict of Fits is counted, so an unreadable price, a contradicted bedroom count and
  // two blank fields come to 0.
  EXPECT_EQ(against.fitting(), 0);
}

}  // namespace
}  // namespace cardminder
