// The land province panel in the whole program as FRAN, on the null platform and through SDL under Xvfb:
// a click on province 102 shows it; the terrain opens the build menu, a build starts, its hammer asks to
// cancel and Return cancels it; the peasants gain privileges, the levy is raised and the province pillaged.
// Then as BYZA: 741 besieged by the Seljuk army shows the siege view.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "country/country.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "events/realm_receiver.h"
#include "gfx/control.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map_points.h"
#include "ui/confirm_dialog.h"
#include "ui/estate_row.h"
#include "ui/land_province_panel.h"
#include "military/unit.h"
#include "gfx/sprite.h"
#include "ui/main_interface.h"

namespace {
namespace land_province_panel_gui_test {

namespace {

// These values index the global Countries and PlayerType arrays and each country's atWarWith, so
// they must match the loaded game's country numbering.
constexpr uint32_t FRAN = 1278;
constexpr uint32_t BYZA = 1271;
constexpr uint32_t SELJ = 1395;
constexpr int32_t Province102 = 102;

// What one run leaves behind for the test, which can look only after the program has ended. A flag
// turns true when its step's effect was seen, so the first false one shows how far the run came.
struct ProvinceRun {
  bool panelShown = false;
  bool menuOpened = false;
  int32_t built = -1;
  bool constructing = false;
  bool cancelAsked = false;
  bool cancelled = false;
  bool goldBack = false;
  bool sharesMoved = false;
  bool levyRaised = false;
  bool looted = false;
  bool screenshotSaved = false;
  // The step the run gave up in; -1 means no step failed.
  int stoppedAt = -1;
  int32_t lastPanel = -1;
  Frame565 frame;
};

// A click where the element takes the pointer: its centre, or the first drawn pixel from its top-left.
void ClickOn(ScenarioInput& input, bool sdl, CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  CPoint hit{at.x + element.GetWidth() / 2, at.y + element.GetHeight() / 2};
  // The outer condition repeats the hit test, so a centre that already takes the pointer skips the
  // search, and the inner break ends both loops. The 64 pixel margin reaches drawn pixels outside
  // the element's box. If none is found, hit still holds the centre and the click goes there.
  for (int32_t y = at.y - 64; y < at.y + element.GetHeight() + 64 && !element.HitTest(hit.x, hit.y); ++y)
    for (int32_t x = at.x - 64; x < at.x + element.GetWidth() + 64; ++x)
      if (element.HitTest(x, y)) {
        hit = {x, y};
        break;
      }
  ClickAt(input, sdl, hit.x, hit.y);
}

// Null while another panel, or none, is current; the steps test for that before they use the
// result.
CLandProvincePanel* Panel(CMainInterface& face) { return dynamic_cast<CLandProvincePanel*>(face.GetCurrentPanel()); }

// The armies held, the frame kept and saved as a screenshot, and the program asked to close; whether the
// screenshot was written.
bool EndOnThisFrame(ScenarioInput& input, Frame565& frame) {
  HoldArmiesStill();
  MainWindow()->ReadFrame(frame);
  const bool saved = CDisplayManager::SaveScreenshot();
  input.Close();
  return saved;
}

// The program run to its end; the country it played goes back to the computer.
void PlayTheGame(uint32_t played) {
  // WinMain returns only when the program has closed, so the scenario's steps all run inside it,
  // from the drawConsole hook set beforehand.
  EXPECT_EQ(WinMain("WINDOW"), 0);
  // PlayerType is global and outlives the run; without this the played country would still count
  // as human in the next one.
  PlayerType[played] = Player::Computer;
}

// A point of the terrain picture that neither an improvement nor the hammer covers.
bool OpenTerrain(CLandProvincePanel& panel, CProvince& province, CPoint& found) {
  CGraphicElement& terrain = panel.GetTerrainPicture(province.GetTerrain());
  // Probes a grid of every third pixel, inset from the picture's edges. The result is written to
  // found only on success, so a caller must not use it after false.
  for (int32_t y = terrain.GetY() + 30; y < terrain.GetY() + terrain.GetHeight() - 2; y += 3)
    for (int32_t x = terrain.GetX() + 2; x < terrain.GetX() + terrain.GetWidth() - 2; x += 3) {
      bool covered = panel.GetConstructionAnimation().HitTest(x, y) || panel.GetLevyArea().HitTest(x, y);
      for (int32_t i = 0; i < ImprovementTypeCount && !covered; ++i)
        covered = GetImprovement(i) && GetImprovement(i)->HitTest(x, y);
      if (!covered && terrain.HitTest(x, y)) {
        found = {x, y};
        return true;
      }
    }
  return false;
}

// Plays the scenario as a state machine in the drawConsole hook, at most one step a frame. A step
// waits until the previous click has taken effect, notes that in run, sends the next input and
// moves on. The locals captured by reference stay valid because PlayTheGame returns only after the
// program's end.
ProvinceRun RunProvinceScenario(ScenarioInput& input, bool sdl) {
  FillGameScreenSlots();
  FillCharacterReceiverSlots();
  FillRealmReceiverSlots();
  InstallDirectStartAsFran(true);
  ProvinceRun run;
  int frames = 0, step = 0, waited = 0, quiet = 0;
  float goldBefore = 0, peasantsBefore = 0;
  // The step is not advanced, so a further frame before the program closes lands in the same step
  // and reports the same number.
  const auto fail = [&] {
    run.stoppedAt = step;
    if (CMainInterface* face = GetMainInterface()) run.lastPanel = face->currentPanel;
    input.Close();
  };
  // Waits for the condition a frame at a time; false once it held.
  const auto waiting = [&](bool held) {
    if (held) {
      waited = 0;
      return false;
    }
    // The 301st frame in a row without the condition ends the run. The answer is still true then,
    // so the calling step simply returns.
    if (++waited > 300) fail();
    AdvanceNullTimer(1);
    return true;
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    // The interface may be missing on the first frame only. The limit of 2500 frames bounds the
    // whole run, on top of the 300 frames each wait is allowed.
    if (frames > 2500 || (frames > 1 && !face)) return fail();
    if (!face) return;
    CCountry& fran = *Countries[FRAN];
    CProvince& province = *GetProvince(Province102);
    // The hammer stays on the frame its pixels were looked up on.
    HoldArmiesStill();
    switch (step) {
      case 0:
        PointAt(input, sdl, 600, 400);
        ++step;
        return;
      case 1: {
        // Paused before the first click, so that the gold compared in steps 3 and 6 changes by the
        // build and its refund and not by passing months.
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        const CPoint at = ScreenPointIn(Province102);
        ClickAt(input, sdl, at.x, at.y);
        ++step;
        return;
      }
      case 2: {
        CLandProvincePanel* panel = Panel(*face);
        if (waiting(panel && panel->GetProvinceId() == uint32_t(Province102))) return;
        run.panelShown = true;
        CPoint open;
        if (!OpenTerrain(*panel, province, open)) return fail();
        ClickAt(input, sdl, open.x, open.y);
        ++step;
        return;
      }
      case 3: {
        CLandProvincePanel* panel = Panel(*face);
        if (!panel) return fail();
        if (waiting(panel->IsBuildMenuOpen())) return;
        run.menuOpened = true;
        // Takes the first type that the province and the country both allow and that has a picture
        // in the menu; the last test also guards the dereference in the click below.
        for (int32_t i = 0; i < ImprovementTypeCount && run.built < 0; ++i)
          if (province.CanBuild(i) && fran.CanBuildImprovement(province, i) && GetImprovement(i)->possible)
            run.built = i;
        if (run.built < 0) return fail();
        // Read before the click, since starting the build takes the gold that step 6 expects back.
        goldBefore = fran.GetRulerScore().GetGold();
        ClickOn(input, sdl, *GetImprovement(run.built)->possible);
        ++step;
        return;
      }
      case 4: {
        CLandProvincePanel* panel = Panel(*face);
        if (!panel) return fail();
        if (waiting(province.IsConstructing())) return;
        // The site must be of the type that was clicked, and the menu must have closed by itself.
        run.constructing = province.GetUnderConstruction() == run.built && !panel->IsBuildMenuOpen();
        ClickOn(input, sdl, panel->GetConstructionAnimation());
        ++step;
        return;
      }
      case 5:
        // Some other confirmation, or none, casts to null and keeps the step waiting.
        if (waiting(dynamic_cast<CConstructionCancelDialog*>(face->openConfirmation.get()) != nullptr)) return;
        run.cancelAsked = true;
        input.Key(0x0D, SDL_SCANCODE_RETURN, 13);
        ++step;
        return;
      case 6: {
        CLandProvincePanel* panel = Panel(*face);
        if (!panel) return fail();
        if (waiting(!province.IsConstructing())) return;
        run.cancelled = !face->openConfirmation;
        // Gold is a float that was reduced and raised again, so a hundredth of difference is
        // allowed.
        run.goldBack = std::fabs(fran.GetRulerScore().GetGold() - goldBefore) < 0.01f;
        // Taken before the click on row 0, the peasants' row; step 7 waits for the share to rise
        // above it.
        peasantsBefore = province.GetPrivileges().GetPeasants();
        ClickOn(input, sdl, panel->GetEstateRow(0).GetButton());
        ++step;
        return;
      }
      case 7: {
        CLandProvincePanel* panel = Panel(*face);
        if (!panel) return fail();
        if (waiting(province.GetPrivileges().GetPeasants() > peasantsBefore)) return;
        run.sharesMoved = true;
        ClickOn(input, sdl, panel->GetLevyArea());
        ++step;
        return;
      }
      case 8: {
        CLandProvincePanel* panel = Panel(*face);
        if (!panel) return fail();
        if (waiting(province.GetDivision() != nullptr)) return;
        run.levyRaised = true;
        // The button at the foot of the column stands partly behind the map-mode tabs: clicked near its top.
        CTextButton& pillage = panel->GetPillageButton();
        ClickAt(input, sdl, pillage.GetX() + pillage.GetWidth() / 2, pillage.GetY() + 3);
        ++step;
        return;
      }
      case 9:
        // Effect 0 is the looted one, which the pillage button asks for.
        if (waiting(province.HasEffect(0))) return;
        run.looted = true;
        PointAt(input, sdl, 600, 30);
        ++step;
        return;
      case 10:
        // Counts frames in a row without tooltip text; a single frame with text starts again from
        // 0. Three quiet frames, or 300 frames of waiting, lead to the screenshot, so that a
        // tooltip fading at a different moment does not make the two platforms' pictures differ.
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3 && ++waited < 300) {
          AdvanceNullTimer(1);
          return;
        }
        HoldSelectionPictures(*face);
        run.lastPanel = face->currentPanel;
        run.screenshotSaved = EndOnThisFrame(input, run.frame);
        ++step;
        return;
      default:
        return;
    }
  };
  PlayTheGame(FRAN);
  return run;
}

// The siege counterpart of ProvinceRun, filled in one go on the last frame.
struct SiegeRun {
  bool siegeShown = false;
  int32_t men = 0;
  uint16_t fillColour = 0;
  bool portrait = false;
  int stoppedAt = -1;
  Frame565 frame;
};

// The Seljuk army stands in 741 at war with Byzantium, the siege half done; a click on 741 shows it.
SiegeRun RunSiegeScenario(ScenarioInput& input, bool sdl) {
  FillGameScreenSlots();
  InstallDirectStartAs("BYZA", BYZA, true);
  SiegeRun run;
  int frames = 0, step = 0, quiet = 0;
  CUnit* army = nullptr;
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    if (frames > 1500 || (frames > 1 && !face)) {
      run.stoppedAt = step;
      input.Close();
      return;
    }
    if (!face) return;
    CProvince& besieged = *GetProvince(741);
    switch (step) {
      case 0: {
        EventHooks().mainInterfacePause.Set(1);
        auto* node = Countries[SELJ] ? Countries[SELJ]->GetUnits().GetHeadNode() : nullptr;
        // The first unit in the Seljuk list serves; a missing country or an empty list ends the
        // run at step 0.
        army = node ? node->element : nullptr;
        if (!army) {
          run.stoppedAt = step;
          input.Close();
          return;
        }
        // War is marked on both sides, because the panel counts only hostile armies as besiegers.
        Countries[BYZA]->atWarWith[SELJ] = 1;
        Countries[SELJ]->atWarWith[BYZA] = 1;
        // The old province has to drop the unit before SetLocation, which changes what GetLocation
        // would find; otherwise two provinces would list the same army.
        if (CProvince* from = army->GetLocation()) from->RemoveUnit(army);
        army->SetLocation(741);
        besieged.AddUnit(army);
        besieged.SetSiegeProgress(0.6f);
        HoldArmiesStill();
        const CPoint at = ScreenPointIn(741);
        ClickAt(input, sdl, at.x, at.y);
        ++step;
        return;
      }
      case 1: {
        auto* panel = Panel(*face);
        HoldArmiesStill();
        // A missing panel also resets the count, so three quiet frames prove that the panel
        // stands. Past frame 600 the wait ends regardless, and the null check below decides.
        quiet = panel && face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3 && frames < 600) {
          PointAt(input, sdl, 600, 30);
          AdvanceNullTimer(1);
          return;
        }
        if (!panel) {
          run.stoppedAt = step;
          input.Close();
          return;
        }
        run.siegeShown = panel->GetProvinceId() == 741 && panel->GetSiegeFillWidth() >= 0;
        run.men = CLandProvincePanel::CountBesiegers(besieged).men;
        run.fillColour = panel->GetSiegeFillColour();
        run.portrait = panel->GetBesiegerList() != nullptr;
        EndOnThisFrame(input, run.frame);
        ++step;
        return;
      }
      default:
        return;
    }
  };
  PlayTheGame(BYZA);
  return run;
}

