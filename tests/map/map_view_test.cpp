// The map view's camera: placing, zooming, the conversions between screen and map, selection, the edge
// and arrow-key scrolling, and the view's place in the program.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root_hooks.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"
#include "platform/window.h"

namespace {
namespace map_view_test {

namespace {

// Builds a 1024 x 768 display with the camera reset and the view over the whole screen. No map
// view object exists after SetUp: the camera's functions are static and work without one, so only
// the tests that send ticks or events create it, and they delete it before they end.
class MapViewTest : public testing::TestWithParam<uint32_t> {
protected:
  // The window gets its green mask before the display manager is built on it and the mode is set,
  // so each test runs under one pixel layout from the start.
  void SetUp() override {
    window.SetGreenMask(GetParam());
    manager = std::make_unique<CDisplayManager>(true, &window);
    ASSERT_TRUE(CDisplayManager::SetMode(1024, 768, 16, true));
    CreateProvinceArray();
    CMapCamera::ResetCamera();
    CMapCamera::ResizeMapView(nullptr, nullptr);
    // Every application of the map mode gives each province its texture palette.
    MapHooks().setTexturePalette = [this](int id) { modeApplied += id == 0; };
  }
  // Undoes what lives outside the fixture. The hooks go first because one of them captures this
  // fixture, and the input state is cleared so that a cursor left on a screen edge cannot scroll
  // the next test's map.
  void TearDown() override {
    MapHooks() = CMapHooks{};
    InputState() = CInputState{};
    CMapCamera::ResetCamera();
    FreeProvinceArray();
    // Empty levels replace the tiles that the selection test puts into the global light map.
    for (int32_t level = 0; level < LightmapLevels; ++level) LightMap().SetLevel(level, {});
    manager.reset();
  }

  // Hands one timer tick straight to the view, so a call stands for a single scrolling step and no
  // clock is involved. The assertion returns from Tick alone: without a view the test records a
  // failure and carries on.
  static void Tick() {
    CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
    CMapView* view = GetMapView();
    ASSERT_TRUE(view);
    view->HandleEvent(tick);
  }

