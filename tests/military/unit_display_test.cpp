// The units of a province on the map: their pictures, flags, bars and the stacks they are drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/imagebase.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "military/percent_bar.h"
#include "military/unit_hooks.h"
#include "unit_world.h"

namespace {
namespace unit_display_test {

namespace {

// Without a display every picture is the placeholder; positions are map points, the camera's origin
// at (0, 0).
class UnitDisplay : public UnitWorld {
protected:
  UnitDisplay() {
    DestroySpriteTable();
    CMapCamera::ResetCamera();
    CMapCamera::SetMapScroll(0, 0);
  }
  ~UnitDisplay() override {
    CMapCamera::ResetCamera();
    UnitHooks() = CUnitHooks();
  }

  // Standing idle in 101.
  std::vector<CUnit*> Stack(int count) {
    std::vector<CUnit*> out;
    for (int i = 0; i < count; ++i) {
      CUnit* unit = Army(fran, 101);
      unit->SetOwner(fran);
      unit->SetDisplayState(CUnit::Idle);
      out.push_back(unit);
    }
    return out;
  }
  CUnitList& Units101() { return GetProvince(101)->GetUnits(); }
  CPoint Town() const { return GetProvince(101)->GetTownPosition(); }
};

}  // namespace

TEST_F(UnitDisplay, AUnitCarriesItsPicturesFromTheStart) {
  CUnit* unit = Stack(1)[0];
  EXPECT_STREQ(unit->GetFlagPole().GetFileName(), "gfx\\map\\flagpole.bmp");
  EXPECT_EQ(unit->GetFlagPole().GetFrameCount(), 31);
  EXPECT_STREQ(unit->GetArmySprite().GetFileName(), "gfx\\army.bmp");
  EXPECT_STREQ(unit->GetFlagPole().GetImageName(), CImageBase::DummyFile) << "no display: the placeholder";
  // A new flag: counter 0, ten ticks a frame, not played out.
  EXPECT_STREQ(unit->GetFlag().GetFileName(), "gfx\\map\\flags\\flag.bmp");
  EXPECT_EQ(unit->GetFlag().GetFrameCount(), 31);
  EXPECT_EQ(unit->GetFlag().ticksPerFrame, 10);
  EXPECT_EQ(unit->GetFlag().GetTickCounter(), 0);
  EXPECT_FALSE(unit->GetFlag().playedOut);
  unit->UpdateStrengthBar();
  EXPECT_EQ(unit->GetStrengthBar().GetPercent(), 5);
  EXPECT_EQ(unit->GetStrengthBar().GetColour(), PercentBarColour(0));
  EXPECT_EQ(unit->GetStrengthBar().GetUnit(), unit);

  // The flag and the soldier move on with the province's animation ticks.
  const int32_t frame = unit->GetFlag().GetFrame();
  Units101().TickAnimations(25);
  EXPECT_EQ(unit->GetFlag().GetFrame(), (frame + 2) % 31);
  EXPECT_EQ(unit->GetFlag().GetTickCounter(), 5);

  // The sprite table answers for the key: without one the land falls back to the Italian look.
  FillSpriteSlots();
  unit->UpdateSpriteKey();
  EXPECT_EQ(unit->GetSprite().GetKey().culture, 21u);
  EXPECT_EQ(unit->GetSprite().GetScreenPosition().x, Town().x);
}

TEST_F(UnitDisplay, FlagsFanOutAndOnlyNineOfAStackFly) {
  const std::vector<CUnit*> stack = Stack(12);
  Units101().DrawFlags(CUnit::Idle, 0, false, false);
  const int32_t expected[] = {-18, 30, -12, 24, -6, 18, 0, 12, 6};
  for (size_t i = 0; i < stack.size(); ++i) {
    SCOPED_TRACE(i);
    const CSprite& flag = stack[i]->GetFlag();
    const CSprite& pole = stack[i]->GetFlagPole();
    if (i < 3) {
      EXPECT_EQ(flag.mapX, 0) << "not drawn";
      continue;
    }
    EXPECT_EQ(flag.mapX - Town().x, expected[i - 3]);
    EXPECT_EQ(flag.mapY, Town().y - 58);
    EXPECT_EQ(pole.mapX, flag.mapX + 4);
    EXPECT_EQ(pole.mapY, Town().y - 58 + 20);
    EXPECT_EQ(pole.GetFrame(), flag.GetFrame());
  }
  EXPECT_FALSE(Units101().stackSelected);

  // Larger when highlighted, lower when small, and the map's zoom halves the height.
  struct Case {
    bool highlight, small;
    int32_t zoom, height, left;
  } cases[] = {{true, false, 0, 83, 15}, {false, true, 0, 52, 0}, {false, false, 1, 29, 0}, {true, true, 2, 19, 15}};
  for (const Case& c : cases) {
    CMapCamera::SetMapZoom(c.zoom);
    Units101().DrawFlags(CUnit::Idle, 0, c.highlight, c.small);
    EXPECT_EQ(stack[11]->GetFlag().mapY, Town().y - c.height) << c.zoom;
    EXPECT_EQ(stack[11]->GetFlag().mapX, Town().x + 6 - c.left) << c.zoom;
    EXPECT_EQ(stack[11]->GetFlagPole().mapX, Town().x + 10 - c.left) << c.zoom;
  }
}

TEST_F(UnitDisplay, AStackShowsOneRetreatFlag) {
  const std::vector<CUnit*> stack = Stack(3);
  stack[0]->EnterRetreatMode(0);
  stack[2]->EnterRetreatMode(0);
  Units101().DrawFlags(CUnit::Idle, 0, false, false);
  EXPECT_NE(stack[0]->GetFlag().mapY, 0);
  EXPECT_NE(stack[1]->GetFlag().mapY, 0);
  EXPECT_EQ(stack[2]->GetFlag().mapY, 0) << "the second retreat flag stays down";
  EXPECT_STREQ(stack[0]->GetFlag().GetFileName(), "gfx\\map\\flags\\flag_retreat.bmp");
}

TEST_F(UnitDisplay, BarsHangUnderTheSoldierAndShowOnlyForASelectedStack) {
  const std::vector<CUnit*> stack = Stack(3);
  std::vector<std::pair<CUnit*, CPoint>> marked;
  UnitHooks().drawSelectionMarker = [&](CUnit* unit, int32_t x, int32_t y, int32_t) {
    marked.push_back({unit, {x, y}});
  };
  Units101().DrawAll(0, false);
  for (size_t i = 0; i < stack.size(); ++i) {
    EXPECT_EQ(stack[i]->GetStrengthBar().mapX, Town().x);
    EXPECT_EQ(stack[i]->GetStrengthBar().mapY, Town().y + 8 + int32_t(i));
  }
  EXPECT_FALSE(Units101().stackSelected);
  EXPECT_TRUE(marked.empty());

  stack[1]->ShowPath();
  Units101().DrawStack(CUnit::Idle, 0, true);
  EXPECT_TRUE(Units101().stackSelected) << "a unit of the stack shows its path";
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].first, stack[1]);
  EXPECT_EQ(marked[0].second.y, Town().y + 9);
  EXPECT_EQ(stack[1]->GetSprite().GetScreenPosition().x, Town().x) << "the highlighted soldier is put back";

