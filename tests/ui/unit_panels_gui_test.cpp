// The unit panels in the whole program, on the null platform and through SDL under Xvfb. As GERM: the
// Host of Franconia clicked shows the army panel; a regiment row opens the regiment panel and BACK returns;
// a box round the host and a second army beside it shows the reorganisation panel, whose Reorganise opens
// the transfer panel, where a click moves a regiment; a second box and the merge button make one army;
// Disband asks first and Escape leaves the army be. As SWED: an army ordered over the sea is asked about,
// sails and is paid for.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "character/character.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/handler_chain.h"
#include "gfx/sprite.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map_points.h"
#include "military/movement_receiver.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "military/unit_request_receiver.h"
#include "support/militia.h"
#include "ui/army_panel.h"
#include "ui/confirm_dialog.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/regiment_panel.h"
#include "ui/regiment_transfer_panel.h"
#include "ui/reorganisation_panel.h"

namespace {
namespace unit_panels_gui_test {

namespace {

constexpr uint32_t GERM = 1280;

struct PanelRun {
  bool armyPanel = false;
  bool regimentPanel = false;
  bool backToArmy = false;
  bool transferPanel = false;
  bool regimentMoved = false;
  bool reorganisationPanel = false;
  bool merged = false;
  bool asked = false;
  bool keptAfterEscape = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

CPoint CentreOf(CGraphicElement& element) {
  return {element.GetX() + element.GetWidth() / 2, element.GetY() + element.GetHeight() / 2};
}

PanelRun RunPanelScenario(ScenarioInput& input, bool sdl, const TempDir& dir) {
  FillGameScreenSlots();
  FillUnitSlots();
  FillUnitListSlots();
  FillMovementReceiverSlots();
  FillUnitRequestSlots();
  InstallDirectStartAs("GERM", GERM, true);
  PanelRun run;
  int frames = 0, screenshots = 0, quiet = 0;
  uint32_t armies = 0;
  CUnit* host = nullptr;
  CUnit* second = nullptr;
  const auto click = [&](CPoint at) { ClickAt(input, sdl, at.x, at.y); };
  // A box from above left of the host's figure to below right of it: both armies stand there.
  const auto boxRoundHost = [&] {
    HoldArmiesStill();
    const CPoint at = FigureOf(*host);
    CMapCamera::InvalidateMap();
    PointAt(input, sdl, at.x - 40, at.y - 40);
    input.Press(at.x - 40, at.y - 40);
    PointAt(input, sdl, at.x + 40, at.y + 40);
    input.Release(at.x + 40, at.y + 40);
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    CCountry* germany = Countries[GERM];
    switch (++frames) {
      case 1:
        input.MoveTo(600, 400);
        return;
      case 2: {
        if (!face || !germany || germany->GetUnits().IsEmpty()) {
          input.Close();
          return;
        }
        EventHooks().mainInterfacePause.Set(1);
        host = germany->GetUnits().GetHeadNode()->element;
        // A second army of one regiment beside the host: raised where no army stands (an empty army
        // beside another of its realm is disbanded at once), then set down in the host's province.
        CObjectId id;
        NewDynamicId(id);
        germany->IssueCreateArmy(141, id);
        second = dynamic_cast<CUnit*>(FindDynamicObject(id));
        if (!second) {
          input.Close();
          return;
        }
        second->AddDivision(MilitiaDivision(germany, 300));
        second->SetInProvince(host->GetLocationId());
        armies = germany->GetUnitCount();
        HoldArmiesStill();
        CMapCamera::InvalidateMap();
        click(FigureOf(*host));
        return;
      }
      case 3: {
        run.armyPanel = face->currentPanel == CPanelOwner::ArmyPanel && face->selection->Count() == 1;
        auto* panel = dynamic_cast<CArmyPanel*>(face->GetCurrentPanel());
        auto* row = panel ? dynamic_cast<CRegimentRow*>(panel->GetRegimentList().GetHeadNode()->element) : nullptr;
        if (row) click(CentreOf(row->GetBackground()));
        return;
      }
      case 4: {
        run.regimentPanel = face->currentPanel == CPanelOwner::RegimentPanel;
        if (auto* panel = dynamic_cast<CRegimentPanel*>(face->GetCurrentPanel()))
          click(CentreOf(panel->GetBackButton()));
        return;
      }
      case 5:
        run.backToArmy = face->currentPanel == CPanelOwner::ArmyPanel && face->selection->Count() == 1;
        boxRoundHost();
        return;
      case 6: {
        run.reorganisationPanel =
            face->currentPanel == CPanelOwner::ReorganisationPanel && face->selection->Count() == 2;
        if (auto* panel = dynamic_cast<CReorganisationPanel*>(face->GetCurrentPanel()))
          click(CentreOf(panel->GetReorganiseButton()));
        return;
      }
      case 7: {
        run.transferPanel = face->currentPanel == CPanelOwner::RegimentTransferPanel;
        auto* panel = dynamic_cast<CRegimentTransferPanel*>(face->GetCurrentPanel());
        auto* row = panel ? dynamic_cast<CTransferRow*>(panel->GetUpperList().GetHeadNode()->element) : nullptr;
        if (row) click(CentreOf(row->GetBackground()));
        return;
      }
      case 8: {
        const CUnit* first = face->selection->Count() == 2 ? face->selection->GetHeadNode()->element : nullptr;
        const CUnit* other = face->selection->Count() == 2 ? face->selection->GetTailNode()->element : nullptr;
        run.regimentMoved = first && other && first->GetDivisionCount() + other->GetDivisionCount() == 3 &&
                            other->GetDivisionCount() == (other == second ? 2 : 1);
        boxRoundHost();
        return;
      }
      case 9: {
        if (face->currentPanel != CPanelOwner::ReorganisationPanel) run.reorganisationPanel = false;
        // The merge button stands where the panel put it at the last event.
        CInputEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
        face->GetCurrentPanel()->HandleEvent(tick);
        if (InterfaceButton* merge = face->GetButtons()->GetButton(8)) click(CentreOf(*merge));
        return;
      }
      case 10: {
        run.merged = germany->GetUnitCount() == armies - 1 && face->selection->Count() == 1 &&
                     face->GetFirstSelected()->GetDivisionCount() == 3 && face->currentPanel == CPanelOwner::ArmyPanel;
        // Disband's top: its lower part lies under the map-mode tabs over the minimap.
        if (auto* panel = dynamic_cast<CArmyPanel*>(face->GetCurrentPanel()))
          click({CentreOf(panel->GetDisbandButton()).x, panel->GetDisbandButton().GetY() + 3});
        return;
      }
      case 11:
        run.asked = face->openConfirmation != nullptr;
        input.Escape();
        return;
      case 12:
        run.keptAfterEscape = !face->openConfirmation && germany->GetUnitCount() == armies - 1;
        // The selection's flashing marks go with it, so that both platforms show one picture.
        face->selection->ClearSelection();
        face->ShowUnitPanel(1);
        HoldArmiesStill();
        screenshots = CountScreenshots(dir);
        input.MoveTo(0, 0);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        return;
      default:
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3 && frames < 600) return;
        HoldArmiesStill();
        HoldSelectionPictures(*face);
        run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
        MainWindow()->ReadFrame(run.frame);
        input.Close();
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[GERM] = Player::Computer;
  return run;
}

constexpr uint32_t SWED = 1298;

// The order markers (priority 401 in the handler chain) held at one frame.
struct TransportRun {
  bool asked = false;
  bool marching = false;
  float price = 0.0f;
  float paid = 0.0f;
  bool screenshotWritten = false;
  Frame565 frame;
};

// As SWED: an army of 500 raised in 151 is right-clicked over the sound 902 to the island 155; the
// question's OK sets it sailing and the king pays the price.
TransportRun RunTransportScenario(ScenarioInput& input, bool sdl, const TempDir& dir) {
  FillGameScreenSlots();
  FillUnitSlots();
  FillUnitListSlots();
  FillMovementReceiverSlots();
  FillUnitRequestSlots();
  // The price goes to the ruler through the character receiver.
  FillCharacterReceiverSlots();
  InstallDirectStartAs("SWED", SWED, true);
  TransportRun run;
  int frames = 0, screenshots = 0, quiet = 0, waited = 0;
  float goldBefore = 0.0f;
  CUnit* army = nullptr;
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    CCountry* sweden = Countries[SWED];
    CCharacter* king = sweden ? sweden->GetRuler() : nullptr;
    switch (++frames) {
      case 1:
        input.MoveTo(600, 400);
        return;
      case 2: {
        if (!face || !king) {
          input.Close();
          return;
        }
        EventHooks().mainInterfacePause.Set(1);
        CObjectId id;
        NewDynamicId(id);
        sweden->IssueCreateArmy(151, id);
        army = dynamic_cast<CUnit*>(FindDynamicObject(id));
        if (!army) {
          input.Close();
          return;
        }
        army->AddDivision(MilitiaDivision(sweden, 500));
        HoldArmiesStill();
        face->SelectUnit(army);
        face->ShowUnitPanel(1);
        const CPoint island = ScreenPointIn(155);
        CMapCamera::InvalidateMap();
        PointAt(input, sdl, island.x, island.y);
        input.RightClick(island.x, island.y);
        return;
      }
      case 3: {
        auto* dialog = dynamic_cast<CNavalTransportDialog*>(face->openConfirmation.get());
        run.asked = dialog != nullptr;
        if (!dialog) return;
        run.price = dialog->GetPrice();
        goldBefore = king->GetScore().GetGold();
        CTextButton& ok = *dialog->GetOkButton();
        ClickAt(input, sdl, ok.GetX() + ok.GetWidth() / 2, ok.GetY() + ok.GetHeight() / 2);
        return;
      }
      case 4:
      case 5:
        // The price goes through the scheduler, which the null platform's clock drives.
        AdvanceNullTimer(10);
        return;
      case 6:
        if (goldBefore - king->GetScore().GetGold() < run.price && ++waited < 300) {
          AdvanceNullTimer(10);
          --frames;
          return;
        }
        run.marching = army->IsMoving() && army->GetDestination() == 155 && !face->openConfirmation;
        run.paid = goldBefore - king->GetScore().GetGold();
        face->selection->ClearSelection();
        face->ShowUnitPanel(1);
        // The sailing army's figure moves with the real clock: the armies leave the map for the picture.
        MapDisplayOptions()[UnitsOption] = 0;
        CMapCamera::InvalidateMap();
        HoldOrderPictures(*face);
        screenshots = CountScreenshots(dir);
        input.MoveTo(0, 0);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        return;
      default:
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3 && frames < 600) return;
        HoldArmiesStill();
        HoldOrderPictures(*face);
        run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
        MainWindow()->ReadFrame(run.frame);
        input.Close();
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  MapDisplayOptions()[UnitsOption] = 1;
  PlayerType[SWED] = Player::Computer;
  return run;
}

using GuiUnitPanels = GuiGame;

}  // namespace

TEST_F(GuiUnitPanels, ASeaTransportIsAskedSailsAndIsPaidOnSdlAsOnTheNullPlatform) {
  const std::array<TransportRun, 2> runs = RunOnBothPlatforms<TransportRun>(
      [&](ScenarioInput& input, bool sdl) { return RunTransportScenario(input, sdl, dir); });
  for (const TransportRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    ASSERT_TRUE(run.asked);
    EXPECT_TRUE(run.marching);
    EXPECT_GE(run.price, 1.0f);
    EXPECT_FLOAT_EQ(run.paid, run.price);
    EXPECT_TRUE(run.screenshotWritten);
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_sea_transport.bmp");
}

TEST_F(GuiUnitPanels, RegimentTransferMergeAndDisbandOnSdlAsOnTheNullPlatform) {
  const std::array<PanelRun, 2> runs =
      RunOnBothPlatforms<PanelRun>([&](ScenarioInput& input, bool sdl) { return RunPanelScenario(input, sdl, dir); });
  for (const PanelRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    ASSERT_TRUE(run.armyPanel);
    EXPECT_TRUE(run.regimentPanel);
    EXPECT_TRUE(run.backToArmy);
    EXPECT_TRUE(run.reorganisationPanel);
    EXPECT_TRUE(run.transferPanel);
    EXPECT_TRUE(run.regimentMoved);
    EXPECT_TRUE(run.merged);
    EXPECT_TRUE(run.asked);
    EXPECT_TRUE(run.keptAfterEscape);
    EXPECT_TRUE(run.screenshotWritten);
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_unit_panels.bmp");
}

}  // namespace unit_panels_gui_test
}  // namespace
