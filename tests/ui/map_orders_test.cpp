// The orders the main interface gives FRAN's armies in the 1066 game: marches by right click, refused
// targets, routes over water that ask first, and disbanding an army or a regiment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/net_message.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/sprite.h"
#include "client_capture.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/path_search.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map/terrain.h"
#include "map_points.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "support/militia.h"
#include "ui/main_interface.h"

namespace {
namespace map_orders_test {

namespace {

// Every test starts from the same state: FRAN's first listed army selected, its orders carried out
// on this machine, and a handler chain of the test's own to hold the markers. The globals the
// constructor changes are set back by the destructor.
class MapOrders : public MainInterfaceGame {
protected:
  MapOrders() {
    // The armies' routes and the receiver that sets them out, as the program has them.
    FillUnitSlots();
    FillUnitListSlots();
    FillMovementReceiverSlots();
    // Paired with deleteMovementReceiver in the destructor, so each test has its own receiver.
    GameHooks().createMovementReceiver();
    CMapCamera::SetViewRect(0, 0, 1024, 768);
    host = Countries[FRAN]->GetUnits().GetHeadNode()->element;
    // GetProvince gives null for ids without a province, hence the check.
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) province->SetVisible(true);
    MapDisplayOptions()[ArmsOption] = 0;
    chain = std::make_unique<CHandlerChain>();
    // The global only borrows the chain; the fixture owns it, and Markers reads the same one.
    g_handlerChain = chain.get();
    mi->SelectUnit(host);
    mi->ShowUnitPanel(1);
    // Cleared last, so that the exact lists the tests compare hold nothing from the selecting and
    // panel opening above.
    sound_->played.clear();
  }
  ~MapOrders() override {
    GameHooks().deleteMovementReceiver();
    // The markers go while the chain still exists: the members are destroyed only after this body,
    // and by then the global no longer points at the chain.
    DeleteOrderMarkers();
    g_handlerChain = nullptr;
    MapDisplayOptions()[ArmsOption] = 1;
  }

  // A right click at the point, the pointer there.
  int RightClick(CPoint at) {
    // The point is given twice, in the shared input state and in the event, so both agree on where
    // the pointer is.
    InputState().currentPosition = {at.x, at.y};
    CInputEvent event(_CQZEVT_MOUSERBUP_, BroadcastObjectId);
    event.GetData().x = at.x;
    event.GetData().y = at.y;
    return mi->HandleEvent(event);
  }

  // This machine a client of a session: what it submits goes to the host, and is captured here.
  void BecomeClient() { client = std::make_unique<ClientCapture>(); }

  // The order markers in the chain by picture, at priority 401.
  int32_t Markers(const char* file) const {
    int32_t found = 0;
    for (auto* node = chain->GetHeadNode(); node; node = node->next) {
      auto* sprite = dynamic_cast<CSprite*>(node->element.handler);
      // Deleted nodes can still be linked in the chain and other handlers need not be sprites;
      // neither is counted.
      if (!node->deleted && sprite && std::strcmp(sprite->GetFileName(), file) == 0) {
        EXPECT_EQ(node->element.priority, 401);
        ++found;
      }
    }
    return found;
  }

  // The id is drawn first, because issuing the order hands back no army: the new one is found
  // again by that id. The result is null if nothing answers to it or if it is no CUnit.
  CUnit* NewArmy(uint32_t province) {
    CObjectId id;
    NewDynamicId(id);
    Countries[FRAN]->IssueCreateArmy(province, id);
    return dynamic_cast<CUnit*>(FindDynamicObject(id));
  }

  static constexpr const char* MoveMarker = "gfx\\interface\\moveorderanim.bmp";
  static constexpr const char* IllegalMarker = "gfx\\interface\\illegalmoveorder.bmp";

