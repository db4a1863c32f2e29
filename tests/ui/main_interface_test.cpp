// The main interface as an object: its panels and the BACK history, the buttons it lays out and acts on,
// the selection, and the slots it fills.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/country_hooks.h"
#include "country/day_hooks.h"
#include "events/event_hooks.h"
#include "gfx/screen_root_hooks.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "sample_game.h"
#include "ui/army_panel.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"

namespace {
namespace main_interface_test {

namespace {

// What the recording panels saw, in order: "refresh 10 <pending id>", "hide 10".
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// A panel that notes its refreshes with the handle it was asked to show, and its hiding; it shows the
// object {99, id}.
class RecordingPanel : public CInfoPanel {
public:
  RecordingPanel(CPanelOwner* owner, int32_t id) : CInfoPanel(owner), id_(id) {}
  void Refresh() override {
    Seen().push_back("refresh " + std::to_string(id_) + " " + std::to_string(GetOwner()->GetPendingTarget().id));
  }
  void Hide() override { Seen().push_back("hide " + std::to_string(id_)); }
  CObjectId GetTarget() override { return CObjectId(99, id_); }

private:
  int32_t id_;
};

constexpr int32_t Recorded[] = {1, 2, 5, 10, 11, 13, 14, 16};

// FRAN played here with recording panels for the ids above; the army panel stays the real one.
class MainInterfaces : public SampleGameTest {
protected:
  MainInterfaces()
      : SampleGameTest(true, [] {
          for (int32_t id : Recorded)
            PanelMakers()[size_t(id)] = [id](CPanelOwner* owner) {
              return std::make_unique<RecordingPanel>(owner, id);
            };
        }) {
    mi = GetMainInterface();
    Seen().clear();
  }
  ~MainInterfaces() override {
    for (auto& make : PanelMakers()) make = nullptr;
  }

  std::vector<int32_t> HistoryPanels() const {
    std::vector<int32_t> ids;
    for (const auto& strip : mi->GetHistory()) ids.push_back(strip->panelId);
    return ids;
  }
  CUnit* FrenchArmy() const { return Countries[FRAN]->GetUnits().GetHeadNode()->element; }

  CMainInterface* mi = nullptr;
};

}  // namespace

TEST_F(MainInterfaces, IsFransCountryWithItsPanelsAndSlots) {
  ASSERT_NE(mi, nullptr);
  EXPECT_EQ(Countries[FRAN], mi);
  EXPECT_EQ(GetPanelOwner(), mi);
  EXPECT_NE(dynamic_cast<CArmyPanel*>(mi->GetPanel(CPanelOwner::ArmyPanel)), nullptr);
  EXPECT_NE(dynamic_cast<RecordingPanel*>(mi->GetPanel(10)), nullptr);
  for (int32_t id = 0; id < CPanelOwner::PanelCount; ++id) EXPECT_NE(mi->GetPanel(id), nullptr) << id;
  EXPECT_EQ(EventHooks().localCountry(), FRAN);
  EXPECT_TRUE(EventHooks().mainInterfacePause.AllowsGameTicks());
  EXPECT_EQ(MapHooks().mainInterfaceCountry(), int32_t(FRAN));
  EXPECT_TRUE(ScreenRootHooks().mainInterfaceExists());
  EXPECT_FALSE(ScreenRootHooks().dialogOpen());
  EXPECT_EQ(mi->GetViewedCountry(), mi);
  ASSERT_NE(mi->GetButtons(), nullptr);
  EXPECT_NE(mi->GetButtons()->GetButton(0), nullptr);
}

TEST_F(MainInterfaces, ShowingPanelsRecordsTheOldOnesButFromPanelZeroOrWithoutHistory) {
  mi->ShowPanel(10, 0);  // from panel 0: no strip
  mi->ShowPanel(11, 0);
  mi->ShowPanel(13, 1);  // without history
  mi->ShowPanel(14, 0);
  EXPECT_EQ(HistoryPanels(), (std::vector<int32_t>{10, 13}));
  EXPECT_EQ(mi->GetHistory()[0]->target, CObjectId(99, 10));
  EXPECT_EQ(mi->currentPanel, 14);
  EXPECT_EQ(mi->previousPanel, 13);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"refresh 10 0", "hide 10", "refresh 11 0", "hide 11", "refresh 13 0",
                                              "hide 13", "refresh 14 0"}));
  // Ids of no panel change nothing.
  Seen().clear();
  mi->ShowPanel(17, 0);
  mi->ShowPanel(-1, 0);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(mi->currentPanel, 14);
}

