// The ribbon along a marching army's path: its points, tangents and directions, the curve's steps, the
// part drawn and the part travelled, and the Host of Paris's ribbon on the 1066 sample played as FRAN.

#include "gfx/path_arrows.h"

#include <gtest/gtest.h>

#include "events/animation_tick_event.h"
#include "events/game_clock.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/handler_chain.h"
#include "gfx/sprite.h"
#include "main_interface_game.h"
#include "map/map_view.h"
#include "military/unit.h"

namespace {
namespace path_arrows_test {

namespace {

CPathArrows& Path(CPathArrows& overlay, std::initializer_list<CPoint> points) {
  overlay.Clear();
  for (const CPoint& point : points) overlay.AddPoint(point, true);
  overlay.Build();
  return overlay;
}

class PathArrows : public MainInterfaceGame {
protected:
  PathArrows() : savedChain_(g_handlerChain) {
    if (!g_handlerChain) g_handlerChain = &chain_;
    LoadMapArrows();
    CMapCamera::ResizeMapView(nullptr, nullptr);
  }
  ~PathArrows() override {
    CMapCamera::FreeViewBuffers();
    FreeMapArrows();
    g_handlerChain = savedChain_;
  }
  static CUnit* HostOfParis() {
    auto* node = Countries[FRAN]->GetUnits().GetHeadNode();
    return node ? node->element : nullptr;
  }
  static int Inked() { return CountInked(*CDisplayManager::GetFrameImage()); }

  CHandlerChain* savedChain_;
  CHandlerChain chain_;
};

}  // namespace

TEST(PathArrowsPath, DirectionsTangentsAndTheRibbonsSteps) {
  const struct {
    float dx, dy;
    int32_t direction;
  } directions[] = {{1, 0, 2}, {0, -1, 0}, {-1, 0, 6}, {-1, 1, 5}, {1, 1, 3}, {0, 1, 4}, {1, -1, 1}, {-1, -1, 7}};
  for (const auto& d : directions) EXPECT_EQ(GetDirectionIndex(d.dx, d.dy), d.direction) << d.dx << "," << d.dy;

  CPathArrows overlay(nullptr);
  EXPECT_TRUE(Path(overlay, {}).IsEmpty());
  EXPECT_TRUE(Path(overlay, {{100, 100}}).GetRibbon().empty());
  EXPECT_EQ(overlay.GetLegs(), 0);
  // Legs are counted by the first build of a path only.
  overlay.Clear();
  overlay.AddPoint({100, 100}, true);
  overlay.AddPoint({300, 100}, true);
  overlay.Build();
  ASSERT_EQ(overlay.GetRibbon().size(), 20u);
  EXPECT_EQ(overlay.GetLegs(), 1);
  // A straight leg: 36 wide, its sides at the previous curve point, the last centre a step past the end.
  const RibbonStep& first = overlay.GetRibbon().front();
  EXPECT_EQ(first.firstX, 100);
  EXPECT_EQ(first.firstY, 118);
  EXPECT_EQ(first.secondY, 82);
  EXPECT_EQ(first.centreX, 120);
  EXPECT_EQ(overlay.GetRibbon().back().centreX, 310);

  // Three points: the inner tangent is half the way from the first to the last.
  Path(overlay, {{0, 0}, {100, 0}, {100, 100}});
  const auto& points = overlay.GetPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].direction, 2);
  EXPECT_EQ(points[1].direction, 4);
  EXPECT_EQ(points[2].direction, 0);
  EXPECT_FLOAT_EQ(points[0].tangentX, 100);
  EXPECT_FLOAT_EQ(points[1].tangentX, 50);
  EXPECT_FLOAT_EQ(points[1].tangentY, 50);
  EXPECT_FLOAT_EQ(points[2].tangentY, 100);
  EXPECT_EQ(overlay.GetRibbon().size(), 40u);
}

TEST(PathArrowsPath, ACurveOverTheSeamGoesTheShortWay) {
  CPathArrows overlay(nullptr);
  Path(overlay, {{9400, 500}, {60, 500}});
  EXPECT_EQ(overlay.GetPoints()[0].direction, 2);  // east, across the seam
  for (const RibbonStep& step : overlay.GetRibbon()) {
    EXPECT_GT(step.centreX, 9400);
    EXPECT_LT(step.centreX, 9400 + 150);
  }
  EXPECT_EQ(WrapMapDx(60 - 9400), 132);
  EXPECT_EQ(WrapMapDx(9400 - 60), -132);
  EXPECT_EQ(WrapMapDx(4736), 4736);
}

TEST(PathArrowsPath, ShownAnimatedItGrowsWithTheTicksAndAStepShortensIt) {
  CPathArrows overlay(nullptr);
  Path(overlay, {{0, 0}, {200, 0}, {400, 0}});
  overlay.Show(true);
  EXPECT_EQ(overlay.GetDrawn(), 1);
  for (int i = 0; i < 3; ++i) {
    CAnimationTickEvent tick(BroadcastObjectId, 5);
    EXPECT_EQ(overlay.HandleEvent(tick), 0);  // the tick goes on
  }
  EXPECT_EQ(overlay.GetDrawn(), 16);
  CAnimationTickEvent big(BroadcastObjectId, 0xFFFFFFFFu);
  overlay.HandleEvent(big);
  EXPECT_EQ(overlay.GetDrawn(), 40);  // never past the ribbon
  overlay.RemoveFirstPoint();
  EXPECT_EQ(overlay.GetPoints().size(), 2u);
  EXPECT_EQ(overlay.GetRibbon().size(), 20u);
  EXPECT_EQ(overlay.GetDrawn(), 20);
  EXPECT_EQ(overlay.GetLegs(), 2);  // as first built
  EXPECT_EQ(overlay.UpdateProgress(0), 0);
  EXPECT_EQ(overlay.GetTravelled(), 0);  // no army: no time on the leg
  overlay.Hide();
  Path(overlay, {});
  overlay.RemoveFirstPoint();  // nothing to remove
  EXPECT_TRUE(overlay.IsEmpty());
}

