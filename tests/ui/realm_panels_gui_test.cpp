// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// the ruler's arms open the country panel, whose tabs leave its texts and lists free; the census slider
// dragged to its end and BACK; a marshal appointed; royal prerogative enacted; the advance group 1 made
// the development focus.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/direct_start.h"
#include "app/game.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/law.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/character_receiver.h"
#include "events/realm_receiver.h"
#include "gfx/hslider.h"
#include "gfx/list_box.h"
#include "gfx/rect.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/advance.h"
#include "map/map_modes.h"
#include "ui/budget_panel.h"
#include "ui/country_panel.h"
#include "ui/court_panel.h"
#include "ui/main_interface.h"
#include "ui/realm_panel.h"
#include "ui/technology_panel.h"

namespace {
namespace realm_panels_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct PanelsRun {
  bool countryShown = false;
  float census = 0;
  CObjectId chosenMarshal;
  bool budgetStored = false;
  bool marshalAppointed = false;
  bool lawEnacted = false;
  bool focusSet = false;
  int32_t mapMode = -1;
  int32_t lastPanel = -1;
  bool screenshotSaved = false;
  // The labels and lines the country panel wrote, and what of the panel a tab lies over.
  size_t countryTexts = 0;
  std::vector<std::string> tabsCovering;
  int stoppedAt = -1;  // the step at which the script found the screen not as it expected
  Frame565 frame;
};

CRect PlaceOf(CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  return {at.x, at.y, at.x + element.GetWidth(), at.y + element.GetHeight()};
}

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Named(const char* what, const CRect& place) {
  return std::string(what) + " (" + std::to_string(place.left) + ", " + std::to_string(place.top) + ")-(" +
         std::to_string(place.right) + ", " + std::to_string(place.bottom) + ")";
}

// Each tab of the country panel that lies over one of the panel's labels or lines, the liege's arms, a
// vassal's arms, a claim or another tab, named with what it covers. The claims' pictures (a portrait with
// arms beyond its corner, 48 pixels high at their zoom) reach from their row at 384 six pixels under the
// court tab's top at 426 wherever the first one stands: that one pair the places themselves make.
std::vector<std::string> TabsCovering(CCountryPanel& panel) {
  std::vector<std::pair<std::string, CRect>> covered;
  for (const CRect& place : panel.GetTextPlaces()) covered.emplace_back(Named("text", place), place);
  if (CCoatOfArmsWidget* liege = panel.GetLiegeArms())
    covered.emplace_back(Named("liege", PlaceOf(*liege)), PlaceOf(*liege));
  for (CListBox* list : {panel.GetVassalList(), panel.GetClaimList()})
    for (size_t i = 0; list && i < list->GetCount(); ++i)
      if (CGraphicElement* icon = list->GetItem(i)->GetElement())
        covered.emplace_back(Named(list == panel.GetClaimList() ? "claim" : "vassal", PlaceOf(*icon)), PlaceOf(*icon));
  std::vector<std::string> found;
  const std::pair<const char*, CControl*> tabs[] = {{"actions", &panel.GetActionsTab()},
                                                    {"technology", &panel.GetTechnologyTab()},
                                                    {"court", &panel.GetCourtTab()},
                                                    {"budget", &panel.GetBudgetTab()},
                                                    {"realm", &panel.GetRealmTab()}};
  for (const auto& [name, tab] : tabs) {
    const CRect place = PlaceOf(*tab);
    for (const auto& [what, other] : covered)
      if (Overlap(place, other) && !(tab == &panel.GetCourtTab() && what.rfind("claim", 0) == 0))
        found.push_back(Named(name, place) + " over " + what);
    for (const auto& [otherName, other] : tabs)
      if (other != tab && Overlap(place, PlaceOf(*other))) found.push_back(Named(name, place) + " over " + otherName);
  }
  return found;
}

void ClickOn(ScenarioInput& input, bool sdl, CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  ClickAt(input, sdl, at.x + element.GetWidth() / 2, at.y + element.GetHeight() / 2);
}

// The buttons at the foot of the column stand partly behind the map-mode tabs: clicked near their top.
void ClickTop(ScenarioInput& input, bool sdl, CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  ClickAt(input, sdl, at.x + element.GetWidth() / 2, at.y + 3);
}

template <class Panel>
Panel* Current(CMainInterface& face) {
  return dynamic_cast<Panel*>(face.GetCurrentPanel());
}

// The row of a list view with that id.
CPanelListRow* RowOf(CPanelListView& view, int32_t id) {
  for (auto* node = view.GetRows().GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CPanelListRow*>(node->element); row && row->id == id) return row;
  return nullptr;
}

PanelsRun RunPanelsScenario(ScenarioInput& input, bool sdl) {
  FillGameScreenSlots();
  // The commands go through the character and realm receivers, as in the program.
  FillCharacterReceiverSlots();
  FillRealmReceiverSlots();
  InstallDirectStartAsFran(true);
  PanelsRun run;
  int frames = 0, step = 0, waited = 0, quiet = 0;
  int32_t dragX = 0, dragY = 0;
  const auto fail = [&] {
    run.stoppedAt = step;
    if (CMainInterface* face = GetMainInterface()) run.lastPanel = face->currentPanel;
    input.Close();
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    if (frames > 1500 || (frames > 1 && !face)) return fail();
    if (!face) return;
    CCountry& fran = *Countries[FRAN];
    switch (step) {
      case 0:
        PointAt(input, sdl, 600, 400);
        ++step;
        return;
      case 1: {
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        CCoatOfArmsWidget* arms = face->GetRulerArmsWidget();
        if (!arms) return fail();
        ClickOn(input, sdl, *arms);
        ++step;
        return;
      }
      case 2: {
        auto* country = Current<CCountryPanel>(*face);
        run.countryShown = country && face->GetViewedCountry() == &fran;
        if (!country) return fail();
        run.countryTexts = country->GetTextPlaces().size();
        run.tabsCovering = TabsCovering(*country);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        ClickOn(input, sdl, country->GetBudgetTab());
        ++step;
        return;
      }
      case 3: {
        auto* budget = Current<CBudgetPanel>(*face);
        if (!budget) return fail();
        CHSlider& census = budget->GetSlider(CBudgetPanel::CensusTax);
        const CPoint thumb = census.thumb->GetScreenPosition();
        dragX = census.GetX() + census.GetWidth() + 30;
        dragY = thumb.y + census.thumb->GetHeight() / 2;
        const int32_t x = thumb.x + census.thumb->GetWidth() / 2;
        PointAt(input, sdl, x, dragY);
        input.Press(x, dragY);
        ++step;
        return;
      }
      case 4:
        PointAt(input, sdl, dragX, dragY);
        waited = 0;
        ++step;
        return;
      case 5: {
        // The drag follows the pointer at the clock's ticks.
        auto* budget = Current<CBudgetPanel>(*face);
        if (!budget) return fail();
        if (budget->GetSlider(CBudgetPanel::CensusTax).value < 1000.0f && ++waited < 60) {
          AdvanceNullTimer(1);
          return;
        }
        input.Release(dragX, dragY);
        ++step;
        return;
      }
      case 6: {
        auto* budget = Current<CBudgetPanel>(*face);
        if (!budget) return fail();
        run.census = budget->GetSlider(CBudgetPanel::CensusTax).value;
        ClickTop(input, sdl, budget->GetBackButton());
        ++step;
        return;
      }
      case 7: {
        auto* country = Current<CCountryPanel>(*face);
        if (!country) return fail();
        ClickOn(input, sdl, country->GetCourtTab());
        ++step;
        return;
      }
      case 8: {
        auto* court = Current<CCourtPanel>(*face);
        if (!court) return fail();
        ClickOn(input, sdl, court->GetAppointButton(2));
        ++step;
        return;
      }
      case 9: {
        auto* court = Current<CCourtPanel>(*face);
        CAppointList* list = court ? court->GetAppointList() : nullptr;
        if (!list) return fail();
        // The first candidate who is not the marshal now.
        CCharacter* holder = fran.GetCourtPosition(Court::Marshal);
        for (auto* node = list->GetHeadNode(); node; node = node->next) {
          auto* row = static_cast<CAppointRow*>(node->element);
          if (row->GetCharacter() == holder || row->y < list->y || row->y + 32 > list->y + list->visibleHeight)
            continue;
          run.chosenMarshal = row->character;
          ClickAt(input, sdl, row->x + 60, row->y + 16);
          break;
        }
        if (run.chosenMarshal.IsNull()) return fail();
        ++step;
        return;
      }
      case 10: {
        auto* court = Current<CCourtPanel>(*face);
        if (!court || court->GetAppointList()) return fail();
        ClickTop(input, sdl, court->GetBackButton());
        ++step;
        return;
      }
      case 11: {
        auto* country = Current<CCountryPanel>(*face);
        if (!country) return fail();
        ClickOn(input, sdl, country->GetRealmTab());
        ++step;
        return;
      }
      case 12: {
        auto* realm = Current<CRealmPanel>(*face);
        CPanelListRow* row = realm ? RowOf(realm->GetView(), 7) : nullptr;
        if (!row) return fail();
        ClickAt(input, sdl, row->x + 40, row->y + 6);
        ++step;
        return;
      }
      case 13: {
        auto* realm = Current<CRealmPanel>(*face);
        if (!realm) return fail();
        ClickTop(input, sdl, realm->GetEnactButton());
        ++step;
        return;
      }
      case 14: {
        auto* realm = Current<CRealmPanel>(*face);
        if (!realm) return fail();
        ClickTop(input, sdl, realm->GetBackButton());
        ++step;
        return;
      }
      case 15: {
        auto* country = Current<CCountryPanel>(*face);
        if (!country) return fail();
        ClickOn(input, sdl, country->GetTechnologyTab());
        ++step;
        return;
      }
      case 16: {
        auto* technology = Current<CTechnologyPanel>(*face);
        CPanelListRow* row = technology ? RowOf(technology->GetView(), 1) : nullptr;
        if (!row) return fail();
        ClickAt(input, sdl, row->x + 40, row->y + 6);
        ++step;
        return;
      }
      case 17: {
        auto* technology = Current<CTechnologyPanel>(*face);
        if (!technology) return fail();
        ClickTop(input, sdl, technology->GetFocusButton());
        PointAt(input, sdl, 600, 400);
        waited = 0;
        ++step;
        return;
      }
      case 18: {
        // The commands carried out, and no tooltip for a few frames.
        run.budgetStored = fran.budget[2] == 1.0f;
        CCharacter* marshal = fran.GetCourtPosition(Court::Marshal);
        run.marshalAppointed = marshal && marshal->GetId() == run.chosenMarshal;
        run.lawEnacted = fran.HasLaw(7) && !fran.HasLaw(8);
        run.focusSet = fran.IsResearchFocus(1) && !fran.IsResearchFocus(0);
        const bool done = run.budgetStored && run.marshalAppointed && run.lawEnacted && run.focusSet;
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if ((!done || quiet < 3) && ++waited < 300) {
          AdvanceNullTimer(1);
          return;
        }
        HoldArmiesStill();
        run.mapMode = CurrentMapMode();
        run.lastPanel = face->currentPanel;
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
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

using GuiRealmPanels = GuiGame;

}  // namespace

TEST_F(GuiRealmPanels, BudgetCourtLawsAndFocusChangeFranceOnSdlAsOnTheNullPlatform) {
  const std::array<PanelsRun, 2> runs =
      RunOnBothPlatforms<PanelsRun>([](ScenarioInput& input, bool sdl) { return RunPanelsScenario(input, sdl); });
  for (const PanelsRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_EQ(run.stoppedAt, -1) << "on panel " << run.lastPanel << " census " << run.census;
    EXPECT_TRUE(run.countryShown);
    // The five lines of figures at least, and no tab over any of them or over the lists.
    EXPECT_GE(run.countryTexts, 5u);
    EXPECT_EQ(run.tabsCovering, std::vector<std::string>{});
    EXPECT_EQ(run.census, 1000.0f) << "dragged past the end: the census tax's upper limit";
    EXPECT_TRUE(run.budgetStored);
    EXPECT_FALSE(run.chosenMarshal.IsNull());
    EXPECT_TRUE(run.marshalAppointed);
    EXPECT_TRUE(run.lawEnacted);
    EXPECT_TRUE(run.focusSet);
    EXPECT_EQ(run.lastPanel, CPanelOwner::TechnologyPanel);
    EXPECT_EQ(run.mapMode, 4) << "the advance map mode";
    EXPECT_TRUE(run.screenshotSaved);
  }
  EXPECT_EQ(runs[1].chosenMarshal, runs[0].chosenMarshal);
  // Each run saved the country panel, then the technology panel: the null run's first is kept.
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_realm_panels_technology.bmp");
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_country_panel.bmp");
}

}  // namespace realm_panels_gui_test
}  // namespace
