// What a province draws on the map: its castle, harbour, construction hammer and siege, plain while it is
// visible and shaded under the fog of war, and the map's slots that reach those pictures.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/keyword_ids.h"
#include "events/animation_tick_event.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map/province_sets.h"
#include "map_world.h"
#include "military/unit_hooks.h"
#include "support/map_pictures.h"
#include "support/script_files.h"

namespace {
namespace province_pictures_test {

namespace {

using namespace map_pictures;

// Where province 1 keeps its pictures.
constexpr CPoint Town{4620, 2800};
constexpr CPoint Siege{4700, 2800};
constexpr CPoint Harbour{4780, 2800};
constexpr CPoint Manufactory{4620, 2880};

// Province 1 is the land whose pictures are drawn, and it starts detailed, visible and with the
// five map options on. A test changes one condition, draws, and then compares pixels with the
// colours expected from the palettes.
class ProvincePictures : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteProvincePictures(dir);
    // The four x;y pairs here must stay equal to Town, Siege, Harbour and Manufactory, in that
    // order, because the tests look for the pictures at those points.
    WriteProvinceTable(ProvinceRow(0, "-", "-", "ocean") + ProvinceRow(1, "france", "seine", "plains",
                                                                       "4620;2800;4700;2800;4780;2800;4620;2880",
                                                                       "0;0;0;0;0;0;0;0;0;0;0;0", 900));
    OpenProvinceTable();
    ReadProvinceRows();
    // The slots have to be filled first, as the next line calls one of them.
    FillProvincePictureSlots();
    MapHooks().setDrawingTargets();
    for (int32_t option = 0; option < 5; ++option) SetMapOption(option, 1);
    p = GetProvince(1);
    p->SetDetails(true);
    p->SetVisible(true);
    Screen::Clear();
  }
  void TearDown() override {
    // Some tests fill slots with lambdas that refer to their own local variables, which are gone
    // by now, so the slots are emptied before anything can call them again.
    MapHooks() = CMapHooks();
    UnitHooks().drawnAsStack = nullptr;
    MapTest::TearDown();
  }

  // Only the castle improvements of the list.
  void SetCastles(std::initializer_list<uint32_t> keywords) {
    // All five are removed first, so that a stronger castle left by an earlier case cannot win
    // over the ones asked for.
    for (uint32_t keyword : {KW_HILL_FORT, KW_SMALL_CASTLE, KW_MEDIUM_CASTLE, KW_LARGE_CASTLE, KW_HUGE_CASTLE})
      p->GetImprovementSet().Remove(ImprovementFromToken(keyword));
    for (uint32_t keyword : keywords) p->GetImprovementSet().Add(ImprovementFromToken(keyword));
  }
  // Reads the statements into the province as a saved game's block.
  void ReadBlock(const std::string& statements) {
    // Read starts after the opening brace, so only the closing one is added to the statements.
    auto parser = ParserOver(dir, statements + " }\n");
    ASSERT_EQ(p->Read(*parser), 0);
  }

