/*
 * Checks which background the info panel chooses for a country, that the chosen picture reaches
 * the frame, and what a plain panel passes on or leaves alone. Rulers and countries are built on
 * the stack and linked by hand, then drawn through the panel. Drawing is judged by comparing
 * copies of the whole frame from before and after. The character world is installed globally for
 * each test and taken out again in TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "support/sample_world.h"
#include "ui/info_panel.h"
#include "ui_support.h"

namespace {
namespace info_panel_test {

namespace {

// The panels' pictures from the sample world, on a 1024 x 768 display.
class InfoPanels : public DisplayTest {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
    // The realm reads its ruler through the records, as in a game.
    InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  }
  void TearDown() override {
    InstallCharacterWorld(nullptr);
    DisplayTest::TearDown();
  }

  // Copies the frame row by row, so pixel (x, y) is at y * width + x. It is a copy, so later
  // drawing leaves an earlier result as it was.
  static std::vector<uint16_t> Frame() {
    CDrawImage& frame = *CDisplayManager::GetFrameImage();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < frame.GetHeight(); ++y)
      for (int x = 0; x < frame.GetWidth(); ++x) pixels.push_back(PixelOf(frame, x, y));
    return pixels;
  }
};

}  // namespace

TEST_F(InfoPanels, TheBackgroundIsTheFirstMatchOfTheRealmsKind) {
  using B = CInfoPanel::Background;
  struct Case {
    const char* name;
    bool ruler;
    uint32_t culture, religion, government;
    const CTitleTier* tier;
    B expected;
  };
  // The order of choice is culture, religion, government and then tier. The Turkish ruler has
  // religion 2 and government 1 as well, which alone would give Muslim or Republic, but his
  // culture is asked first. The tier counts only under government 0, and without a ruler nothing
  // is chosen.
  const Case cases[] = {
      {"no ruler, whatever the realm", false, 36, 2, 1, GetKingdomTier(), B::NoBackground},
      {"a muslim ruler of a mongol country", true, 36, 2, 0, GetKingdomTier(), B::Mongol},
      {"a turkish ruler before his faith", true, 33, 2, 1, GetDuchyTier(), B::Turks},
      {"a muslim", true, 1, 2, 1, GetKingdomTier(), B::Muslim},
      {"a pagan republic: faith before government", true, 1, 4, 1, GetCountyTier(), B::Pagan},
      {"a catholic republic", true, 1, 0, 1, GetKingdomTier(), B::Republic},
      {"a bishopric", true, 1, 0, 2, GetDuchyTier(), B::Order},
      {"a knight order", true, 1, 0, 3, GetCountyTier(), B::Order},
      {"a feudal kingdom", true, 1, 0, 0, GetKingdomTier(), B::Kingdom},
      {"a feudal duchy", true, 1, 1, 0, GetDuchyTier(), B::Duchy},
      {"a feudal county", true, 1, 0, 0, GetCountyTier(), B::County},
      {"a feudal realm without tier", true, 1, 0, 0, nullptr, B::NoBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCharacter ruler;
    ruler.culture = c.culture;
    ruler.religion = c.religion;
    CCountry country;
    if (c.ruler) country.SetRulerRecord(&ruler);
    country.SetFormOfGovernment(c.government);
    country.SetTier(c.tier);
    EXPECT_EQ(CInfoPanel::ChooseBackground(country), c.expected);
    // The country, declared later, is destroyed first; unlinked here, it no longer refers to the
    // ruler on the stack by then.
    country.SetRulerRecord(nullptr);
  }
}

TEST_F(InfoPanels, TheChosenBackgroundIsDrawnAtTheLeftEdgeAndNoneLeavesTheFrame) {
  CInfoPanel panel(nullptr);
  CCharacter ruler;
  CCountry country;
  country.SetTier(GetKingdomTier());
  const std::vector<uint16_t> before = Frame();
  // With no ruler there is no background, even for a kingdom, so not one pixel may change.
  panel.DrawCountryBackground(country, 100);
  EXPECT_EQ(Frame(), before);

  country.SetRulerRecord(&ruler);
  panel.DrawCountryBackground(country, 100);
  CGraphicElement& kingdom = panel.GetBackground(CInfoPanel::Kingdom);
  EXPECT_EQ(kingdom.GetX(), 0);
  EXPECT_EQ(kingdom.GetY(), 100);
  EXPECT_NE(Frame(), before);
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // The picture starts at (0, 100), so frame pixel (20, 120) shows picture pixel (20, 20).
  EXPECT_EQ(PixelOf(frame, 20, 120), PixelOf(*kingdom.GetImage(), 20, 20));
  country.SetRulerRecord(nullptr);
}

TEST_F(InfoPanels, ButtonsOtherThanThePanelsOwnReachTheOwner) {
  RecordingPanelOwner owner;
  CInfoPanel panel(&owner);
  // The panel keeps ids 27 to 32 for itself; of the 41 ids sent, the other 35 must reach the owner
  // in the order sent.
  for (uint32_t id = 0; id <= 40; ++id) panel.OnButton(id);
  std::vector<uint32_t> expected;
  for (uint32_t id = 0; id <= 40; ++id)
    if (id < 27 || id > 32) expected.push_back(id);
  EXPECT_EQ(owner.buttons, expected);
}

TEST_F(InfoPanels, ThePlainPanelShowsNothingButHasTheColumnsSize) {
  CInfoPanel panel(nullptr);
  panel.SetPosition(0, 50);
  const std::vector<uint16_t> before = Frame();
  EXPECT_EQ(panel.Draw(0), 0);
  panel.Refresh();
  panel.Hide();
  EXPECT_EQ(Frame(), before);
  EXPECT_EQ(panel.RolloverText(100, 100), "");
  EXPECT_EQ(panel.SecondRolloverText(100, 100), "");
  EXPECT_TRUE(panel.GetTarget().IsNull());
  EXPECT_EQ(panel.GetWidth(), 244);
  EXPECT_EQ(panel.GetDirectionArrow().GetFrameCount(), 30);
}

}  // namespace info_panel_test
}  // namespace