  NullWindow window;
  std::unique_ptr<CDisplayManager> manager;
  // Counts whole applications of the map mode, not provinces: the hook runs for each id and adds
  // one only at id 0.
  int modeApplied = 0;
};

TEST_P(MapViewTest, TheCameraStaysInItsBoundsWithTheOriginOnTheTileGrid) {
  EXPECT_EQ(CMapCamera::GetMapZoom(), 0);
  CMapCamera::SetMapZoom(2);
  // At zoom 2 a screen pixel covers 4 map pixels, so the view spans 4096 x 3072. The centre can
  // come no closer to the corner than half of that, 2048 and 1536, which puts the origin at (0,
  // 0).
  CMapCamera::SetMapScroll(0, 0);
  EXPECT_EQ(CMapCamera::GetMapCentre().x, 2048);
  EXPECT_EQ(CMapCamera::GetMapCentre().y, 1536);
  EXPECT_EQ(CMapCamera::GetMapOrigin().x, 0);
  EXPECT_EQ(CMapCamera::GetMapOrigin().y, 0);

  CMapCamera::SetMapZoom(0);
  // The origin is the centre less half the view, floored to 32 map pixels at zoom 0: 5000 - 512 =
  // 4488 becomes 4480, and 3000 - 384 = 2616 becomes 2592.
  CMapCamera::SetMapScroll(5000, 3000);
  EXPECT_EQ(CMapCamera::GetMapOrigin().x, 4480);
  EXPECT_EQ(CMapCamera::GetMapOrigin().y, 2592);
  CMapCamera::SetMapScroll(100000, 100000);  // the far corner of the bounds
  EXPECT_EQ(CMapCamera::GetMapCentre().x, 9471 - 512);
  EXPECT_EQ(CMapCamera::GetMapCentre().y, 6015 - 384);

  // A saved game's zoom is kept in 0..2.
  const int32_t zooms[][2] = {{-3, 0}, {1, 1}, {2, 2}, {9, 2}};
  for (const auto& z : zooms) {
    CMapCamera::SetMapZoom(z[0]);
    EXPECT_EQ(CMapCamera::GetMapZoom(), z[1]) << z[0];
  }

  // Zooming redraws; out is refused once the map is no wider than the view at the next shift.
  CMapCamera::SetMapZoom(1);
  // From zoom 1 there is one step out, to 2, and then two steps in, to 0. Each refusal comes at an
  // end of that range.
  const uint32_t counter = CMapCamera::MapRedrawCounter();
  EXPECT_TRUE(CMapCamera::ZoomOut());
  EXPECT_EQ(CMapCamera::MapRedrawCounter(), counter + 1);
  EXPECT_FALSE(CMapCamera::ZoomOut());
  EXPECT_TRUE(CMapCamera::ZoomIn());
  EXPECT_TRUE(CMapCamera::ZoomIn());
  EXPECT_FALSE(CMapCamera::ZoomIn());
  // A view 2368 wide is one pixel wider than the map would be at zoom 2. Zoom 1 is set again after
  // the resize because resizing puts the zoom back to 0.
  const CPoint corner{2368, 64};
  CMapCamera::ResizeMapView(nullptr, &corner);
  CMapCamera::SetMapZoom(1);
  EXPECT_FALSE(CMapCamera::ZoomOut());  // 9471 >> 2 = 2367
  EXPECT_EQ(CMapCamera::GetMapZoom(), 1);
}

// Checks each pair of points in both directions at zoom 1, where a screen pixel is 2 map pixels:
// screen (10, 20) is 1920 + 20 = 1940 and 1216 + 40 = 1256.
TEST_P(MapViewTest, ScreenAndMapConvertBothWays) {
  CMapCamera::SetMapZoom(1);
  CMapCamera::SetMapScroll(3000, 2000);  // origin (3000 - 1024, 2000 - 768) floored to 64
  ASSERT_EQ(CMapCamera::GetMapOrigin().x, 1920);
  ASSERT_EQ(CMapCamera::GetMapOrigin().y, 1216);
  struct Case {
    int32_t sx, sy, mx, my;
  } cases[] = {{0, 0, 1920, 1216}, {10, 20, 1940, 1256}, {1023, 767, 3966, 2750}};
  for (const Case& c : cases) {
    const CPoint map = CMapCamera::ScreenToMap(c.sx, c.sy);
    EXPECT_EQ(map.x, c.mx) << c.sx;
    EXPECT_EQ(map.y, c.my) << c.sy;
    const CPoint screen = CMapCamera::MapToScreen(c.mx, c.my);
    EXPECT_EQ(screen.x, c.sx);
    EXPECT_EQ(screen.y, c.sy);
    CPoint visible;
    EXPECT_TRUE(CMapCamera::MapToScreenVisible(c.mx, c.my, visible));
    CPoint inView;
    EXPECT_TRUE(CMapCamera::MapToView(c.mx, c.my, inView));
    EXPECT_EQ(inView.x, c.sx);
  }
  CPoint out;
  // x 1000 lies west of the origin at 1920. The visible variant reports that by its result, while
  // the plain one clamps and gives no sign that the point was outside.
  EXPECT_FALSE(CMapCamera::MapToScreenVisible(1000, 1216, out));
  EXPECT_EQ(CMapCamera::MapToScreen(1000, 1216).x, 0);  // clamped
  // The view ends at 1920 + 2 * 1024 = 3968, so 4100 is past its east side although y 1300 is
  // inside.
  EXPECT_FALSE(CMapCamera::MapToView(4100, 1300, out));

  // Below the map: off the map, and no province there.
  CMapCamera::SetMapZoom(2);
  // The centre is held at 6015 - 1536 = 4479. Less another 1536 that is 2943, floored to 128 at
  // this zoom: 2816. Screen row 800 then gives 2816 + 4 * 800 = 6016, one past the last map row.
  CMapCamera::SetMapScroll(5000, 6015);
  const CPoint below = CMapCamera::ScreenToMap(500, 800);  // origin y 2816: map y 6016
  EXPECT_EQ(below.y, 6016);
  EXPECT_EQ(CMapCamera::ProvinceAtMapPoint(below.x, below.y), 0);
  // West of the map's edge x wraps.
  CMapCamera::SetMapZoom(0);
  CMapCamera::SetMapScroll(0, 0);
  // Only x wraps: -10 + 9472 = 9462, whereas y ran off the map above without wrapping.
  EXPECT_EQ(CMapCamera::ScreenToMap(-10, 5).x, 9462);
}

// The corner is exclusive, so the picture is 736 - 320 = 416 by 384 - 32 = 352 pixels, or 13 by 11
// tiles of 32. Zoom starts at 2 to show that a resize returns it to 0.
TEST_P(MapViewTest, ResizingMakesBuffersForTheGivenRectangle) {
  const CPoint origin{320, 32};
  const CPoint corner{736, 384};
  CMapCamera::SetMapZoom(2);
  CMapCamera::ResizeMapView(&origin, &corner);
  const CRect view = CMapCamera::GetViewRect();
  EXPECT_EQ(view.left, 320);
  EXPECT_EQ(view.top, 32);
  EXPECT_EQ(view.right, 736);
  EXPECT_EQ(view.bottom, 384);
  ASSERT_TRUE(CMapCamera::GetViewPicture());
  EXPECT_EQ(CMapCamera::GetViewPicture()->GetWidth(), 416);
  EXPECT_EQ(CMapCamera::GetViewPicture()->GetHeight(), 352);
  EXPECT_EQ(CMapCamera::GetViewTileColumns(), 13);
  EXPECT_EQ(CMapCamera::GetViewTileRows(), 11);
  EXPECT_EQ(CMapCamera::GetMapZoom(), 0);
  EXPECT_TRUE(CMapCamera::IsMapDirty());

  CMapCamera::ResizeMapView(nullptr, nullptr);  // the whole screen
  EXPECT_EQ(CMapCamera::GetViewRect().right, 1024);
  EXPECT_EQ(CMapCamera::GetViewRect().bottom, 768);
  EXPECT_EQ(CMapCamera::GetViewTileColumns() * CMapCamera::GetViewTileRows(), 32 * 24);
}

TEST_P(MapViewTest, ProvinceCentresAndWhatCountsAsOnScreen) {
  // Odd sums round down: (100 + 201) / 2 gives 150 here, and (10 + 21) / 2 gives 15 for province
  // 7. Province 1's centre is also the answer for ids outside the table, as the loop below
  // expects.
  GetProvince(1)->SetBoundingBox({100, 100, 201, 300});
  GetProvince(7)->SetBoundingBox({9300, 10, 9500, 21});
  EXPECT_EQ(CMapCamera::GetProvinceCentre(7).x, 9400);
  EXPECT_EQ(CMapCamera::GetProvinceCentre(7).y, 15);
  for (uint32_t id : {0xFFFFFFFFu, 1004u, 5000u}) {
    EXPECT_EQ(CMapCamera::GetProvinceCentre(id).x, 150) << id;
    EXPECT_EQ(CMapCamera::GetProvinceCentre(id).y, 200) << id;
  }

  // With this origin and zoom, map and screen coordinates are the same, so the boxes below can be
  // read as screen pixels.
  CMapCamera::SetMapScroll(0, 0);  // origin (0, 0), zoom 0
  struct Case {
    CBoundingBox box;
    bool onScreen;
  } cases[] = {
      {{300, 100, 400, 200}, true},    {{100, 100, 243, 200}, false},  // behind the interface's left column
      {{100, 700, 200, 768}, true},                                    // reaches the bottom panel's row
      {{1025, 100, 1100, 200}, false},                                 // east of the screen
      {{300, 769, 400, 900}, false},                                   // below it
      {{300, -90, 400, -1}, false},                                    // above it
  };
  for (const Case& c : cases) {
    GetProvince(9)->SetBoundingBox(c.box);
    EXPECT_EQ(CMapCamera::IsProvinceOnScreen(9), c.onScreen) << c.box.left << "," << c.box.top;
  }
}

// Selecting gives the map mode a new pass and a redraw, but choosing the province already
// selected, or 0, does neither. Deselecting stores 0 and follows the same rule when repeated.
TEST_P(MapViewTest, SelectionRedrawsOnlyOnAChange) {
  // Province 4 fills the map at every level.
  std::vector<uint16_t> ids(32 * 32, 4);
  std::vector<uint8_t> lights(33 * 33, 30);
  const std::string tile = EncodeTile(ids.data(), lights.data());
  for (int32_t level = 0; level < LightmapLevels; ++level) {
    CLightMapLevel data;
    data.data.assign(tile.begin(), tile.end());
    // Each tile has a three-byte offset. All are zero, so every tile of the level reads the same
    // encoded bytes.
    data.offsets.assign(size_t(TileCount(level)) * 3, 0);
    LightMap().SetLevel(level, data);
  }
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 1);
  uint32_t counter = CMapCamera::MapRedrawCounter();
  EXPECT_FALSE(CMapCamera::SelectProvince(1));
  EXPECT_FALSE(CMapCamera::SelectProvince(0));
  EXPECT_EQ(CMapCamera::MapRedrawCounter(), counter);
  EXPECT_EQ(modeApplied, 0);