  // This is the point midway between the pictures: 4700 lies halfway from 4620 to 4780, and 2840
  // halfway from 2800 to 2880.
  Screen screen{4700, 2840};
  CProvince* p = nullptr;
};

TEST_F(ProvincePictures, TheStrongestCastleIsDrawnAloneAtTheTown) {
  const struct Case {
    std::initializer_list<uint32_t> castles;
    uint8_t castleSwitch;
    int drawn;  // 0: none
  } cases[] = {
      {{}, 1, 0},
      {{KW_HILL_FORT}, 1, 1},
      {{KW_HILL_FORT, KW_LARGE_CASTLE}, 1, 4},
      {{KW_MEDIUM_CASTLE}, 1, 3},
      {{KW_SMALL_CASTLE, KW_HUGE_CASTLE}, 1, 5},
      {{KW_HILL_FORT, KW_LARGE_CASTLE}, 0, 0},
  };
  for (const Case& c : cases) {
    SetCastles(c.castles);
    SetMapOption(CastleOption, c.castleSwitch);
    Screen::Clear();
    p->DrawDetails(2);
    // Counting over the whole screen shows that the weaker castles are not drawn anywhere. With a
    // hill fort and a large castle, castle 4 fills Side * Side pixels and the other four colours
    // count 0.
    for (int castle = 1; castle <= 5; ++castle) {
      const std::string palette = "castle" + std::to_string(castle) + "_palette.bmp";
      EXPECT_EQ(Screen::Count(Drawn(palette.c_str(), CastleIndex(castle))), castle == c.drawn ? Side * Side : 0)
          << "castle " << castle << " with " << c.castles.size() << " castles, switch " << int(c.castleSwitch);
    }
    if (c.drawn) {
      const std::string palette = "castle" + std::to_string(c.drawn) + "_palette.bmp";
      EXPECT_EQ(Screen::At(Town.x, Town.y), Drawn(palette.c_str(), CastleIndex(c.drawn)));
    }
  }
}

TEST_F(ProvincePictures, AHiddenProvinceShadesItsPicturesAndDrawsNothingOnIt) {
  SetCastles({KW_SMALL_CASTLE});
  // The siege at 0.5 and the building under way give the siege picture and the hammer a reason to
  // appear, so their absence later can be put down to the fog.
  ReadBlock("occupied = 0.5 under_construction = cathedral");
  // Stand-ins: only their places in the lists matter, as nothing may draw them.
  char standIns[2] = {};
  CUnit* ship = reinterpret_cast<CUnit*>(&standIns[0]);
  CUnit* soldier = reinterpret_cast<CUnit*>(&standIns[1]);
  int sites = 0, portDrawings = 0;
  MapHooks().drawConstructionSite = [&](CDynamicObject&, int32_t) { ++sites; };
  MapHooks().drawPortUnits = [&](CPort&, int32_t) { ++portDrawings; };
  p->AddConstructionSite(std::make_unique<CConstructionSite>());

  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible" : "hidden");
    p->SetVisible(visible);
    sites = portDrawings = 0;
    Screen::Clear();
    p->DrawDetails(2);
    EXPECT_EQ(Screen::At(Harbour.x, Harbour.y), Drawn("buildings_palette.bmp", HarbourIndex(0), !visible));
    EXPECT_EQ(Screen::At(Town.x, Town.y), Drawn("castle2_palette.bmp", CastleIndex(2), !visible));
    const uint16_t hammer = Screen::At(Manufactory.x, Manufactory.y);
    // The test does not fix the hammer's current frame, so a match with any of the 15 is accepted,
    // in the plain or the shaded colour as visibility asks.
    bool aHammerFrame = false;
    for (int frame = 0; frame < 15; ++frame)
      aHammerFrame = aHammerFrame || hammer == Drawn("hammer_palette.bmp", HammerIndex(frame), !visible);
    EXPECT_TRUE(aHammerFrame) << hammer;
    EXPECT_EQ(sites, visible ? 1 : 0);

    // The units, the ships and the siege stand on the province only while it is in sight.
    if (!visible) {
      // The units join only after DrawDetails has run, because the harbour check above expects the
      // empty port's frame in both rounds. They join only in the hidden round, where drawing must
      // not touch them, since no real CUnit lies behind these pointers.
      p->GetPort()->GetUnits().AddTail(ship);
      p->AddUnit(soldier);
    }
    Screen::Clear();
    p->Draw(4);
    // The soldier leaves before the province becomes visible again. The ship stays for the harbour
    // check after the loop and is taken out at the end.
    if (!visible) p->RemoveUnit(soldier);
    EXPECT_EQ(Screen::Count(Drawn("siege_v2_palette.bmp", SiegeIndex)), visible ? Side * Side : 0);
    // Colour 0 is the cleared screen, so everything outside the siege's square has to be blank
    // still, and the whole screen when the province is hidden.
    EXPECT_EQ(Screen::Count(0), visible ? ScreenWidth * ScreenHeight - Side * Side : ScreenWidth * ScreenHeight);
    EXPECT_EQ(portDrawings, visible ? 1 : 0);
  }

  // Ships in the harbour show on its second frame.
  p->SetVisible(true);
  p->DrawDetails(2);
  EXPECT_EQ(Screen::At(Harbour.x, Harbour.y), Drawn("buildings_palette.bmp", HarbourIndex(1)));
  p->GetPort()->GetUnits().RemoveAll();
}

TEST_F(ProvincePictures, TheHarbourIsDrawnByItsPort) {
  CPort& port = *p->GetPort();
  const CPalette& palette = *GetPalette("buildings_palette.bmp");
  const uint8_t empty = HarbourIndex(0);
  const struct Case {
    bool enabled, hovered, visible;
    uint16_t drawn;
  } cases[] = {
      {true, false, true, uint16_t(palette.exact[empty])},
      {true, true, true, uint16_t(palette.bright[empty])},
      {true, true, false, uint16_t(palette.half[empty])},  // only an exact look is brightened
      {false, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.hovered << c.visible);
    port.SetEnabled(c.enabled);
    p->SetVisible(c.visible);
    // The mark lasts for one drawing: DrawDetails drops it, even when the port is disabled, so
    // each hovered case has to set it anew.
    if (c.hovered) p->MarkPortHovered();
    EXPECT_EQ(p->IsPortHovered(), c.hovered);
    Screen::Clear();
    p->DrawDetails(2);
    EXPECT_EQ(Screen::At(Harbour.x, Harbour.y), c.drawn);
    EXPECT_FALSE(p->IsPortHovered());
    EXPECT_EQ(port.GetKey().action, 3u);
    CPoint at;
    // The hit test takes screen coordinates, so the harbour's map point is converted first.
    ASSERT_TRUE(CMapCamera::MapToScreenVisible(Harbour.x, Harbour.y, at));
    EXPECT_TRUE(p->HitTestPort(at.x, at.y));  // the port's picture, drawn or not
  }
  port.SetEnabled(true);
}

