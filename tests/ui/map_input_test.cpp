// The player's mouse on the map as FRAN in the 1066 game: what lies under a point, clicks and boxes that
// select armies, clicks on provinces and on a capital's arms, the panel that fits the selection and the
// stack of saved map settings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/input_translator.h"
#include "app/shell_hooks.h"
#include "gfx/screen_root.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map_points.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/cheat_flags.h"
#include "ui/main_interface.h"

namespace {
namespace map_input_test {

namespace {

class MapInput : public MainInterfaceGame {
protected:
  MapInput() {
    // The map fills the screen.
    CMapCamera::SetViewRect(0, 0, 1024, 768);
    host = Countries[FRAN]->GetUnits().GetHeadNode()->element;
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) province->SetVisible(true);
    MapDisplayOptions()[ArmsOption] = 0;
    MapDisplayOptions()[UnitsOption] = 1;
    mi->selection->ClearSelection();
    sound_->played.clear();
  }
  ~MapInput() override {
    MapDisplayOptions()[ArmsOption] = 1;
    MapDisplayOptions()[UnitsOption] = 1;
  }

  // The pointer moved to the point and the event of that type handed to the main interface there.
  int Mouse(uint32_t type, CPoint at) {
    InputState().currentPosition = {at.x, at.y};
    CInputEvent event(type, BroadcastObjectId);
    event.GetData().x = at.x;
    event.GetData().y = at.y;
    return mi->HandleEvent(event);
  }
  // Press and release, the pointer travelling from one point to the other.
  int Drag(CPoint from, CPoint to) {
    Mouse(_CQZEVT_MOUSEMOVE_, from);
    Mouse(_CQZEVT_MOUSELBDOWN_, from);
    Mouse(_CQZEVT_MOUSEMOVE_, to);
    return Mouse(_CQZEVT_MOUSELBUP_, to);
  }
  int Click(CPoint at) { return Drag(at, at); }

  // A new army of FRAN in the province, without regiments.
  CUnit* NewArmy(uint32_t province, uint32_t country = FRAN) {
    CObjectId id;
    NewDynamicId(id);
    Countries[country]->IssueCreateArmy(province, id);
    CUnit* army = dynamic_cast<CUnit*>(FindDynamicObject(id));
    EXPECT_NE(army, nullptr);
    return army;
  }

  bool Played(int32_t sound) const {
    return std::find(sound_->played.begin(), sound_->played.end(), sound) != sound_->played.end();
  }

  CUnit* host = nullptr;  // the Host of Paris
};

// The Host of Paris and FLAN's army stand in 101 and 121 ready for a look.
TEST_F(MapInput, ProvincesAnswerByOwnerAndTerrainAndABorderWithNothing) {
  MapDisplayOptions()[UnitsOption] = 0;
  struct Case {
    const char* what;
    std::function<CPoint()> point;  // taken with the map centred on it
    int32_t code, hovered;
  };
  const Case cases[] = {
      {"own town", [] { return OnScreen(GetProvince(104)->GetTownPosition()); }, 6, 104},
      {"foreign land", [] { return ScreenPointIn(106); }, 8, 106},
      {"land of nobody", [] { return ScreenPointIn(114); }, 7, 114},
      {"sea", [] { return ScreenPointIn(903); }, 10, 903},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPoint at = c.point();
    EXPECT_EQ(mi->HitTestMap(at.x, at.y), c.code);
    EXPECT_EQ(mi->hoveredProvince, c.hovered);
  }
  const CPoint border = BorderPointOf(101);
  EXPECT_EQ(mi->HitTestMap(border.x, border.y), 0);
  EXPECT_GE(mi->hoveredProvince, 1004);
}

TEST_F(MapInput, ArmiesAreHitByFigureAndFlagAndForeignOnesOnlyInSight) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  CPoint at = FigureOf(*host);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 1);
  EXPECT_EQ(mi->hoveredUnit, host);
  at = FlagOf(*host);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 3);
  EXPECT_EQ(mi->hoveredUnit, host);

  at = FigureOf(*german);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 2);
  EXPECT_EQ(mi->hoveredUnit, german);
  at = FlagOf(*german);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 4);
  EXPECT_EQ(mi->hoveredUnit, german);
  // Out of sight the army is not there to hit: the land under it answers.
  german->GetLocation()->SetVisible(false);
  at = FigureOf(*german);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 8);
  // Under full control its flag picks it as one of ours.
  german->GetLocation()->SetVisible(true);
  FullControlCheatSwitch = true;
  at = FlagOf(*german);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 3);
  FullControlCheatSwitch = false;
  // Units hidden: never an army.
  MapDisplayOptions()[UnitsOption] = 0;
  at = FigureOf(*host);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 6);
}