  // A stack of another state clears the mark again.
  stack[1]->SetDisplayState(CUnit::Moving);
  Units101().DrawStack(CUnit::Idle, 0, false);
  EXPECT_FALSE(Units101().stackSelected);
}

TEST_F(UnitDisplay, BarsAreHandedOutAndHitByProvince) {
  const std::vector<CUnit*> stack = Stack(2);
  CUnit* away = Army(fran, 102);
  away->SetDisplayState(CUnit::Idle);
  Units101().DrawAll(0, false);
  GetProvince(102)->GetUnits().DrawAll(0, false);

  // The bar's hot spot is its centre; the first of overlapping bars is hit.
  EXPECT_EQ(Units101().HitTestBars(Town().x, Town().y + 8), stack[0]);
  EXPECT_EQ(Units101().HitTestBars(Town().x + 21, Town().y + 9 + 3), stack[1]);
  EXPECT_EQ(Units101().HitTestBars(Town().x + 22, Town().y + 8), nullptr);
  CUnitList mine;
  mine.AddTail(away);
  mine.AddTail(stack[1]);
  EXPECT_EQ(mine.HitTestProvinces(Town().x, Town().y + 8), stack[0]) << "through the province's own list";
  EXPECT_EQ(mine.HitTestProvinces(-100, -100), nullptr);

  // Bars of units in visible provinces whose details are drawn, as the filter takes them.
  std::vector<CUnit*> handed;
  const CUnitList::BarRenderer renderer = [&](CUnit& unit, CUnitStrengthBar& bar) {
    EXPECT_EQ(&bar, &unit.GetStrengthBar());
    handed.push_back(&unit);
  };
  GetProvince(101)->SetVisible(true);
  GetProvince(101)->SetDetails(true);
  mine.DrawBars(renderer, nullptr);
  EXPECT_EQ(handed, (std::vector<CUnit*>{stack[1]}));
  handed.clear();
  GetProvince(102)->SetVisible(true);
  GetProvince(102)->SetDetails(true);
  mine.DrawBars(renderer, [&](const CUnit& unit) { return &unit == away; });
  EXPECT_EQ(handed, (std::vector<CUnit*>{away}));

  // A province that drew its units as a stack hands out its own list's bars.
  handed.clear();
  UnitHooks().drawnAsStack = [](const CProvince* p) { return p->GetId() == 101; };
  mine.DrawAllProvinces(renderer, nullptr);
  EXPECT_EQ(handed, (std::vector<CUnit*>{away, stack[1], stack[0], stack[1]}));
}

}  // namespace unit_display_test
}  // namespace
