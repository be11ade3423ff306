// A card's fit to a listing, field by field: a table of listings and card fields to how
// each criterion fits and the words that tell it, and the groups and counts built on them.
#include <gtest/gtest.h>

#include <map>

#include "core/listing_fit.h"

namespace cardminder {
namespace {

ProspectCard cardWith(std::map<CardField, std::string> fields) {
  ProspectCard card;
  card.name() = "Prospect";
  for (auto& [field, text] : fields) card[field] = std::move(text);
  return card;
}

Listing priced(std::int64_t dollars, std::string given) {
  Listing listing;
  listing.price = dollars;
  listing.priceGiven = std::move(given);
  return listing;
}

Listing withBedrooms(std::int64_t count) {
  Listing listing;
  listing.bedrooms = count;
  return listing;
}

Listing withText(std::optional<std::string> Listing::*member, std::string text) {
  Listing listing;
  listing.*member = std::move(text);
  return listing;
}

TEST(ListingFit, EachCriterionFitsIsBlankIsNotReadableOrAsksOtherwise) {
  const struct {
    Listing listing;
    std::map<CardField, std::string> fields;
    CriterionFit fit;
  } cases[] = {
      {priced(265'000, "265K"), {{CardField::PriceRange, "250-300K"}}, {Fit::Fits, "price 265K in 250-300K"}},
      {priced(265'000, "265K"), {{CardField::PriceRange, "  $250,000 to $300,000 "}}, {Fit::Fits, "price 265K in $250,000 to $300,000"}},
      {priced(265'000, "265K"), {{CardField::PriceRange, "250K"}}, {Fit::Fits, "price 265K near 250K"}},
      {priced(300'000, "300K"), {{CardField::PriceRange, "250-300K"}}, {Fit::Fits, "price 300K in 250-300K"}},  // ends included
      {priced(300'000, "300K"), {{CardField::PriceRange, "under 300K"}}, {Fit::Contradicts, "price 300K not in under 300K"}},
      {priced(276'000, "276K"), {{CardField::PriceRange, "250K"}}, {Fit::Contradicts, "price 276K not in 250K"}},
      {priced(265'000, "265K"), {{CardField::PriceRange, "300K+"}}, {Fit::Contradicts, "price 265K not in 300K+"}},
      {priced(265'000, "265K"), {}, {Fit::Blank, "price blank"}},
      {priced(265'000, "265K"), {{CardField::PriceRange, "   "}}, {Fit::Blank, "price blank"}},
      {priced(265'000, "265K"), {{CardField::PriceRange, " call me "}}, {Fit::NotReadable, "price not readable: 'call me'"}},
      {priced(265'000, "265K"), {{CardField::Income, "250-300K"}}, {Fit::Blank, "price blank"}},  // the price range field only
      {withBedrooms(3), {{CardField::Bedrooms, "3-4"}}, {Fit::Fits, "bedrooms 3 in 3-4"}},
      {withBedrooms(5), {{CardField::Bedrooms, "at least 3 bedrooms"}}, {Fit::Fits, "bedrooms 5 in at least 3 bedrooms"}},
      {withBedrooms(2), {{CardField::Bedrooms, "3+"}}, {Fit::Contradicts, "bedrooms 2 not in 3+"}},
      {withBedrooms(3), {{CardField::Bedrooms, "several"}}, {Fit::NotReadable, "bedrooms not readable: 'several'"}},
      {withText(&Listing::area, "keizer"), {{CardField::AreaDesired, "Keizer / West Salem"}}, {Fit::Fits, "area Keizer"}},
      {withText(&Listing::area, "west"), {{CardField::AreaDesired, "Keizer / West Salem"}}, {Fit::Fits, "area West Salem"}},
      {withText(&Listing::area, "dallas"), {{CardField::AreaDesired, "Keizer / West Salem"}},
       {Fit::Contradicts, "area dallas not in 'Keizer / West Salem'"}},
      {withText(&Listing::area, "keizer or west"), {{CardField::AreaDesired, "Keizer or West Salem"}},
       {Fit::Contradicts, "area keizer or west not in 'Keizer or West Salem'"}},  // a phrase stays inside one part
      {withText(&Listing::area, "SALEM"), {{CardField::City, "Salem"}}, {Fit::Blank, "area blank"}},
      {withText(&Listing::style, "split level"), {{CardField::Style, "Ranch or Split Level"}}, {Fit::Fits, "style Split Level"}},
      {withText(&Listing::style, "tudor"), {{CardField::Style, "Any"}}, {Fit::Fits, "style Any"}},
      {withText(&Listing::style, "tudor"), {{CardField::Style, "anything"}}, {Fit::Contradicts, "style tudor not in 'anything'"}},
      {withText(&Listing::garage, "2 car"), {{CardField::Garage, "2 CAR, attached"}}, {Fit::Fits, "garage 2 CAR"}},
      {withText(&Listing::land, "jos\x82"), {{CardField::Land, "near JOS\x90 creek"}}, {Fit::Fits, "land near JOS\x90 creek"}},  // É is é
      {withText(&Listing::land, "jose"), {{CardField::Land, "near JOS\x90 creek"}}, {Fit::Contradicts, "land jose not in 'near JOS\x90 creek'"}},
  };
  for (const auto& c : cases) {
    const CardFit fit = fitOf(c.listing, cardWith(c.fields));
    ASSERT_EQ(fit.criteria.size(), 1u) << c.fit.words;
    EXPECT_EQ(fit.criteria[0].fit, c.fit.fit) << c.fit.words;
    EXPECT_EQ(fit.criteria[0].words, c.fit.words);
    // The quick look a match passes cards over by tells the same.
    EXPECT_EQ(contradicts(c.listing, cardWith(c.fields)), c.fit.fit == Fit::Contradicts) << c.fit.words;
  }
}

TEST(ListingFit, EveryGivenCriterionIsToldInFieldOrderAndCounted) {
  Listing listing = priced(265'000, "$265,000");
  listing.bedrooms = 3;
  listing.style = "ranch";
  listing.area = "keizer";
  const CardFit all = fitOf(listing, cardWith({{CardField::PriceRange, "250-300K"},
                                               {CardField::Bedrooms, "3"},
                                               {CardField::Style, "ranch"},
                                               {CardField::AreaDesired, "Keizer"}}));
  EXPECT_EQ(all.criteria, (std::vector<CriterionFit>{{Fit::Fits, "price $265,000 in 250-300K"},
                                                     {Fit::Fits, "bedrooms 3 in 3"},
                                                     {Fit::Fits, "style ranch"},
                                                     {Fit::Fits, "area Keizer"}}));
  EXPECT_TRUE(all.fitsEvery());
  EXPECT_EQ(all.fitting(), 4);

  const ProspectCard doubtfulCard = cardWith({{CardField::PriceRange, "call me"}, {CardField::AreaDesired, "Keizer"}});
  const CardFit doubtful = fitOf(listing, doubtfulCard);
  EXPECT_FALSE(contradicts(listing, doubtfulCard));
  EXPECT_FALSE(doubtful.fitsEvery());
  EXPECT_FALSE(doubtful.has(Fit::Contradicts));
  EXPECT_TRUE(doubtful.has(Fit::NotReadable));
  EXPECT_TRUE(doubtful.has(Fit::Blank));
  EXPECT_EQ(doubtful.fitting(), 1);

  const ProspectCard againstCard = cardWith({{CardField::PriceRange, "call me"}, {CardField::Bedrooms, "4+"}});
  const CardFit against = fitOf(listing, againstCard);
  EXPECT_TRUE(contradicts(listing, againstCard));  // the second criterion asks for something else
  EXPECT_TRUE(against.has(Fit::Contradicts));
  EXPECT_FALSE(against.fitsEvery());
  EXPECT_EQ(against.fitting(), 0);
}

}  // namespace
}  // namespace cardminder
