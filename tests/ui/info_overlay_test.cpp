// The information overlay over the 1066 sample as FRAN: lifetimes in game ticks and timed texts in clock
// ticks, the event that clears it, and where its arrows stand and point.

#include "ui/info_overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/trig_tables.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/simple_event.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/text_windows.h"
#include "main_interface_game.h"
#include "map/map_view.h"
#include "ui/interface_buttons.h"

namespace {
namespace info_overlay_test {

namespace {

// Each test starts with the pause off, the game not held and the clock running, so that game ticks
// and clock ticks advance together until a test sets the pause itself. The overlay is made last
// and destroyed in the destructor's body, which runs before the base class takes its part down, so
// it goes while the sample game still stands.
class InfoOverlayTest : public SampleGameTest {
protected:
  InfoOverlayTest() : SampleGameTest(true) {
    EventHooks().mainInterfacePause.Set(0);
    game->clockHeld = 0;
    GetGameClock()->SetRunning(true);
    BuildTrigTables();
    // The map fills the screen.
    CMapCamera::SetViewRect(0, 0, 1024, 768);
    CreateInfoOverlay();
  }
  ~InfoOverlayTest() override { DestroyInfoOverlay(); }

  // Hands one tick event straight to the element, past the overlay. The answer 1 means that the
  // element has ended, 0 that it lives on. The event moves no time by itself; only Ticks does.
  static int Offer(CInfoElement& element) {
    CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
    return element.HandleEvent(tick);
  }
  void Ticks(int n) { timer_->Advance(n); }
};

TEST_F(InfoOverlayTest, LifetimesRunInGameTicksAndStopInAPauseWhileTimedTextsRunOn) {
  CInfoElement none;
  none.SetLifetime(0);
  EXPECT_EQ(Offer(none), 1) << "a lifetime of 0 ends at once";

  CInfoElement element;
  EXPECT_EQ(Offer(element), 0) << "no lifetime: it lives on";
  element.SetLifetime(2);
  CInfoText text(2, "hello");
  // One tick short of the end: the lifetime of 2 runs out at the 140th game tick, as the last
  // check shows. GetRemaining already reads 0 here while the text is still alive, so a 0 there
  // must not be taken for its end.
  Ticks(139);
  EXPECT_EQ(Offer(element), 0);
  EXPECT_EQ(Offer(text), 0);
  EXPECT_EQ(text.GetRemaining(), 0u);

  EventHooks().mainInterfacePause.Set(1);
  Ticks(10);
  EXPECT_EQ(Offer(element), 0) << "paused: the lifetime stands";
  EXPECT_EQ(Offer(text), 1) << "the clock's ticks run on";
  EventHooks().mainInterfacePause.Set(0);
  // The ten paused ticks did not count, so this one is number 140 for the lifetime, although the
  // clock has moved 150.
  Ticks(1);
  EXPECT_EQ(Offer(element), 1);
}

TEST_F(InfoOverlayTest, TheOverlayDropsEndedAndFinishedElementsAndEmptiesOnRemovePlayerInfo) {
  CInfoOverlay& overlay = *GetInfoOverlay();
  auto ended = std::make_unique<CInfoElement>();
  ended->SetLifetime(0);
  auto finishedKept = std::make_unique<CInfoElement>();
  finishedKept->finished = 1;
  auto finishedDropped = std::make_unique<CInfoElement>();
  // Being finished is not enough to be dropped: deleteWhenFinished must be set too. Of the five
  // elements added, the one with lifetime 0 and this one go, which leaves three.
  finishedDropped->finished = finishedDropped->deleteWhenFinished = 1;
  // Taken before the move, as Add receives the ownership. The pointer holds until the clearing
  // event below empties the overlay.
  CInfoElement* kept = finishedKept.get();
  overlay.Add(std::move(ended));
  overlay.Add(std::move(finishedKept));
  overlay.Add(std::move(finishedDropped));
  overlay.Add(std::make_unique<CInfoArrow>(100, 100));
  overlay.Add(std::make_unique<CInfoText>(100, "text"));
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  EXPECT_EQ(overlay.HandleEvent(tick), 0);
  ASSERT_EQ(overlay.Count(), 3u);
  EXPECT_EQ(overlay.GetElement(0), kept);
  overlay.Draw(0);

  // Made a live element again, to show that the event removes elements whatever their state.
  kept->finished = 0;
  CSimpleEvent clear(_CQZEVT_REMOVE_PLAYER_INFO_, BroadcastObjectId);
  EXPECT_EQ(overlay.HandleEvent(clear), 0);
  EXPECT_EQ(overlay.Count(), 0u);
}

TEST_F(InfoOverlayTest, APositionArrowStandsOnTheScreenBesideItsTargetAndPointsAtIt) {
  // The usual place is 32 right of and 32 above the target: (500, 400) gives (532, 368). An axis
  // that would leave the screen is turned round on its own: 1023 + 32 is too far right, so x
  // becomes 991, while y stays above at 68.
  const struct {
    int32_t x, y;
    int32_t arrowX, arrowY, angle;
  } cases[] = {
      {0, 0, 32, 32, 315},        // above and left are off the screen
      {1023, 100, 991, 68, 135},  // the last column: left of it
      {500, 400, 532, 368, 225},  // above right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    CInfoArrow arrow(c.x, c.y);
    // The angle is known before the first tick, and the tick that places the arrow must not change
    // it.
    EXPECT_EQ(arrow.GetAngle(), c.angle);
    EXPECT_EQ(Offer(arrow), 0);
    EXPECT_EQ(arrow.GetArrowPosition().x, c.arrowX);
    EXPECT_EQ(arrow.GetArrowPosition().y, c.arrowY);
    EXPECT_EQ(arrow.GetAngle(), c.angle);
  }
  // Angles run clockwise from straight up, from the first point to the second. As y grows
  // downwards, (10, 0) lies above (10, 10) and gives 0.
  EXPECT_EQ(ArrowAngle({10, 10}, {10, 10}), 0) << "no direction: straight up";
  EXPECT_EQ(ArrowAngle({10, 10}, {10, 0}), 0);
  EXPECT_EQ(ArrowAngle({10, 10}, {20, 10}), 90);
  EXPECT_EQ(ArrowAngle({10, 10}, {10, 20}), 180);
  EXPECT_EQ(ArrowAngle({10, 10}, {0, 10}), 270);
}

TEST_F(InfoOverlayTest, TheArrowheadIsDrawnTurnedByItsAngle) {
  // Up-left (315) and down-right (135): a point of the head near the tip is drawn, the open middle of the
  // rear between the corners is not, and far from the diagonal nothing is.
  const struct {
    // The two arrows point in opposite directions, so their points mirror each other through (32,
    // 32): 21 + 43 and 46 + 18 both make 64.
    int32_t x, y;
    CPoint head, rear;
  } cases[] = {{0, 0, {21, 21}, {46, 46}}, {1023, 100, {43, 43}, {18, 18}}};
  for (const auto& c : cases) {
    CInfoArrow arrow(c.x, c.y);
    SCOPED_TRACE(arrow.GetAngle());
    arrow.Draw(0);
    CCachedImage& image = *arrow.GetPicture()->GetImage();
    image.Lock();
    const auto at = [&image](const CPoint& p) { return *image.GetPixelAddress(p.x, p.y); };
    EXPECT_NE(at(c.head), 0);
    EXPECT_EQ(at(c.rear), 0);
    EXPECT_EQ(at({60, 3}), 0);
    EXPECT_EQ(at({3, 60}), 0);
    image.Unlock();
  }
}

TEST_F(InfoOverlayTest, AProvinceArrowIsKeptOnTheScreenAndAButtonArrowEndsWithItsButton) {
  const CRect view = CMapCamera::GetViewRect();
  const int32_t w = view.right - view.left, h = view.bottom - view.top;
  CMapCamera::SetMapZoom(0);
  for (const uint32_t province : {101u, 113u, 211u, 751u}) {
    CMapCamera::SetMapScroll(0, 0);
    // The braces matter: with parentheses this line would declare a function with an int32_t
    // parameter called province, and no arrow.
    CInfoArrow arrow{int32_t(province)};
    Offer(arrow);
    const CPoint at = arrow.GetArrowPosition();
    SCOPED_TRACE(province);
    EXPECT_GE(at.x, 32);
    EXPECT_LE(at.x, w - 48);
    EXPECT_GE(at.y, 32);
    EXPECT_LE(at.y, h - 112);
    // Higher up, the arrow also keeps out of the rightmost 244 columns, so x is at most 780 there
    // instead of 976.
    if (at.y < 600) {
      EXPECT_LE(at.x, 1024 - 244);
    }
  }

  EXPECT_EQ(Offer(*CInfoArrow::ForButton(0)), 1) << "no button to aim at";
  InterfaceButton* zoomOut = GetMainInterface()->GetButtons()->GetButton(1);
  ASSERT_NE(zoomOut, nullptr);
  zoomOut->Show();
  auto arrow = CInfoArrow::ForButton(1);
  EXPECT_EQ(Offer(*arrow), 0);
  const CPoint at = zoomOut->GetScreenPosition();
  EXPECT_EQ(arrow->GetTarget().x, at.x + zoomOut->GetWidth() / 2);
  // The arrow stands one button width to the right, or to the left if that passes 1023. A button
  // 32 wide at x 1000 would give 1032, so its arrow stands at 968.
  EXPECT_EQ(arrow->GetArrowPosition().x, at.x + zoomOut->GetWidth() <= 1023 ? at.x + zoomOut->GetWidth()
                                                                             : at.x - zoomOut->GetWidth());
  zoomOut->state = 1;  // held down
  EXPECT_EQ(Offer(*arrow), 1) << "pressing the button ends it";
}

// The five map-mode tabs are pictures of the whole strip, each opaque only where its own tab stands: an
// arrow at one of them points at that tab, not at the strip's middle or its end.
TEST_F(InfoOverlayTest, AnArrowAtAMapModeTabPointsAtThatTabAlone) {
  CMainInterface* mi = GetMainInterface();
  mi->LayoutButtons();
  // Walks along the tab's middle row and takes the middle between the first and last column that
  // HitTest accepts. Transparent columns on either side do not count; if no column is accepted,
  // the result is -1.
  const auto tabCentreX = [](InterfaceButton& tab) {
    const CPoint at = tab.GetScreenPosition();
    int32_t left = -1, right = -1;
    for (int32_t x = at.x; x < at.x + tab.GetWidth(); ++x)
      if (tab.HitTest(x, at.y + tab.GetHeight() / 2)) {
        if (left < 0) left = x;
        right = x;
      }
    return (left + right) / 2;
  };
  for (int32_t id = 17; id <= 21; ++id) {
    SCOPED_TRACE(id);
    InterfaceButton* tab = mi->GetButtons()->GetButton(id);
    ASSERT_NE(tab, nullptr);
    // A button held down would end its arrow at once, so the tab is put up first.
    tab->state = 0;
    auto arrow = CInfoArrow::ForButton(id);
    Offer(*arrow);
    const CPoint target = arrow->GetTarget(), head = arrow->GetArrowPosition();
    // The start value is larger than any distance on the screen, so the first tab compared takes
    // the lead. The comma below keeps both assignments under the one condition.
    int32_t nearest = 0, best = 1 << 30;
    for (int32_t other = 17; other <= 21; ++other) {
      InterfaceButton& button = *mi->GetButtons()->GetButton(other);
      EXPECT_EQ(button.HitTest(target.x, target.y), other == id) << "the target lies on tab " << other;
      if (std::abs(head.x - tabCentreX(button)) < best) best = std::abs(head.x - tabCentreX(button)), nearest = other;
    }
    EXPECT_EQ(nearest, id) << "the arrowhead stands by its own tab";
  }
}

}  // namespace

}  // namespace info_overlay_test
}  // namespace