TEST_F(MainInterfaces, BackReturnsToTheNewestStripWithItsTargetAndAClickedStripTakesTheNewerAlong) {
  mi->GoBack();  // an empty history: nothing
  EXPECT_TRUE(Seen().empty());
  for (int32_t id : {10, 11, 13, 16}) mi->ShowPanel(id, 0);
  ASSERT_EQ(HistoryPanels(), (std::vector<int32_t>{10, 11, 13}));
  Seen().clear();
  mi->GoBack();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"hide 16", "refresh 13 13"}));
  EXPECT_EQ(HistoryPanels(), (std::vector<int32_t>{10, 11}));
  EXPECT_TRUE(mi->GetPendingTarget().IsNull());
  // The oldest strip clicked: the whole history goes and its panel shows its target.
  Seen().clear();
  mi->OnHeaderStrip(*mi->GetHistory().front());
  EXPECT_TRUE(mi->GetHistory().empty());
  EXPECT_EQ(Seen(), (std::vector<std::string>{"hide 13", "refresh 10 10"}));
  EXPECT_EQ(mi->currentPanel, 10);
}

TEST_F(MainInterfaces, TheSelectionStaysOnlyForTheUnitPanels) {
  for (int32_t id = 0; id < CPanelOwner::PanelCount; ++id) {
    SCOPED_TRACE(id);
    mi->GetSelection().RemoveAll();
    mi->GetSelection().AddTail(FrenchArmy());
    mi->ShowPanel(id, 1);
    const bool kept = id == 4 || id == 6 || id == 7 || id == 8;
    // The army panel and its kin look at the selection; what counts is that nothing emptied it.
    EXPECT_EQ(mi->GetSelection().Count(), kept ? 1u : 0u);
  }
}

TEST_F(MainInterfaces, PanelZeroBlanksTheTitleAndTheUnitPanelFollowsTheSelection) {
  // A river keeps the title it had; elsewhere the plain panel's title is blank.
  mi->SetPanelTitle("Paris");
  CMapCamera::SelectProvince(931);
  mi->ShowPanel(0, 1);
  EXPECT_EQ(mi->panelTitle, "Paris");
  CMapCamera::SelectProvince(101);
  mi->ShowPanel(0, 1);
  EXPECT_EQ(mi->panelTitle, " ");
  mi->ShowUnitPanel(1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
  mi->SelectUnit(FrenchArmy());
  mi->ShowUnitPanel(1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  EXPECT_EQ(mi->GetCurrentPanel()->GetTarget(), FrenchArmy()->GetId());
  mi->DeselectUnit(FrenchArmy());
  EXPECT_TRUE(mi->GetSelection().IsEmpty());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
}

TEST_F(MainInterfaces, TheMapModeButtonsFollowTheModeAndThePanel) {
  CInterfaceButtons& buttons = *mi->GetButtons();
  struct Case {
    uint32_t pressed;
    int32_t mode;
  };
  for (const Case& c : {Case{19, 2}, Case{21, 6}, Case{17, 0}, Case{20, 5}}) {
    SCOPED_TRACE(c.pressed);
    mi->OnButton(c.pressed);
    EXPECT_EQ(CurrentMapMode(), c.mode);
    for (uint32_t id = 17; id <= 21; ++id)
      EXPECT_EQ(buttons.GetButton(int32_t(id))->disabled != 0, id == c.pressed) << id;
  }
  mi->ShowPanel(CPanelOwner::RealmPanel, 1);
  for (int32_t id = 17; id <= 21; ++id) EXPECT_TRUE(buttons.GetButton(id)->disabled) << id;
  mi->ShowPanel(CPanelOwner::CountryPanel, 1);
  EXPECT_FALSE(buttons.GetButton(17)->disabled);
  for (int32_t id : {25, 26}) {
    const InterfaceButton* button = buttons.GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetX(), 10000) << id;
  }
  // Ids from 25 on are not the main interface's.
  mi->OnButton(25);
  EXPECT_EQ(CurrentMapMode(), 5);
}

TEST_F(MainInterfaces, TheUnitsSwitchEmptiesTheSelectionAndShowsThePlainPanel) {
  const uint8_t shown = MapDisplayOptions()[1];
  mi->SelectUnit(FrenchArmy());
  mi->ShowPanel(CPanelOwner::ArmyPanel, 1);
  mi->OnButton(23);
  EXPECT_NE(MapDisplayOptions()[1], shown);
  EXPECT_TRUE(mi->GetSelection().IsEmpty());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
  EXPECT_TRUE(mi->fogRefreshRequested);
  mi->OnButton(23);
  EXPECT_EQ(MapDisplayOptions()[1], shown);
}

TEST_F(MainInterfaces, TheWorldsSlotsReachTheInterface) {
  mi->SelectUnit(FrenchArmy());
  CountryHooks().forgetSelectedUnit(FrenchArmy());
  EXPECT_TRUE(mi->GetSelection().IsEmpty());
  mi->SetViewedCountry(Countries[GERM]);
  mi->ShowPanel(10, 1);
  Seen().clear();
  CountryHooks().stopShowing(*Countries[GERM]);
  EXPECT_EQ(mi->GetViewedCountry(), mi);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"hide 10", "refresh 10 0"}));
  mi->fogRefreshRequested = 0;
  DayHooks().refreshView(*mi);
  EXPECT_TRUE(ShellHooks().fogOfWarPending());
}

}  // namespace main_interface_test
}  // namespace
