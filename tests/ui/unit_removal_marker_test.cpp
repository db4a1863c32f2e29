// The fading marker of a removed unit, on the 1066 sample played as FRAN: made where the Host of Paris
// stood when it is deleted, fading with the animation ticks, drawn only where its province draws units.

#include "military/unit_removal_marker.h"

#include <gtest/gtest.h>

#include "events/animation_tick_event.h"
#include "events/scheduler.h"
#include "gfx/handler_chain.h"
#include "chain_elements.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "military/unit.h"

namespace {
namespace unit_removal_marker_test {

namespace {

class RemovalMarker : public MainInterfaceGame {
protected:
  RemovalMarker() : savedHooks_(CountryHooks()), savedChain_(g_handlerChain) {
    FillUnitSlots();
    FillRemovalMarkerSlots();
    if (!g_handlerChain) g_handlerChain = &chain_;
  }
  ~RemovalMarker() override {
    ShellHooks().deleteRemovalMarkers();
    g_handlerChain = savedChain_;
    CountryHooks() = savedHooks_;
  }

  static CUnit* HostOfParis() {
    auto* node = Countries[FRAN]->GetUnits().GetHeadNode();
    return node ? node->element : nullptr;
  }
  static int Tick(CUnitRemovalMarker& marker, uint32_t amount) { return AnimationTick(marker, amount); }
  // The markers in the chain with their priority and data word.
  static std::vector<std::pair<CUnitRemovalMarker*, int32_t>> ChainMarkers() {
    return ChainElementsOf<CUnitRemovalMarker>();
  }

  CCountryHooks savedHooks_;
  CHandlerChain* savedChain_;
  CHandlerChain chain_;
};

}  // namespace

TEST_F(RemovalMarker, DeletingTheHostOfParisLeavesOneMarkerWhereItStood) {
  CUnit* host = HostOfParis();
  ASSERT_NE(host, nullptr);
  const CSpriteTableKey key = host->GetSprite().GetKey();
  const CPoint at = host->GetSprite().GetScreenPosition();
  const uint32_t province = host->GetLocationId();
  Countries[FRAN]->DeleteUnit(host->GetId());
  GetScheduler().Drain();  // the kill event deletes the unit itself

  ASSERT_EQ(CUnitRemovalMarker::LiveCount(), 1);
  const auto markers = ChainMarkers();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].second, 4010);  // priority 401, data word 0
  const CUnitRemovalMarker& marker = *markers[0].first;
  EXPECT_EQ(marker.GetKey(), key);
  EXPECT_EQ(marker.GetScreenPosition().x, at.x);
  EXPECT_EQ(marker.GetScreenPosition().y, at.y);
  EXPECT_EQ(marker.GetProvince(), int32_t(province));

  // The chain deletes it with its last tick.
  CAnimationTickEvent tick(BroadcastObjectId, CUnitRemovalMarker::Duration);
  EXPECT_EQ(g_handlerChain->OfferInput(tick), 3);
  EXPECT_EQ(CUnitRemovalMarker::LiveCount(), 0);
  EXPECT_TRUE(ChainMarkers().empty());
}

TEST_F(RemovalMarker, ItFadesOverItsDurationAndGoesWithTheGame) {
  const struct {
    uint32_t amount;
    int32_t opacity;
    int answer;
  } ticks[] = {{0, 32, 0}, {90, 16, 0}, {89, 1, 0}, {1, 0, 1}};
  CUnitRemovalMarker marker(101);
  for (const auto& t : ticks) {
    EXPECT_EQ(Tick(marker, t.amount), t.answer) << marker.GetElapsed();
    EXPECT_EQ(marker.GetSprite().opacity, t.opacity) << marker.GetElapsed();
  }
  CUnitRemovalMarker late(101);
  EXPECT_EQ(Tick(late, 0xFFFFFFFFu), 1);  // a huge amount saturates
  EXPECT_EQ(late.GetSprite().opacity, 0);

  CUnitRemovalMarker lasting(101);
  CScreenInputEvent click(_CQZEVT_MOUSELBDOWN_, BroadcastObjectId);
  EXPECT_EQ(lasting.HandleEvent(click), 0);
  ShellHooks().frontEndShown = [] { return true; };
  EXPECT_EQ(lasting.HandleEvent(click), 1);
  EXPECT_EQ(Tick(lasting, 1), 1);
}

TEST_F(RemovalMarker, ItDrawsOnlyWhereItsProvinceDrawsUnits) {
  CUnit* host = HostOfParis();
  ASSERT_NE(host, nullptr);
  const CSpriteTableKey key = host->GetSprite().GetKey();
  const CPoint at = host->GetSprite().GetScreenPosition();
  CMapCamera::SetViewRect(0, 0, 1024, 768);
  CMapCamera::SetMapScroll(at.x, at.y);
  CUnitRemovalMarker marker(int32_t(host->GetLocationId()));
  marker.SetKey(key.culture, key.type, key.action, key.direction, key.variant);
  marker.SetPosition(at.x, at.y);
  CProvince& paris = *GetProvince(marker.GetProvince());
  const auto options = MapDisplayOptions();
  const struct {
    bool visible, details, units;
    int32_t shade;
    bool drawn;
  } cases[] = {
      {false, true, true, 2, false},  // hidden: not even the shade changes
      {true, false, true, 0, false},
      {true, true, false, 0, false},
      {true, true, true, 0, true},
  };
  for (const auto& c : cases) {
    paris.SetVisible(c.visible);
    paris.SetDetails(c.details);
    MapDisplayOptions()[1] = c.units ? 1 : 0;
    marker.GetSprite().shade = 2;
    // A sprite that draws clips itself to the view first.
    marker.GetSprite().SetClipRect(-1, -1, -1, -1);
    marker.Draw(0);
    EXPECT_EQ(marker.GetSprite().shade, c.shade) << c.visible << c.details << c.units;
    EXPECT_EQ(marker.GetSprite().GetClipRect().right == 1024, c.drawn) << c.visible << c.details << c.units;
  }
  MapDisplayOptions() = options;
}

}  // namespace unit_removal_marker_test
}  // namespace
