// Coats of arms: the shield by tier and faith over the country's arms, keyed out round the shield.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "character/coat_of_arms.h"
#include "core/culture.h"
#include "country/country_tag.h"
#include "gfx/cached_image.h"
#include "gfx/gfx_support.h"
#include "sample_game.h"

namespace {
namespace coat_of_arms_test {

namespace {

using Arms = SampleGameTest;

}  // namespace

// Builds shield widgets from a ruler, or from an id with a culture and a religion, and checks the
// shape chosen, the pixels drawn and the arms picture used. Arms are looked up by country id, and
// ids without a usable picture share one fallback element, which the tests recognise by comparing
// pointers. The pictures are loaded once for all widgets, so the last test must free and load them
// again after changing the files on disk.
TEST_F(Arms, TheShieldFollowsTierAndEasternFaith) {
  using Shape = CCoatOfArmsWidget::Shape;
  // Neither culture nor faith decides alone. C113 keeps its County shield with culture 33 while
  // Catholic, but turns Muslim with culture 35 and the Jewish faith. Id 1100 is a Duchy with 0 and
  // 0, but Turkish with culture 36 and a pagan faith.
  struct Case {
    const char* what;
    uint32_t id;
    int culture, religion;  // -1: the ruler's
    Shape shape;
  } const cases[] = {
      {"CUMA", CountryIdOfTag("CUMA"), -1, -1, CCoatOfArmsWidget::Turkish},
      {"SELJ", CountryIdOfTag("SELJ"), -1, -1, CCoatOfArmsWidget::Turkish},
      {"DAMA", CountryIdOfTag("DAMA"), -1, -1, CCoatOfArmsWidget::Muslim},
      {"FRAN", FRAN, -1, -1, CCoatOfArmsWidget::Kingdom},
      {"BYZA", CountryIdOfTag("BYZA"), -1, -1, CCoatOfArmsWidget::Kingdom},
      {"NORM", NORM, -1, -1, CCoatOfArmsWidget::Duchy},
      {"C113", CountryIdOfTag("C113"), -1, -1, CCoatOfArmsWidget::County},
      {"1300 without country", 1300, 0, 0, CCoatOfArmsWidget::Kingdom},
      {"1100 without country", 1100, 0, 0, CCoatOfArmsWidget::Duchy},
      {"catholic turkish county", CountryIdOfTag("C113"), 33, RELIGION_CATHOLIC, CCoatOfArmsWidget::County},
      {"jewish persian county", CountryIdOfTag("C113"), 35, RELIGION_JEWISH, CCoatOfArmsWidget::Muslim},
      {"pagan mongol duchy", 1100, 36, RELIGION_PAGAN, CCoatOfArmsWidget::Turkish},
  };
  for (const Case& c : cases) {
    // Catches a tag that was not found before its id is used as an index.
    ASSERT_NE(c.id, 0u) << c.what;
    if (c.culture < 0) {
      // These slots must be empty, so that the cases for 1100 and 1300 get their tier from the id
      // and not from a country.
      ASSERT_EQ(Countries[1100], nullptr);
      ASSERT_EQ(Countries[1300], nullptr);
      CCharacter* ruler = RulerOf(c.id);
      ASSERT_NE(ruler, nullptr) << c.what;
      CCoatOfArmsWidget arms(*ruler);
      EXPECT_EQ(arms.GetShape(), c.shape) << c.what;
      EXPECT_EQ(arms.GetCountryId(), c.id) << c.what;
    } else {
      CCoatOfArmsWidget arms(c.id, uint32_t(c.culture), uint32_t(c.religion));
      EXPECT_EQ(arms.GetShape(), c.shape) << c.what;
    }
  }
}

TEST_F(Arms, TheArmsShowInsideTheShieldAndTheKeyOutsideIt) {
  const uint16_t key = uint16_t(CDisplayManager::GetColourKey());
  CCoatOfArmsWidget france(*RulerOf(FRAN));
  CCoatOfArmsWidget normandy(*RulerOf(NORM));
  CImageBase& f = *france.GetImage();
  CImageBase& n = *normandy.GetImage();
  EXPECT_TRUE(f.HasColourKeyPixels());
  EXPECT_EQ(PixelOf(f, 2, 2), key) << "the mask keys out the corner";
  EXPECT_EQ(PixelOf(f, 125, 125), key);
  int differing = 0;
  // Samples 10 by 10 points, y from 50 to 95 and x from 40 to 85. More than 50 of the 100 must
  // differ, which leaves room for places where both arms have the same colour.
  for (int y = 50; y < 100; y += 5)
    for (int x = 40; x < 90; x += 5) {
      EXPECT_NE(PixelOf(f, x, y), key) << x << "," << y;
      differing += PixelOf(f, x, y) != PixelOf(n, x, y);
    }
  EXPECT_GT(differing, 50) << "each country shows its own arms inside the shield";
  EXPECT_EQ(france.soundId, CCoatOfArmsWidget::ClickSound);
}

TEST_F(Arms, ArmsFilesComeOnlyFromPlainTagsAndMissingOnesShareTheFallback) {
  EXPECT_EQ(CCoatOfArmsWidget::ArmsFileOf(FRAN), "gfx\\coa\\FRAN.bmp");
  EXPECT_EQ(CCoatOfArmsWidget::ArmsFileOf(0), "gfx\\coa\\----.bmp");
  // Ids whose picture is missing share one element.
  CGraphicElement* none = CCoatOfArmsWidget::ArmsPictureOf(NoneCountryId);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(CCoatOfArmsWidget::ArmsPictureOf(0), none);
  // An id beyond the table of tags must also lead to the fallback instead of reading past the end.
  EXPECT_EQ(CCoatOfArmsWidget::ArmsPictureOf(CountryTagCount + 5), none);
  EXPECT_NE(CCoatOfArmsWidget::ArmsPictureOf(FRAN), none);
  // A character without a country takes NONE's arms.
  CCharacter* king = RulerOf(FRAN);
  // The index is kept and put back afterwards, because the king belongs to the running game.
  const uint32_t country = king->GetCountryIndex();
  king->SetCountryIndex(0);
  EXPECT_EQ(CCoatOfArmsWidget(*king).GetCountryId(), NoneCountryId);
  king->SetCountryIndex(country);
}

TEST_F(Arms, DamagedArmsAndMasksFallBackAndNothingIsDrawnFromThePlaceholder) {
  const std::string france = dir.Read("gfx/coa/FRAN.bmp");
  // Above 200 bytes, a third is at least 67, so the cut file still has its 54 bytes of bitmap
  // headers and lacks pixel data instead.
  ASSERT_GT(france.size(), 200u);
  dir.Write("gfx/coa/FRAN.bmp", france.substr(0, france.size() / 3));
  std::string mask = dir.Read("gfx/coa/kingdom_mask.bmp");
  // Starts at 2 to leave the bitmap's signature in place, so the file still looks like a bitmap
  // while the rest of its headers is nonsense.
  for (size_t i = 2; i < 54 && i < mask.size(); ++i) mask[i] = char(0xFF);
  dir.Write("gfx/coa/kingdom_mask.bmp", mask);
  FreeCoatOfArmsPictures();
  LoadCoatOfArmsPictures();
  EXPECT_EQ(CCoatOfArmsWidget::ArmsPictureOf(FRAN), CCoatOfArmsWidget::ArmsPictureOf(NoneCountryId));
  CCoatOfArmsWidget arms(*RulerOf(FRAN));
  // The shape follows from the ruler, so it stays Kingdom even when that shield's mask cannot be
  // used.
  EXPECT_EQ(arms.GetShape(), CCoatOfArmsWidget::Kingdom);
  // Without its mask the corner keeps the blank picture's key; the fallback arms fill the shield.
  const uint16_t key = uint16_t(CDisplayManager::GetColourKey());
  EXPECT_NE(PixelOf(*arms.GetImage(), 64, 80), key);
}

}  // namespace coat_of_arms_test
}  // namespace
