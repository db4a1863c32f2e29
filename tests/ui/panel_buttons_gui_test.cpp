// The game begun at once as FRAN in the whole program through SDL under Xvfb: the buttons at the foot of
// the panels, just above the map-mode tabs, clicked in their middle. Each does what it is for and the map
// mode stays: the budget's, the technology's and the realm's BACK, the development focus, a law enacted,
// the actions window's BACK, an army's Disband and the pillage of a province.

#include <gtest/gtest.h>

#include <vector>

#include "country/country.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/realm_receiver.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "ui/actions_window.h"
#include "ui/army_panel.h"
#include "ui/budget_panel.h"
#include "ui/country_panel.h"
#include "ui/land_province_panel.h"
#include "ui/main_interface.h"
#include "ui/realm_panel.h"
#include "ui/technology_panel.h"

namespace {
namespace panel_buttons_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;
constexpr uint32_t GERM = 1280;
// A province of FRAN's that may be pillaged.
constexpr int32_t Pillaged = 102;

struct ButtonsRun {
  std::vector<const char*> clicked;        // the buttons clicked, in order
  std::vector<const char*> modeChangedBy;  // those after whose click the map mode was not the one expected
  bool focusSet = false;
  bool lawEnacted = false;
  bool disbandAsked = false;
  bool looted = false;
  int stoppedAt = -1;  // the step at which the script found the screen not as it expected
  int32_t lastPanel = -1;
};

template <class Panel>
Panel* Current(CMainInterface& face) {
  return dynamic_cast<Panel*>(face.GetCurrentPanel());
}

CPanelListRow* RowOf(CPanelListView& view, int32_t id) {
  for (auto* node = view.GetRows().GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CPanelListRow*>(node->element); row && row->id == id) return row;
  return nullptr;
}

void ClickMiddle(ScenarioInput& input, CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  ClickAt(input, true, at.x + element.GetWidth() / 2, at.y + element.GetHeight() / 2);
}

ButtonsRun RunButtonsScenario(ScenarioInput& input) {
  FillGameScreenSlots();
  FillCharacterReceiverSlots();
  FillRealmReceiverSlots();
  InstallDirectStartAsFran(true);
  ButtonsRun run;
  int frames = 0, step = 0, waited = 0;
  int32_t mode = -1, panelMode = -1;
  const auto fail = [&] {
    run.stoppedAt = step;
    if (CMainInterface* face = GetMainInterface()) run.lastPanel = face->currentPanel;
    input.Close();
  };
  // A foot button clicked in its middle; the next step notes whether the map mode is the one expected:
  // as before the click, or for BACK of the realm and technology panels the one they found.
  const auto foot = [&](const char* what, CGraphicElement& button, int32_t expected = -1) {
    run.clicked.push_back(what);
    mode = expected >= 0 ? expected : CurrentMapMode();
    ClickMiddle(input, button);
    ++step;
  };
  const auto noteMode = [&] {
    if (CurrentMapMode() != mode) run.modeChangedBy.push_back(run.clicked.back());
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    if (frames > 1500 || (frames > 1 && !face)) return fail();
    if (!face) return;
    CCountry& fran = *Countries[FRAN];
    switch (step) {
      case 0:
        PointAt(input, true, 600, 400);
        ++step;
        return;
      case 1: {
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        face->SetViewedCountry(&fran);
        face->ShowPanel(CPanelOwner::BudgetPanel, 1);
        ++step;
        return;
      }
      case 2: {
        auto* budget = Current<CBudgetPanel>(*face);
        if (!budget) return fail();
        return foot("budget BACK", budget->GetBackButton());
      }
      case 3: {
        noteMode();
        auto* country = Current<CCountryPanel>(*face);
        if (!country) return fail();
        panelMode = CurrentMapMode();
        ClickMiddle(input, country->GetTechnologyTab());
        ++step;
        return;
      }
      case 4: {
        auto* technology = Current<CTechnologyPanel>(*face);
        CPanelListRow* row = technology ? RowOf(technology->GetView(), 1) : nullptr;
        if (!row) return fail();
        ClickAt(input, true, row->x + 40, row->y + 6);
        ++step;
        return;
      }
      case 5: {
        auto* technology = Current<CTechnologyPanel>(*face);
        if (!technology) return fail();
        return foot("technology focus", technology->GetFocusButton());
      }
      case 6: {
        noteMode();
        auto* technology = Current<CTechnologyPanel>(*face);
        if (!technology) return fail();
        return foot("technology BACK", technology->GetBackButton(), panelMode);
      }
      case 7: {
        noteMode();
        auto* country = Current<CCountryPanel>(*face);
        if (!country) return fail();
        panelMode = CurrentMapMode();
        ClickMiddle(input, country->GetRealmTab());
        ++step;
        return;
      }
      case 8: {
        auto* realm = Current<CRealmPanel>(*face);
        CPanelListRow* row = realm ? RowOf(realm->GetView(), 7) : nullptr;
        if (!row) return fail();
        ClickAt(input, true, row->x + 40, row->y + 6);
        ++step;
        return;
      }
      case 9: {
        auto* realm = Current<CRealmPanel>(*face);
        if (!realm) return fail();
        return foot("realm enact", realm->GetEnactButton());
      }
      case 10: {
        noteMode();
        auto* realm = Current<CRealmPanel>(*face);
        if (!realm) return fail();
        return foot("realm BACK", realm->GetBackButton(), panelMode);
      }
      case 11: {
        noteMode();
        if (!Current<CCountryPanel>(*face)) return fail();
        face->SetViewedCountry(Countries[GERM]);
        face->ShowPanel(CPanelOwner::ActionsPanel, 1);
        ++step;
        return;
      }
      case 12: {
        auto* actions = Current<CActionsWindow>(*face);
        if (!actions) return fail();
        return foot("actions BACK", actions->GetBackButton());
      }
      case 13: {
        noteMode();
        if (!Current<CCountryPanel>(*face)) return fail();
        auto* army = fran.GetUnits().GetHeadNode();
        if (!army) return fail();
        face->SelectUnit(army->element);
        face->ShowUnitPanel(true);
        ++step;
        return;
      }
      case 14: {
        auto* panel = Current<CArmyPanel>(*face);
        if (!panel) return fail();
        return foot("army Disband", panel->GetDisbandButton());
      }
      case 15:
        noteMode();
        run.disbandAsked = face->openConfirmation != nullptr;
        if (!run.disbandAsked) return fail();
        input.Escape();
        ++step;
        return;
      case 16:
        if (face->openConfirmation) return fail();
        CMapCamera::SelectProvince(Pillaged);
        face->ShowPanel(CPanelOwner::LandProvincePanel, 1);
        ++step;
        return;
      case 17: {
        auto* panel = Current<CLandProvincePanel>(*face);
        if (!panel) return fail();
        // The panel enables the button at its events.
        if (!panel->GetPillageButton().disabled && ++waited > 1) return foot("pillage", panel->GetPillageButton());
        AdvanceNullTimer(1);
        return;
      }
      case 18:
        noteMode();
        waited = 0;
        ++step;
        return;
      case 19: {
        // The commands carried out at the clock's ticks.
        run.focusSet = fran.IsResearchFocus(1);
        run.lawEnacted = fran.HasLaw(7);
        run.looted = GetProvince(Pillaged)->HasEffect(0);
        if (!(run.focusSet && run.lawEnacted && run.looted) && ++waited < 300) {
          AdvanceNullTimer(1);
          return;
        }
        run.lastPanel = face->currentPanel;
        input.Close();
        ++step;
        return;
      }
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiPanelButtons = GuiGame;

}  // namespace

// One run, through SDL, where the map-mode tabs took these clicks.
TEST_F(GuiPanelButtons, EveryButtonAtTheFootOfThePanelsDoesItsWorkAndLeavesTheMapModeOnSdl) {
  InitPlatform(PlatformKind::Real);
  SdlInput input;
  const ButtonsRun run = RunButtonsScenario(input);
  ASSERT_EQ(run.stoppedAt, -1) << "on panel " << run.lastPanel << " after " << run.clicked.size() << " buttons";
  EXPECT_EQ(run.clicked.size(), 8u);
  EXPECT_TRUE(run.modeChangedBy.empty()) << run.modeChangedBy.front();
  EXPECT_TRUE(run.focusSet);
  EXPECT_TRUE(run.lawEnacted);
  EXPECT_TRUE(run.disbandAsked);
  EXPECT_TRUE(run.looted);
}

}  // namespace panel_buttons_gui_test
}  // namespace