using GuiLandProvince = GuiGame;

}  // namespace

// RunOnBothPlatforms puts the null platform's run first, which the address comparison for the
// trace relies on. The flags use EXPECT, so one failure still lists the others along with the step
// the run stopped in.
TEST_F(GuiLandProvince, BuildCancelPrivilegesLevyAndPillageInProvince102OnSdlAsOnTheNullPlatform) {
  const std::array<ProvinceRun, 2> runs =
      RunOnBothPlatforms<ProvinceRun>([](ScenarioInput& input, bool sdl) { return RunProvinceScenario(input, sdl); });
  for (const ProvinceRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_EQ(run.stoppedAt, -1) << "on panel " << run.lastPanel;
    EXPECT_TRUE(run.panelShown);
    EXPECT_TRUE(run.menuOpened);
    EXPECT_GE(run.built, 0);
    EXPECT_TRUE(run.constructing);
    EXPECT_TRUE(run.cancelAsked);
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(run.goldBack);
    EXPECT_TRUE(run.sharesMoved);
    EXPECT_TRUE(run.levyRaised);
    EXPECT_TRUE(run.looted);
    EXPECT_EQ(run.lastPanel, CPanelOwner::LandProvincePanel);
    EXPECT_TRUE(run.screenshotSaved);
  }
  // Different improvements would mean that the two runs did not play the same scenario, and the
  // screen comparison would say little.
  EXPECT_EQ(runs[1].built, runs[0].built);
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_land_province_panel.bmp");
}

TEST_F(GuiLandProvince, Province741BesiegedBySeljuksShowsTheSiegeViewToByzantiumOnSdlAsOnTheNullPlatform) {
  const std::array<SiegeRun, 2> runs =
      RunOnBothPlatforms<SiegeRun>([](ScenarioInput& input, bool sdl) { return RunSiegeScenario(input, sdl); });
  for (const SiegeRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_EQ(run.stoppedAt, -1);
    EXPECT_TRUE(run.siegeShown);
    EXPECT_GT(run.men, 0);
    // Progress 0.6 leaves 0.4 of the bar; 0xFFE0 is full red and green without blue in 565 pixels.
    EXPECT_EQ(run.fillColour, 0xFFE0) << "0.4 left: yellow";
  }
  // Whether the commander has a portrait depends on the game's data, so only agreement between the
  // platforms is asked.
  EXPECT_EQ(runs[1].portrait, runs[0].portrait);
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_siege_741.bmp");
}

}  // namespace land_province_panel_gui_test
}  // namespace