  CMapCamera::SetMapScroll(0, 0);
  CMapCamera::SelectProvinceAtScreen(300, 300);
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 4);
  EXPECT_GT(CMapCamera::MapRedrawCounter(), counter);
  EXPECT_EQ(modeApplied, 1);
  EXPECT_EQ(GetProvince(4)->GetShadeLevel(), 0);  // brightened by the mode

  CMapCamera::DeselectProvince();
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 0);
  EXPECT_EQ(modeApplied, 2);
  counter = CMapCamera::MapRedrawCounter();
  CMapCamera::DeselectProvince();
  EXPECT_EQ(CMapCamera::MapRedrawCounter(), counter);
}

// The hooks must be filled before the view is created through them. Distances are measured from
// the centre read back after the first scroll, and each case returns there so that steps do not
// add up.
TEST_P(MapViewTest, EdgeAndArrowKeysScrollOneStepPerTick) {
  FillMapSlots();
  ShellHooks().createMapView();
  CMapCamera::SetMapZoom(1);
  CMapCamera::SetMapScroll(4000, 3000);
  const CPoint start = CMapCamera::GetMapCentre();
  struct Case {
    int32_t x, y, dx, dy;
  } cases[] = {{0, 300, -64, 0}, {1023, 300, 64, 0}, {500, 0, 0, -64}, {500, 767, 0, 64}, {500, 300, 0, 0}};
  for (const Case& c : cases) {
    CMapCamera::SetMapScroll(start.x, start.y);
    InputState().currentPosition = {c.x, c.y};
    Tick();
    EXPECT_EQ(CMapCamera::GetMapCentre().x - start.x, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(CMapCamera::GetMapCentre().y - start.y, c.dy) << c.x << "," << c.y;
  }

  // Key 1 released once: one step north at the next tick, then nothing.
  InputState().currentPosition = {500, 300};
  CMapCamera::SetMapScroll(start.x, start.y);
  // The cursor now rests away from the edges, so movement can come only from the key. The input
  // handler just remembers it: the centre stays put until the next tick, which uses it up.
  CScreenInputEvent key(_CQZEVT_KEYUP_, BroadcastObjectId);
  key.GetData().key = KEY_UP;
  ScreenRootHooks().mapViewInput(key);  // the screen root offers it last
  EXPECT_EQ(CMapCamera::GetMapCentre().y, start.y);
  Tick();
  EXPECT_EQ(CMapCamera::GetMapCentre().y, start.y - 64);
  Tick();
  EXPECT_EQ(CMapCamera::GetMapCentre().y, start.y - 64);

  // A modal object or the report stops the edge scrolling.
  InputState().currentPosition = {0, 300};
  // The cursor sits on the left edge, where a tick would otherwise move the map 64 west. Each hook
  // is cleared before the next is tried, so both blocks are tested on their own.
  MapHooks().modalObjectOpen = [] { return true; };
  Tick();
  MapHooks().modalObjectOpen = nullptr;
  ScreenRootHooks().reportOpen = [] { return true; };
  Tick();
  ScreenRootHooks().reportOpen = nullptr;
  EXPECT_EQ(CMapCamera::GetMapCentre().x, start.x);
  ShellHooks().deleteMapView();
  EXPECT_FALSE(GetMapView());
  EXPECT_FALSE(ScreenRootHooks().mapViewInput);
}

// The expected counts are running totals. Resting in the middle adds nothing, and the corner
// (1023, 767) scrolls on both axes yet adds one.
TEST_P(MapViewTest, ATutorialCountsTheScrollsNotTheTicks) {
  FillMapSlots();
  ShellHooks().createMapView();
  CMapCamera::SetMapZoom(1);
  CMapCamera::SetMapScroll(4000, 3000);
  auto info = std::make_unique<ScenarioInfo>();
  info->tutorial = 1;
  SetScenarioInfo(std::move(info));
  int counted = 0;
  MapHooks().countTutorialScroll = [&counted] { ++counted; };
  const struct {
    int32_t x, y, counted;
  } cases[] = {{500, 300, 0}, {500, 300, 0}, {0, 300, 1}, {1023, 767, 2}, {500, 300, 2}};
  for (const auto& c : cases) {
    InputState().currentPosition = {c.x, c.y};
    Tick();
    EXPECT_EQ(counted, c.counted) << c.x << "," << c.y;
  }
  // An arrow key counts once, with the tick that scrolls.
  CScreenInputEvent key(_CQZEVT_KEYUP_, BroadcastObjectId);
  key.GetData().key = KEY_LEFT;
  ScreenRootHooks().mapViewInput(key);
  EXPECT_EQ(counted, 2);
  Tick();
  Tick();
  EXPECT_EQ(counted, 3);
  // The scenario info is global and TearDown does not clear it, so the tutorial has to be ended
  // here.
  SetScenarioInfo(nullptr);
  ShellHooks().deleteMapView();
}

TEST_P(MapViewTest, TheViewTakesItsPlacesInTheProgram) {
  FillMapSlots();
  // The province pictures fill the palette slot; it stays the sign that the mode was applied.
  MapHooks().setTexturePalette = [this](int id) { modeApplied += id == 0; };
  ShellHooks().createMapView();
  ASSERT_TRUE(GetMapView());

  // The month and a refresh re-apply the map mode, which redraws.
  CSimpleEvent month(_CQZEVT_TIMER_MONTH_, BroadcastObjectId);
  CSimpleEvent refresh(_CQZEVT_REFRESHMAP_, BroadcastObjectId);
  const uint32_t counter = CMapCamera::MapRedrawCounter();
  EXPECT_EQ(EventHooks().mapView(month), 0);
  EXPECT_EQ(modeApplied, 1);
  EXPECT_GT(CMapCamera::MapRedrawCounter(), counter);
  EventHooks().mapView(refresh);
  EXPECT_EQ(modeApplied, 2);

  // The game object puts it into the chain four times and takes it out at the end.
  CHandlerChain chain;
  g_handlerChain = &chain;
  GameHooks().registerMapView();
  std::vector<CHandlerEntry> entries;
  chain.ForEach([&](CHandlerEntry entry) { entries.push_back(entry); });
  const std::vector<CHandlerEntry> expected = {
      {GetMapView(), 0, 100}, {GetMapView(), 2, 250}, {GetMapView(), 4, 500}, {GetMapView(), 3, 2150}};
  // The vectors are compared element by element, so the order of the entries counts as well as
  // their values. A single removal call then has to take out all four.
  EXPECT_EQ(entries, expected);
  GameHooks().removeMapView();
  EXPECT_FALSE(chain.HasEntry(GetMapView()));
  g_handlerChain = nullptr;

  // A saved game's camera.
  GameHooks().setMapZoom(5);
  GameHooks().setMapScroll(3000, 2000);
  EXPECT_EQ(CMapCamera::GetMapZoom(), 2);
  ShellHooks().deleteMapView();
}

// The two masks have six and five green bits, the 5-6-5 and 5-5-5 layouts of 16-bit colour, and
// every test above runs under both.
INSTANTIATE_TEST_SUITE_P(Rgb, MapViewTest, testing::Values(0x07E0u, 0x03E0u));

}  // namespace

}  // namespace map_view_test
}  // namespace