  std::unique_ptr<CHandlerChain> chain;
  // Null until BecomeClient; a test that never calls it has its orders carried out here instead of
  // captured.
  std::unique_ptr<ClientCapture> client;
  CUnit* host = nullptr;
};

TEST_F(MapOrders, ARightClickOnLandMarchesTheSelectionThere) {
  BecomeClient();
  EXPECT_EQ(RightClick(ScreenPointIn(104)), 3);
  EXPECT_EQ(sound_->played, std::vector<int>{34});
  EXPECT_EQ(Markers(MoveMarker), 1);
  // Sent() comes before each look at the captured list.
  client->Sent();
  ASSERT_EQ(client->sent.size(), 1u);
  const SentMessage& order = client->sent.front();
  EXPECT_EQ(order.type, uint32_t(_CQZEVT_UNITMOVE_ADD_DEST_));
  // The last field read below is the date, four bytes from 36, so it ends exactly at 40.
  EXPECT_EQ(order.size, 40u);
  CNetMessage copy;
  ASSERT_TRUE(copy.Attach(order.bytes.data(), order.bytes.size(), 0));
  const uint8_t* payload = copy.GetPayload();
  CObjectId army;
  uint16_t province = 0;
  std::memcpy(&army, payload + 20, sizeof army);
  std::memcpy(&province, payload + 28, sizeof province);
  EXPECT_EQ(army, host->GetId());
  EXPECT_EQ(province, 104);
  EXPECT_EQ(payload[30], 1) << "a plain order replaces the route";
  // Starts at 1, so that the zero checked below must have come from the message.
  uint32_t date = 1;
  std::memcpy(&date, payload + 36, sizeof date);
  EXPECT_EQ(date, 0u) << "the zero date";
}

TEST_F(MapOrders, TheArmyMarchesToTheProvinceOnTheHost) {
  // No BecomeClient here: the order takes effect at once, and the army can be asked about its
  // route straight after the click.
  RightClick(ScreenPointIn(104));
  EXPECT_TRUE(host->IsMoving());
  EXPECT_EQ(host->GetDestination(), 104u);
  // Shift plans on from where the march ends.
  InputState().shiftDown = true;
  RightClick(ScreenPointIn(105));
  InputState().shiftDown = false;
  // The destination is the end of the route, so it moves on to 105 while 104 stays in the path as
  // a stop on the way.
  EXPECT_EQ(host->GetDestination(), 105u);
  ASSERT_FALSE(host->GetPath().empty());
  EXPECT_TRUE(std::find(host->GetPath().begin(), host->GetPath().end(), 104u) != host->GetPath().end())
      << "the first march is kept";
  EXPECT_EQ(sound_->played, std::vector<int>{34}) << "a queued order is silent";
}

TEST_F(MapOrders, TheSeaAndBorderLinesAreRefusedAndARiverIsNot) {
  int shown = 0;
  MainInterfaceHooks().showMessageBox = [&](const std::string&, int32_t value) {
    EXPECT_EQ(value, 666);
    ++shown;
  };
  BecomeClient();
  RightClick(ScreenPointIn(903));
  EXPECT_EQ(sound_->played, std::vector<int>{27});
  EXPECT_EQ(Markers(IllegalMarker), 1);
  EXPECT_EQ(Markers(MoveMarker), 0);

  sound_->played.clear();
  RightClick(BorderPointOf(101));
  EXPECT_EQ(sound_->played, std::vector<int>{27});
  // Counted over both refusals, the sea and the border line: one message box in all.
  EXPECT_EQ(shown, 1);

  // Makes sure the click below really tests a river, should the map data change.
  ASSERT_EQ(GetProvince(931)->GetTerrain(), TERRAIN_RIVER);
  sound_->played.clear();
  RightClick(ScreenPointIn(931));
  EXPECT_EQ(Markers(IllegalMarker), 1) << "no second refusal";
  // Markers add up over the three clicks. There was no move marker after the sea, so these two
  // come from the border and river clicks.
  EXPECT_EQ(Markers(MoveMarker), 2);
  client->Sent();
  EXPECT_TRUE(client->sent.empty() || client->sent.front().type == uint32_t(_CQZEVT_UNITMOVE_ADD_DEST_));
  // The river may or may not yield a route, so an empty list passes too; whatever is sent must be
  // a march.
  for (const SentMessage& message : client->sent) EXPECT_EQ(message.type, uint32_t(_CQZEVT_UNITMOVE_ADD_DEST_));
}

TEST_F(MapOrders, ARouteOverWaterAsksFirstForTheWholeSelection) {
  // Made before BecomeClient, so that its creation cannot count among the captured messages, which
  // must stay empty.
  mi->SelectUnit(NewArmy(101));
  int asked = 0;
  std::unique_ptr<CDrawable> confirmation;
  MainInterfaceHooks().makeNavalConfirmation = [&](CMainInterface&, uint32_t province, bool queued) {
    ++asked;
    EXPECT_FALSE(queued);
    EXPECT_EQ(CMapCamera::GetSelectedProvince() >= 0, true);
    (void)province;
    return std::make_unique<CDrawable>();
  };
  BecomeClient();
  // Across the Channel: England can only be reached by sea.
  int32_t island = 0;
  // Takes the lowest id of a land province whose route from the host crosses water. Where no path
  // is found overWater stays false, so unreachable provinces are passed over.
  for (int32_t id = 1; id <= MaxProvinceId && !island; ++id) {
    CProvince* province = GetProvince(id);
    if (!province || IsWaterTerrain(province->GetTerrain())) continue;
    CLandPathSearch search;
    bool overWater = false;
    if (search.FindPath(host, host->GetLocation(), province))
      for (auto it = search.Begin(); !it.IsEnd(); it.PostIncrement())
        overWater = overWater || IsWaterTerrain(it.GetElement()->GetTerrain());
    if (overWater && !IsWaterTerrain(GetProvince(id)->GetTerrain())) island = id;
  }
  ASSERT_NE(island, 0);
  RightClick(ScreenPointIn(island));
  // Two armies are selected, yet there is one question, not one for each.
  EXPECT_EQ(asked, 1);
  EXPECT_NE(mi->openConfirmation, nullptr);
  client->Sent();
  // Nothing is sent while the question is open.
  EXPECT_TRUE(client->sent.empty());
  // Without a confirmation to ask, nothing is ordered and the error sounds.
  mi->openConfirmation.reset();
  MainInterfaceHooks().makeNavalConfirmation = nullptr;
  sound_->played.clear();
  RightClick(ScreenPointIn(island));
  EXPECT_EQ(sound_->played, std::vector<int>{27});
  client->Sent();
  EXPECT_TRUE(client->sent.empty());
}

TEST_F(MapOrders, AnEmptySelectionGetsTheMarkerOnly) {
  mi->selection->ClearSelection();
  mi->ShowPanel(CPanelOwner::ArmyPanel, 1);
  BecomeClient();
  // Calls the order directly instead of going through HandleEvent. The lambda's event is a
  // temporary that lives until the whole expression ends, so the reference passed stays valid
  // during the call.
  EXPECT_EQ(mi->IssueMoveOrder(*[&] {
    const CPoint at = ScreenPointIn(104);
    InputState().currentPosition = {at.x, at.y};
    auto event = std::make_unique<CInputEvent>(_CQZEVT_MOUSERBUP_, BroadcastObjectId);
    event->GetData().x = at.x;
    event->GetData().y = at.y;
    return event;
  }()),
            3);
  EXPECT_EQ(Markers(MoveMarker), 1);
  EXPECT_TRUE(sound_->played.empty());
  client->Sent();
  EXPECT_TRUE(client->sent.empty());
}

// The disband requests that wait in the scheduler.
int32_t DisbandRequests() {
  int32_t found = 0;
  // Each comparison adds 0 or 1. Other requests may already be waiting, so the tests compare with
  // a count taken beforehand.
  GetScheduler().ForEach([&](CQZEvent& event) { found += event.GetType() == _CQZEVT_REQUEST_DISBAND_UNIT_; });
  return found;
}

TEST_F(MapOrders, DisbandingAnArmyKillsEachRegimentThenAsksForTheArmy) {
  host->AddDivision(MilitiaDivision(Countries[FRAN], 300));
  ASSERT_EQ(host->GetDivisionCount(), 2);
  const int32_t before = DisbandRequests();
  mi->ExecuteDisband(0);
  // The regiments are gone at once, but the army itself is only requested: one request for the
  // army, none for its two regiments.
  EXPECT_EQ(host->GetDivisionCount(), 0);
  EXPECT_EQ(DisbandRequests(), before + 1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
  // Nothing selected: nothing to disband.
  mi->ExecuteDisband(0);
  EXPECT_EQ(DisbandRequests(), before + 1);
}

TEST_F(MapOrders, DisbandingARegimentTakesTheArmyAlongOnlyWhenItWasTheLast) {
  host->AddDivision(MilitiaDivision(Countries[FRAN], 300));
  const int32_t before = DisbandRequests();
  CDivision* first = host->GetDivisions().GetHeadNode()->element;
  mi->SetChosenRegiment(first->GetId());
  // With the selection empty, mode 1 has only the chosen regiment to go by, and finds the army
  // through it.
  mi->selection->ClearSelection();
  mi->ExecuteDisband(1);
  EXPECT_EQ(host->GetDivisionCount(), 1);
  EXPECT_EQ(DisbandRequests(), before);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  EXPECT_EQ(mi->GetFirstSelected(), host) << "the regiment's army is selected";

  // The list is read afresh, since the regiment chosen before is gone. This one is the last, so
  // now the army's request follows.
  mi->SetChosenRegiment(host->GetDivisions().GetHeadNode()->element->GetId());
  mi->ExecuteDisband(1);
  EXPECT_EQ(host->GetDivisionCount(), 0);
  EXPECT_EQ(DisbandRequests(), before + 1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
}

TEST_F(MapOrders, TheDisbandQuestionNamesTheCapitalOrTheRegimentsHome) {
  std::vector<std::pair<std::string, int32_t>> asked;
  // Records each question's text and mode; the drawable returned stands in for the window and ends
  // up in openConfirmation.
  MainInterfaceHooks().makeDisbandConfirmation = [&](CMainInterface&, const std::string& text, int32_t mode) {
    asked.emplace_back(text, mode);
    return std::make_unique<CDrawable>();
  };
  mi->instantText = "left over";
  mi->ConfirmDisband(0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].first.find(GetProvince(101)->GetName()), std::string::npos) << asked[0].first;
  EXPECT_EQ(asked[0].second, 0);
  EXPECT_TRUE(mi->instantText.empty());
  EXPECT_NE(mi->openConfirmation, nullptr);

  CDivision* regiment = host->GetDivisions().GetHeadNode()->element;
  mi->SetChosenRegiment(regiment->GetId());
  // The first question is still open here, and the second is asked all the same.
  mi->ConfirmDisband(1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].first.find(GetProvince(int32_t(regiment->home))->GetName()), std::string::npos);
  EXPECT_EQ(asked[1].second, 1);
}

}  // namespace

}  // namespace map_orders_test
}  // namespace