TEST_F(MapInput, AHarbourSeenFromItsSeaAndACapitalsArmsAnswerForTheirProvince) {
  // Paris's harbour moved out onto the Bay of Biscay beside it.
  CProvince* paris = GetProvince(101);
  const std::optional<CPoint> bay = MapPointWhere(101, 903);
  ASSERT_TRUE(bay.has_value());
  paris->SetPortPosition(*bay);
  OnScreen(*bay);
  // A pixel of the harbour's picture over the water.
  CPoint at{-1, -1};
  for (int32_t dy = -20; dy <= 20 && at.x < 0; ++dy)
    for (int32_t dx = -20; dx <= 20 && at.x < 0; ++dx) {
      const CPoint screen{512 + dx, 384 + dy};
      const CPoint map = CMapCamera::ScreenToMap(screen.x, screen.y);
      if (paris->HitTestPort(screen.x, screen.y) && CMapCamera::ProvinceAtMapPoint(map.x, map.y) == 903) at = screen;
    }
  ASSERT_GE(at.x, 0) << "the harbour stands on the bay";
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 9);
  EXPECT_EQ(mi->hoveredProvince, 101);
  // Out of sight it is the sea.
  paris->SetVisible(false);
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 10);
  paris->SetVisible(true);

  // FLAN's arms on Gent, only while the map shows the arms.
  const CPoint gent = OnScreen(GetProvince(121)->GetTownPosition());
  MapDisplayOptions()[ArmsOption] = 1;
  MapDisplayOptions()[UnitsOption] = 0;
  at = gent;
  EXPECT_EQ(mi->HitTestMap(at.x, at.y), 13);
  EXPECT_EQ(mi->hoveredProvince, 121);
  MapDisplayOptions()[ArmsOption] = 0;
  EXPECT_EQ(mi->HitTestMap(gent.x, gent.y), 8);
}

TEST_F(MapInput, SixteenPixelsApartAreAClickAndSeventeenABox) {
  // Open land east of Paris, where no army stands.
  const CPoint land = OnScreen(GetProvince(104)->GetTownPosition());
  Drag(land, {land.x + 8, land.y + 8});
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel) << "a click on the land";
  EXPECT_TRUE(Played(30));
  mi->ShowPanel(CPanelOwner::PlainPanel, 1);
  sound_->played.clear();
  Drag(land, {land.x + 9, land.y + 8});
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel) << "an empty box";
  EXPECT_TRUE(mi->selection->IsEmpty());
  EXPECT_FALSE(Played(30));
  EXPECT_FALSE(Played(35));
}

TEST_F(MapInput, ABoxSelectsOurArmiesWhicheverWayItIsDrawnAndShiftAdds) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  const CPoint at = FigureOf(*host);
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    mi->selection->ClearSelection();
    const CPoint a{at.x - 30, at.y - 30}, b{at.x + 30, at.y + 30};
    EXPECT_EQ(backwards ? Drag(b, a) : Drag(a, b), 3);
    ASSERT_EQ(mi->selection->Count(), 1u);
    EXPECT_EQ(mi->GetFirstSelected(), host);
    EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
    EXPECT_TRUE(Played(35));
    EXPECT_FALSE(mi->IsBoxSelecting());
  }
  // A box round a foreign army takes nothing and, without Shift, lets the selection go.
  const CPoint there = FigureOf(*german);
  Drag({there.x - 30, there.y - 30}, {there.x + 30, there.y + 30});
  EXPECT_TRUE(mi->selection->IsEmpty());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);

  // With Shift a second box adds a second army.
  CUnit* second = NewArmy(104);
  mi->SelectUnit(host);
  const CPoint next = FigureOf(*second);
  InputState().shiftDown = true;
  Drag({next.x - 30, next.y - 30}, {next.x + 30, next.y + 30});
  InputState().shiftDown = false;
  EXPECT_EQ(mi->selection->Count(), 2u);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ReorganisationPanel);
}

TEST_F(MapInput, ClicksSelectReplaceAddAndTakeAwayArmies) {
  CUnit* second = NewArmy(104);
  const CPoint hostAt = FigureOf(*host);
  Click(hostAt);
  EXPECT_EQ(mi->GetFirstSelected(), host);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  EXPECT_TRUE(Played(35));
  // A plain click replaces.
  const CPoint secondAt = FigureOf(*second);
  Click(secondAt);
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), second);
  // Shift adds without a sound, and takes a selected army away.
  sound_->played.clear();
  InputState().shiftDown = true;
  Click(FigureOf(*host));
  EXPECT_EQ(mi->selection->Count(), 2u);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ReorganisationPanel);
  Click(FigureOf(*second));
  InputState().shiftDown = false;
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), host);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  EXPECT_TRUE(sound_->played.empty());
  // A shift-click on a foreign army adds nothing: it is a click on the land it stands on.
  InputState().shiftDown = true;
  Click(FigureOf(*Countries[GERM]->GetUnits().GetHeadNode()->element));
  InputState().shiftDown = false;
  EXPECT_TRUE(mi->selection->IsEmpty());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
}

TEST_F(MapInput, ClicksIntoAStackOfTwoAlternateWithoutAnEvent) {
  CUnit* second = NewArmy(101);
  mi->SelectUnit(host);
  const uint32_t stored = GetScheduler().TotalCount(), sent = GetScheduler().NetworkOutCount();
  const CPoint at = FigureOf(*host);
  CUnit* expected[] = {second, host, second};
  for (CUnit* next : expected) {
    Click(at);
    ASSERT_EQ(mi->selection->Count(), 1u);
    EXPECT_EQ(mi->GetFirstSelected(), next);
  }
  EXPECT_EQ(host->GetLocationId(), 101u);
  EXPECT_EQ(second->GetLocationId(), 101u);
  EXPECT_EQ(GetScheduler().TotalCount(), stored);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), sent);
}