TEST_F(ProvincePictures, TheSiegeShowsOnlyWhileItIsUnderWay) {
  const struct Case {
    float progress;
    bool shown;
  } cases[] = {{0.0f, false}, {0.01f, true}, {0.5f, true}, {0.99f, true}, {1.0f, false}, {1.5f, false}};
  // The siege shows strictly between 0 and 1: 0.01 and 0.99 are drawn, while 0, 1 and an overshoot
  // such as 1.5 are not.
  for (const Case& c : cases) {
    p->SetSiegeProgress(c.progress);
    Screen::Clear();
    p->Draw(4);
    EXPECT_EQ(Screen::Count(Drawn("siege_v2_palette.bmp", SiegeIndex)), c.shown ? Side * Side : 0) << c.progress;
  }
  // Nor with the units switched off; and a province the map does not detail draws nothing at all.
  p->SetSiegeProgress(0.5f);
  // Progress of 0.5 would be drawn, so a blank screen here can come only from the switch.
  SetMapOption(UnitsOption, 0);
  Screen::Clear();
  p->Draw(4);
  EXPECT_EQ(Screen::Count(0), ScreenWidth * ScreenHeight);
  // Units go back on before the details go off, so that the second blank screen is due to the
  // details flag alone. The screen needs no clearing, as the check above found it blank.
  SetMapOption(UnitsOption, 1);
  p->SetDetails(false);
  p->Draw(4);
  p->DrawDetails(2);
  EXPECT_EQ(Screen::Count(0), ScreenWidth * ScreenHeight);
}

TEST_F(ProvincePictures, TheMapsSlotsReachTheProvincePictures) {
  FillMapSlots();
  const CMapHooks& hooks = MapHooks();
  for (bool filled : {bool(hooks.setDrawingTargets), bool(hooks.setTexturePalette), bool(hooks.texturePaletteOf),
                      bool(hooks.clearDrawnMarks), bool(hooks.drawProvinceDetails), bool(hooks.drawProvinceObjects),
                      bool(hooks.animateUnits), bool(hooks.animateSprites), bool(UnitHooks().drawnAsStack)})
    EXPECT_TRUE(filled);

  EXPECT_EQ(p->GetDrawingTarget(), CDisplayManager::GetFrameImage());
  // The palette file has to be in place before mode 1 is applied, as that mode takes its palette
  // from tile.bmp.
  dir.Write("gfx/palette/tile.bmp", Strip(1, [](int) { return uint8_t(2); }));
  hooks.setTexturePalette(1);
  EXPECT_EQ(hooks.texturePaletteOf(1), GetPalette("tile.bmp"));
  EXPECT_EQ(hooks.texturePaletteOf(0), nullptr) << "no mode applied to it yet";

  // The details slot draws the castle, the objects slot the siege.
  SetCastles({KW_HILL_FORT});
  hooks.drawProvinceDetails(p);
  EXPECT_EQ(Screen::At(Town.x, Town.y), Drawn("castle1_palette.bmp", CastleIndex(1)));
  p->SetSiegeProgress(0.5f);
  hooks.drawProvinceObjects(p);
  EXPECT_EQ(Screen::At(Siege.x, Siege.y), Drawn("siege_v2_palette.bmp", SiegeIndex));

  // Five ticks move the hammer on by one of its 15 frames.
  ReadBlock("under_construction = cathedral");
  // Redraws the province and finds the hammer's frame by its colour, giving -1 when nothing
  // matches. The first match is returned, so this relies on the 15 frames having different colours
  // at that pixel.
  const auto hammerFrame = [&] {
    Screen::Clear();
    hooks.drawProvinceDetails(p);
    const uint16_t pixel = Screen::At(Manufactory.x, Manufactory.y);
    for (int frame = 0; frame < 15; ++frame)
      if (pixel == Drawn("hammer_palette.bmp", HammerIndex(frame))) return frame;
    return -1;
  };
  const int before = hammerFrame();
  ASSERT_GE(before, 0);
  CAnimationTickEvent tick(CObjectId(ObjectKind::Province, 1), 5);
  hooks.animateSprites(*p, tick);
  // The remainder covers the wrap: if the hammer started on frame 14, the next one is frame 0.
  EXPECT_EQ(hammerFrame(), (before + 1) % 15);

  // No units stood here, so the province never counts as having drawn a stack.
  hooks.drawProvinceObjects(p);
  EXPECT_FALSE(UnitHooks().drawnAsStack(p));
}

}  // namespace

}  // namespace province_pictures_test
}  // namespace