TEST_F(PathArrows, HalfWayThroughItsLegsTimeTheArmyHasTravelledTenSteps) {
  CUnit* host = HostOfParis();
  ASSERT_NE(host, nullptr);
  CGameClock& clock = *GetGameClock();
  const CDate started = *clock.GetDate();
  // A hundred days into the game, so that every departure below lies after its start.
  CDate today = Globals().GetStartDate();
  today.AddDays(100);
  clock.SetDate(today);
  const struct {
    int32_t fromDay, toDay;
    int32_t travelled;
  } cases[] = {{-5, 5, 10}, {-2, 8, 4}, {-10, 0, 20}, {-20, -10, 20}, {5, 15, 0}, {0, 0, 0}, {0, -3, 0}};
  for (const auto& c : cases) {
    CDate from = today, to = today;
    from.AddDays(c.fromDay);
    to.AddDays(c.toDay);
    host->SetStepDates(from, to);
    CPathArrows overlay(host);
    Path(overlay, {{0, 0}, {200, 0}});
    overlay.UpdateProgress(0);
    EXPECT_EQ(overlay.GetTravelled(), c.travelled) << c.fromDay << ".." << c.toDay;
  }
  // A departure before the game's start counts from the start.
  CDate early = Globals().GetStartDate();
  early.AddDays(-30);
  CDate arrival = today;
  arrival.AddDays(1000);
  host->SetStepDates(early, arrival);
  CPathArrows overlay(host);
  Path(overlay, {{0, 0}, {200, 0}});
  overlay.UpdateProgress(0);
  EXPECT_EQ(overlay.GetTravelled(), 1);  // 100 of 1100 days from the start: 1.8 steps
  clock.SetDate(started);
}

TEST_F(PathArrows, TheHostOfParisSentToVexinShowsItsRibbonUntilItArrives) {
  CUnit* host = HostOfParis();
  ASSERT_NE(host, nullptr);
  host->ShowPath();
  host->ApplyMovePath(true, {102, 103});
  const CPathArrows& ribbon = host->GetPathArrows();
  EXPECT_EQ(ribbon.GetPoints().size(), 3u);
  EXPECT_TRUE(ribbon.IsShown());
  EXPECT_EQ(ribbon.GetDrawn(), 1);  // a new order grows
  const CPoint at = host->GetSprite().GetScreenPosition();
  EXPECT_EQ(ribbon.GetPoints()[0].x, at.x);
  EXPECT_EQ(ribbon.GetPoints()[0].y, at.y);

  // Drawn into the frame from the chain: shadow, colours and arrows.
  CAnimationTickEvent tick(BroadcastObjectId, 100);
  g_handlerChain->OfferInput(tick);
  EXPECT_EQ(ribbon.GetDrawn(), 40);
  CMapCamera::SetMapScroll(ribbon.GetPoints()[1].x, ribbon.GetPoints()[1].y);
  CDisplayManager::GetFrameImage()->Fill(0);
  const_cast<CPathArrows&>(ribbon).Draw(0);
  EXPECT_GT(Inked(), 0);

  host->OnUnitMove(102);
  EXPECT_EQ(ribbon.GetPoints().size(), 2u);
  EXPECT_EQ(ribbon.GetDrawn(), 20);
  host->HidePath();
  EXPECT_FALSE(ribbon.IsShown());
  EXPECT_TRUE(ribbon.IsEmpty());
}

TEST_F(PathArrows, TheShadowShowsSixRowsBelowTheRibbonAtZoomZeroAndThreeAtZoomOne) {
  const CPoint centre = CMapCamera::GetMapCentre();
  const int32_t savedZoom = CMapCamera::GetMapZoom();
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  const uint16_t white = 0xFFFF;
  for (int32_t zoom : {0, 1}) {
    SCOPED_TRACE(zoom);
    CMapCamera::SetMapZoom(zoom);
    CMapCamera::SetMapScroll(centre.x, centre.y);
    const CPoint mid = CMapCamera::GetMapCentre();
    CPathArrows overlay(nullptr);
    Path(overlay, {{mid.x - 200, mid.y}, {mid.x + 200, mid.y}});
    overlay.Show(false);
    frame.Fill(white);
    overlay.Draw(0);
    overlay.Hide();
    // Down the middle column: the shadow shows below the ribbon only, by its offset.
    const CPoint at = CMapCamera::MapToScreen(mid.x, mid.y);
    int shadowed = 0, last = -1;
    ASSERT_GT(at.y, 100);
    for (int y = 0; y < frame.GetHeight(); ++y) {
      const uint16_t pixel = PixelOf(frame, at.x, y);
      if (pixel != white) last = y;
      shadowed += pixel == uint16_t((white >> 1) & 0x7BEF);
    }
    EXPECT_EQ(shadowed, 6 >> zoom);
    EXPECT_GT(last, at.y);  // below the curve
  }
  CMapCamera::SetMapZoom(savedZoom);
  CMapCamera::SetMapScroll(centre.x, centre.y);
}

}  // namespace path_arrows_test
}  // namespace