TEST_F(MapInput, PanelThreeKeepsArmyClicksOffAndTheShownProvinceIsNotClickedAgain) {
  mi->ShowPanel(CPanelOwner::DiplomacyHeaderPanel, 1);
  Click(FigureOf(*host));
  EXPECT_TRUE(mi->selection->IsEmpty());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::DiplomacyHeaderPanel);

  mi->ShowPanel(CPanelOwner::PlainPanel, 1);
  const CPoint land = ScreenPointIn(104);
  Click(land);
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 104);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
  EXPECT_TRUE(Played(30));
  sound_->played.clear();
  Click(land);
  EXPECT_TRUE(sound_->played.empty());
}

TEST_F(MapInput, FlandersArmsOpenItsActionsPanelWithoutHistory) {
  MapDisplayOptions()[ArmsOption] = 1;
  MapDisplayOptions()[UnitsOption] = 0;
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  mi->ShowPanel(CPanelOwner::CountryPanel, 0);
  const size_t strips = mi->history.size();
  Click(OnScreen(GetProvince(121)->GetTownPosition()));
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 121);
  EXPECT_EQ(mi->GetViewedCountry(), Countries[FLAN]);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
  EXPECT_EQ(mi->history.size(), strips);
}

TEST_F(MapInput, ThePanelFollowsTheSelection) {
  mi->ShowUnitPanel(1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
  mi->SelectUnit(host);
  mi->ShowUnitPanel(1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  mi->SelectUnit(NewArmy(101));
  mi->ShowUnitPanel(1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ReorganisationPanel);
  // Selecting restarts the flash and forgets the recalled group.
  mi->lastRecalledGroup = 4;
  mi->selectionFlash->SetFrame(7);
  mi->SelectUnit(host);
  EXPECT_EQ(mi->lastRecalledGroup, -1);
  EXPECT_EQ(mi->selectionFlash->GetFrame(), 1);
  EXPECT_EQ(mi->selectionFlash->ticksPerFrame, 3);
}

TEST_F(MapInput, SavedMapSettingsComeBackAndAnEmptyStackChangesNothing) {
  SetMapMode(FRAN, 1);
  const std::array<uint8_t, 5> options = MapDisplayOptions();
  mi->SaveMapSettings();
  SetMapMode(FRAN, 6);
  ToggleMapOption(0);
  ToggleMapOption(3);
  mi->RestoreMapSettings();
  EXPECT_EQ(CurrentMapMode(), 1);
  EXPECT_EQ(MapDisplayOptions(), options);
  EXPECT_TRUE(mi->savedMapSettings.empty());
  SetMapMode(FRAN, 2);
  mi->RestoreMapSettings();
  EXPECT_EQ(CurrentMapMode(), 2);
}

TEST_F(MapInput, TheInterfaceAndItsWindowsKeepClicksOffTheMap) {
  FillScreenRootSlots();
  ShellHooks().createScreenRoot();
  const int32_t columnBottom = GetScreenRoot()->GetLeftColumnBottom().y;
  ASSERT_GT(columnBottom, 100);
  EXPECT_TRUE(mi->IsOverInterface(243, columnBottom - 1));
  EXPECT_FALSE(mi->IsOverInterface(244, columnBottom - 1));
  EXPECT_FALSE(mi->IsOverInterface(10, columnBottom));
  bool menuOpen = false;
  MainInterfaceHooks().inGameMenuOpen = [&] { return menuOpen; };
  MainInterfaceHooks().inGameMenuContains = [](int32_t x, int32_t) { return x > 500; };
  MainInterfaceHooks().messageLogContains = [](int32_t, int32_t y) { return y > 700; };
  EXPECT_FALSE(mi->IsOverInterface(600, 300));
  menuOpen = true;
  EXPECT_TRUE(mi->IsOverInterface(600, 300));
  EXPECT_TRUE(mi->IsOverInterface(300, 710));
  // A click over the menu selects nothing, and a press there arms no box.
  const CPoint at = FigureOf(*host);
  MainInterfaceHooks().inGameMenuContains = [&](int32_t x, int32_t y) { return x == at.x && y == at.y; };
  EXPECT_EQ(Click(at), 3);
  EXPECT_TRUE(mi->selection->IsEmpty());
  EXPECT_EQ(mi->dragArmed, 0);
  ShellHooks().deleteScreenRoot();
}

TEST_F(MapInput, APanelTitleIsCutToTwoHundredFiftyFiveCharacters) {
  const std::string longTitle(300, 'x');
  mi->SetPanelTitle(longTitle.c_str());
  EXPECT_EQ(mi->panelTitle, std::string(255, 'x'));
}

}  // namespace

}  // namespace map_input_test
}  // namespace
