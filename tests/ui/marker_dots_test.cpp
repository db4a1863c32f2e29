// The battle dots over the minimap, on the 1066 sample played as FRAN: a dot for each of its occupied
// provinces where a human player's army attacks, only while it is at war.

#include "ui/marker_dots.h"

#include <gtest/gtest.h>

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_support.h"
#include "main_interface_game.h"
#include "map/map_view.h"
#include "military/land_combat.h"
#include "military/unit.h"

namespace {
namespace marker_dots_test {

namespace {

constexpr int32_t Paris = 101;

class MarkerDots : public MainInterfaceGame {
protected:
  // An army of a country played by the computer.
  static CUnit* ComputerArmy() {
    for (uint32_t tag = 0; tag < CountryTagCount; ++tag)
      if (tag != FRAN && Countries[tag] && Countries[tag]->GetUnits().GetHeadNode())
        return Countries[tag]->GetUnits().GetHeadNode()->element;
    return nullptr;
  }
  static CUnit* FirstUnitOf(uint32_t tag) {
    auto* node = Countries[tag]->GetUnits().GetHeadNode();
    return node ? node->element : nullptr;
  }
  // The frame's pixel that far from the minimap point of the province's centre, after the dots alone
  // are drawn.
  static uint16_t DrawnAt(CMarkerDots& dots, int32_t province, int32_t dx = 0, int32_t dy = 0) {
    CDrawImage& frame = *CDisplayManager::GetFrameImage();
    frame.Fill(0);
    dots.Draw(0);
    const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(province));
    const CPoint at = CMapCamera::MapToMinimap(centre.x, centre.y);
    return PixelOf(frame, at.x + dx, at.y + dy);
  }
  static int Inked() { return CountInked(*CDisplayManager::GetFrameImage()); }
};

}  // namespace

TEST_F(MarkerDots, AnOccupiedProvinceShowsADotWhileAHumanArmyAttacksThere) {
  ASSERT_NE(mi, nullptr);
  CProvince* paris = GetProvince(Paris);
  CUnit* host = FirstUnitOf(FRAN);
  ASSERT_NE(host, nullptr);
  CMarkerDots dots(mi);
  const uint8_t wasAtWar = mi->atWar;

  struct Case {
    const char* what;
    bool atWar, occupied, attack;
    bool dot;
  } const cases[] = {
      {"at peace", false, true, true, false},
      {"held and controlled", true, false, true, false},
      {"occupied, no battle", true, true, false, false},
      {"occupied and attacked", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mi->atWar = c.atWar ? 1 : 0;
    paris->SetControllerRecord(c.occupied ? Countries[NORM] : Countries[FRAN]);
    CLandCombat combat(paris, CObjectId(ObjectKind::RunTimeBase, 990001));
    if (c.attack) combat.AddUnit(host, true);
    EXPECT_EQ(paris->IsAttacked(), c.attack);
    EXPECT_EQ(dots.Marks(Paris), c.attack && c.occupied);
    DrawnAt(dots, Paris);
    EXPECT_EQ(Inked() > 0, c.dot);
    // The dot goes when the combat ends.
    combat.End();
    EXPECT_FALSE(paris->IsAttacked());
    DrawnAt(dots, Paris);
    EXPECT_EQ(Inked(), 0);
  }
  paris->SetControllerRecord(Countries[FRAN]);
  mi->atWar = wasAtWar;
}

TEST_F(MarkerDots, AComputerAttackerOrADefenderSetsNoFlag) {
  CProvince* paris = GetProvince(Paris);
  CUnit* norman = ComputerArmy();
  CUnit* host = FirstUnitOf(FRAN);
  ASSERT_NE(norman, nullptr);
  ASSERT_NE(host, nullptr);
  CLandCombat combat(paris, CObjectId(ObjectKind::RunTimeBase, 990002));
  combat.AddUnit(norman, true);
  EXPECT_FALSE(paris->IsAttacked());
  combat.AddUnit(host, false);
  EXPECT_FALSE(paris->IsAttacked());
  combat.End();
}

TEST_F(MarkerDots, TheDotIsDrawnAtTheProvincesMinimapPoint) {
  CProvince* paris = GetProvince(Paris);
  CMarkerDots dots(mi);
  mi->atWar = 1;
  paris->SetControllerRecord(Countries[NORM]);
  paris->SetAttacked(true);
  // The dot's top left corner at the point: its red middle 3 pixels right and down.
  EXPECT_EQ(DrawnAt(dots, Paris, 3, 3), CFont::MakeColour(230, 30, 20));
  EXPECT_EQ(DrawnAt(dots, Paris, -1, -1), 0);
  paris->SetAttacked(false);
  paris->SetControllerRecord(Countries[FRAN]);
}

}  // namespace marker_dots_test
}  // namespace
