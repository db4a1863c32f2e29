// The land province panel with its estate rows and tooltips, and the sea province and diplomacy header
// panels, over the 1066 sample played as FRAN (Paris is province 101).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/text_database.h"
#include "core/score_income.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/image_lock.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "map/improvement.h"
#include "map/map_view.h"
#include "map/province_effect.h"
#include "military/division.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "ui/confirm_dialog.h"
#include "ui/estate_row.h"
#include "ui/land_province_panel.h"
#include "ui/sea_province_panel.h"

namespace {
namespace land_province_panel_test {

namespace {

constexpr int32_t Paris = 101;

// Expected texts are looked up by key, so the tests do not depend on the wording in the text
// database.
std::string Text(const char* key) { return TextDatabase().GetText(key); }

// A command waiting in the scheduler: its type and the two words after the header.
struct Command {
  uint32_t type;
  uint32_t first;
  uint32_t second;
  // The shift travels as the raw bits of a float in the second word. Copying the bytes brings it
  // back exactly, while a cast would turn the bit pattern into a large whole number.
  float Shift() const {
    float shift = 0;
    std::memcpy(&shift, &second, 4);
    return shift;
  }
};

// Copies the words out, so the list stays valid after the scheduler is cleared. It reads payload
// bytes 20 to 27, hence suits only events that long. Tests clear the scheduler before the click
// they examine, otherwise older events would be counted too.
std::vector<Command> Commands() {
  std::vector<Command> found;
  GetScheduler().ForEach([&](CQZEvent& e) {
    Command command{e.GetType(), 0, 0};
    std::memcpy(&command.first, e.GetPayload() + 20, 4);
    std::memcpy(&command.second, e.GetPayload() + 24, 4);
    found.push_back(command);
  });
  return found;
}

// A point where the element takes the pointer: its centre, or the first drawn pixel from its top-left.
CPoint HitPoint(CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  const CPoint centre{at.x + element.GetWidth() / 2, at.y + element.GetHeight() / 2};
  if (element.HitTest(centre.x, centre.y)) return centre;
  // The search starts 64 pixels outside the box, since drawn pixels can lie beyond an element's
  // position and size. It goes row by row, so the topmost hit wins.
  for (int32_t y = at.y - 64; y < at.y + element.GetHeight() + 64; ++y)
    for (int32_t x = at.x - 64; x < at.x + element.GetWidth() + 64; ++x)
      if (element.HitTest(x, y)) return {x, y};
  ADD_FAILURE() << "nothing of the element takes the pointer";
  return centre;
}

// Province improvements and effects loaded as start-up loads them; commands run here as on a host.
class LandProvinceWorld {
protected:
  LandProvinceWorld() {
    LoadProvinceImprovements();
    LoadProvinceEffects();
  }
  // Unloads in the reverse order of loading.
  ~LandProvinceWorld() {
    UnloadProvinceEffects();
    UnloadProvinceImprovements();
  }
};

// The order of the bases matters: MainInterfaceGame is built first, so the game stands before
// improvements and effects are loaded, and they are unloaded again before the game goes.
class LandProvincePanels : public MainInterfaceGame, public LandProvinceWorld {
protected:
  // The hooks are copied in the initialiser list, before the body fills the receiver slots, so the
  // copy holds the state the destructor has to restore.
  LandProvincePanels() : savedEvents_(EventHooks()) {
    FillRealmReceiverSlots();
    GameHooks().createRealmReceiver();
    // Events left from the game's start would otherwise show up in Commands().
    GetScheduler().Clear();
    // The game was made before the improvements and effects were loaded, so the modifiers are
    // computed again now that these exist. Ids start at 1, and unused ones give null.
    for (int32_t id = 1; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) province->RebuildModifier();
  }
  ~LandProvincePanels() override {
    // The teardown mirrors the constructor: pending events go first, while their receiver still
    // exists, then the receiver, then the hooks return to the saved copy.
    GetScheduler().Clear();
    GameHooks().deleteRealmReceiver();
    EventHooks() = savedEvents_;
  }

  CProvince& Province(int32_t id = Paris) const { return *GetProvince(id); }
  CCountry& Fran() const { return *Countries[FRAN]; }

  // Panel 5 on the province, drawn once.
  CLandProvincePanel& Show(int32_t id = Paris) {
    // The selection has to come first, because the panel takes its province from it. The draw
    // afterwards brings positions and bars up to date, which the tests then read or click.
    CMapCamera::SelectProvince(id);
    mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
    auto* panel = dynamic_cast<CLandProvincePanel*>(mi->GetPanel(CPanelOwner::LandProvincePanel));
    EXPECT_NE(panel, nullptr);
    panel->Draw(0);
    return *panel;
  }
  int Click(int32_t x, int32_t y) {
    auto& panel = *mi->GetPanel(CPanelOwner::LandProvincePanel);
    // The pointer's position is set in the shared input state as well as in the events, so
    // whichever of the two the panel reads, it finds the same point. The move comes before the
    // press, as with a real mouse, and the result is the panel's answer to the release.
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  int Click(CGraphicElement& element) {
    const CPoint at = HitPoint(element);
    return Click(at.x, at.y);
  }
  // A point of the terrain picture that no improvement covers.
  static CPoint OpenTerrain(CLandProvincePanel& panel, CProvince& province) {
    CGraphicElement& terrain = panel.GetTerrainPicture(province.GetTerrain());
    for (int32_t y = terrain.GetY() + 2; y < terrain.GetY() + terrain.GetHeight() - 2; y += 3)
      for (int32_t x = terrain.GetX() + 2; x < terrain.GetX() + terrain.GetWidth() - 2; x += 3) {
        bool covered = panel.GetConstructionAnimation().HitTest(x, y);
        for (int32_t i = 0; i < ImprovementTypeCount && !covered; ++i)
          covered = GetImprovement(i) && GetImprovement(i)->HitTest(x, y);
        if (!covered && terrain.HitTest(x, y)) return {x, y};
      }
    ADD_FAILURE() << "no open terrain";
    return {};
  }
  // Today as many days before the construction's end.
  static void DaysBeforeCompletion(const CProvince& province, int32_t days) {
    CDate today = province.GetCompletionDate();
    today.AddDays(-days);
    GetGameClock()->SetDate(today);
  }

private:
  // A full copy, not a reference, so later changes to the global hooks do not reach it.
  CEventHooks savedEvents_;
};

// The lit columns of a frame row: first and one past the last; {0, 0} for none.
std::pair<int32_t, int32_t> LitSpan(int32_t row) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CImageLock lock(*frame);
  const uint8_t* line = lock.Pixels() + ptrdiff_t(row) * frame->GetPitch();
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < frame->GetWidth(); ++x) {
    uint16_t pixel = 0;
    std::memcpy(&pixel, line + 2 * x, 2);
    if (pixel == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

TEST_F(LandProvincePanels, IconRowsShowAFifthAnIconCentredOverTheButtonAtMostThirtySixPixelsWide) {
  CLandProvincePanel& panel = Show();
  CEstateRow& row = panel.GetEstateRow(0);
  // The row is centred over the button, so the expected columns below are offsets from this
  // middle.
  const int32_t centre = int32_t(float(row.GetButton().GetWidth()) * 0.5f + 32.0f);
  // The widths in the table assume icons 8 pixels wide; with another picture they would mean
  // nothing, so the test stops here.
  ASSERT_EQ(row.GetTaxIcon().GetWidth(), 8);
  const int32_t middle = 366 - 50 + 3;  // the tax icons' middle row for the origin (0, 0)
  // Blanks the frame before each drawing, so the span found belongs to this row alone.
  const auto width = [&](CEstateRow& shown, float value) {
    CDisplayManager::GetFrameImage()->Fill(0);
    shown.DrawIconRow({0, 0}, shown.GetTaxIcon(), -50, value);
    return LitSpan(middle);
  };
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN(), Inf = std::numeric_limits<float>::infinity();
  // An icon stands for a full fifth: 0.19 draws none and 0.2 draws one, 8 pixels wide. Five icons
  // side by side would need 40 pixels, so at 1.0 they overlap to fit 36. A value of 2.5 looks like
  // 1.0, while zero, negative and non-finite values draw nothing.
  struct Case {
    float value;
    int32_t width;  // lit pixels of the row
    int32_t left;   // the first icon's column from the centre
  } cases[] = {{0.19f, 0, 0}, {0.2f, 8, -4}, {1.0f, 36, -17}, {0.0f, 0, 0},
               {-0.5f, 0, 0}, {NaN, 0, 0},   {Inf, 0, 0},     {2.5f, 36, -17}};
  for (const Case& c : cases) {
    const auto [first, end] = width(row, c.value);
    EXPECT_EQ(end - first, c.width) << c.value;
    if (c.width) {
      // The blitter starts every picture on an even column.
      EXPECT_EQ(first, (centre + c.left) & ~1) << c.value;
    }
  }
  // Paris's tax rows: two icons for the peasants, one for the burghers, none for clergy and nobles.
  const int32_t taxWidths[4] = {16, 8, 0, 0};
  for (int32_t estate = 0; estate < 4; ++estate) {
    const auto [first, end] = width(panel.GetEstateRow(estate), EstateTaxShares().Get(estate));
    EXPECT_EQ(end - first, taxWidths[estate]) << estate;
  }
}

// An estate that holds the whole share cannot gain more, so just its own button goes grey. Under a
// foreign controller all four do, whatever the shares are.
TEST_F(LandProvincePanels, AddPowerButtonsAreDisabledForAFullEstateAndOutsideTheProvincesControl) {
  struct Case {
    const char* name;
    CFourEstates privileges;
    bool occupied;
    bool enabled[4];
  } cases[] = {
      {"even", {0.25f, 0.25f, 0.25f, 0.25f}, false, {true, true, true, true}},
      {"peasants full", {1, 0, 0, 0}, false, {false, true, true, true}},
      {"burghers full", {0, 1, 0, 0}, false, {true, false, true, true}},
      {"clergy full", {0, 0, 1, 0}, false, {true, true, false, true}},
      {"nobles full", {0, 0, 0, 1}, false, {true, true, true, false}},
      {"occupied", {0.25f, 0.25f, 0.25f, 0.25f}, true, {false, false, false, false}},
  };
  CLandProvincePanel& panel = Show();
  for (const Case& c : cases) {
    Province().SetPrivileges(c.privileges);
    Province().SetControllerRecord(c.occupied ? Countries[FLAN] : &Fran());
    // The button states are brought up to date by a mouse move. The point (900, 700) lies away
    // from the panel, so no button is hovered meanwhile.
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 900, 700));
    for (int32_t estate = 0; estate < 4; ++estate)
      EXPECT_EQ(panel.GetEstateRow(estate).GetButton().disabled == 0, c.enabled[estate]) << c.name << " " << estate;
  }
  // Nobody controls it: its owner holds it, as the map shows.
  Province().SetControllerRecord(nullptr);
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 900, 700));
  EXPECT_EQ(panel.GetEstateRow(0).GetButton().disabled, 0);
}

// Two events serve four buttons, since peasants trade shares with nobles and burghers with clergy.
// The sign picks the side: -0.06 favours the estate named first in the event, +0.06 the second.
// The first word carries the province.
TEST_F(LandProvincePanels, AnAddPowerClickSendsOneShiftTowardsItsEstate) {
  struct Case {
    uint32_t type;
    float shift;
  } cases[4] = {{_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, -0.06f},
                {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, -0.06f},
                {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, 0.06f},
                {_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, 0.06f}};
  for (int32_t estate = 0; estate < 4; ++estate) {
    CLandProvincePanel& panel = Show();
    // Cleared for each estate, so exactly one command must come from the click that follows.
    GetScheduler().Clear();
    Click(panel.GetEstateRow(estate).GetButton());
    const std::vector<Command> sent = Commands();
    ASSERT_EQ(sent.size(), 1u) << estate;
    EXPECT_EQ(sent[0].type, cases[estate].type) << estate;
    EXPECT_EQ(sent[0].first, uint32_t(Paris));
    // An exact comparison is right here, because the float's bits are copied and never
    // recalculated.
    EXPECT_EQ(sent[0].Shift(), cases[estate].shift) << estate;
  }
}

TEST_F(LandProvincePanels, TheEstateTooltipNamesItsFiguresAndEachSourceOfItsMonthlyLoyalty) {
  CLandProvincePanel& panel = Show();
  // Added before the draw and the lookup, so the tooltip has a source line of its own to name, and
  // the monthly sum computed below includes it.
  Province().AddEffect(1);  // heretic: the clergy lose half a point of loyalty a month
  panel.Draw(0);
  CEstateRow& clergy = panel.GetEstateRow(2);
  const CPoint banner = clergy.GetBanner().GetScreenPosition();
  const int32_t x = banner.x + clergy.GetBanner().GetWidth() / 2, y = banner.y + 20;
  const std::string text = panel.RolloverText(x, y);
  // Searching backwards from position 0 can match only at the very start, so 0 means that the
  // tooltip begins with the estate's name and a line break.
  EXPECT_EQ(text.rfind(Text("CLERGY") + "\n", 0), 0u) << text;
  EXPECT_NE(text.find(Text("IW_ROLLOVER_PROVINCE_TAX") + " 10\\%\n"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(GetProvinceEffect(1)->GetName()) + ":  -0.50\n"), std::string::npos) << text;
  // The monthly figure adds the budget's effect on the estate to the province modifier's periodic
  // loyalty, times 100. The test builds it from the same sources, so it holds whatever the
  // sample's numbers are.
  const std::string monthly = FormatPattern(
      Text("IW_RPC_PROG").c_str(),
      {double(Fran().GetBudgetLoyaltyEffect(2) + Province().GetModifier().periodicLoyalty.Get(2)) * 100.0});
  EXPECT_NE(text.find(monthly), std::string::npos) << text;
  EXPECT_EQ(panel.SecondRolloverText(x, y), Text("CLERGY_DESC"));
  // The button: what it does, or why it cannot.
  CControl& button = clergy.GetButton();
  const CPoint at = button.GetScreenPosition();
  EXPECT_EQ(panel.RolloverText(at.x + 2, at.y + 8), Text("INC_CLERGY"));
  EXPECT_EQ(panel.SecondRolloverText(at.x + 2, at.y + 8), Text("CHANGE_CLERGY"));
  Province().SetControllerRecord(Countries[FLAN]);
  // The move lets the panel notice the new controller; the refusal text belongs to the disabled
  // button.
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 900, 700));
  EXPECT_EQ(panel.RolloverText(at.x + 2, at.y + 8), Text("INC_ERR_CLERGY"));
}

// Covers the ways a province gets on the panel: the current selection, the capital when nothing is
// selected, and a pending target, which outranks the selection. A selected province without an
// owner leads to the plain panel instead.
TEST_F(LandProvincePanels, ShowingPicksTheProvinceTheCapitalOrThePlainPanel) {
  // None selected: the capital.
  CMapCamera::DeselectProvince();
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), int32_t(Fran().capital));
  EXPECT_EQ(mi->panelTitle, Province(int32_t(Fran().capital)).GetName());
  // An unowned selection: panel 0.
  int32_t unowned = 0;
  // SelectProvince stands last in the condition because it changes the selection; the tests before
  // it keep unsuitable ids from being tried. The loop ends on the first success, so the found
  // province is also the selected one.
  for (int32_t id = 1; id <= MaxProvinceId && !unowned; ++id)
    if (GetProvince(id) && !GetProvince(id)->GetOwner() && GetProvince(id)->GetTerrain() != TERRAIN_RIVER &&
        CMapCamera::SelectProvince(id))
      unowned = id;
  ASSERT_NE(unowned, 0);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
  // The BACK history's handle selects only a land province's id.
  CMapCamera::SelectProvince(Paris);
  mi->SetPendingTarget({4, 102});
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 102);
  EXPECT_EQ(mi->currentProvince, 102u);
  // Kind 4 is the one accepted for a land province. The first handle has a valid id under a wrong
  // kind and would select Paris if the kind were ignored; the other two have the right kind but
  // ids that are not land provinces. The selection must stay on 102 each time.
  for (const CObjectId bad : {CObjectId{3, 101}, CObjectId{4, 5000}, CObjectId{4, 1004}}) {
    mi->SetPendingTarget(bad);
    mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
    EXPECT_EQ(CMapCamera::GetSelectedProvince(), 102) << bad.kind << " " << bad.id;
  }
  EXPECT_EQ(mi->GetPanel(CPanelOwner::LandProvincePanel)->GetTarget(), (CObjectId{4, 102}));
}

TEST_F(LandProvincePanels, TheBuildMenuOpensOnTheTerrainSurvivesTheMonthAndClosesOnABuild) {
  // Not Paris, since a construction is under way there and keeps the menu shut.
  const int32_t province = 102;
  CLandProvincePanel& panel = Show(province);
  ASSERT_FALSE(Province(province).IsConstructing());
  const CPoint open = OpenTerrain(panel, Province(province));
  EXPECT_EQ(Click(open.x, open.y), 3);
  EXPECT_TRUE(panel.IsBuildMenuOpen());
  // The monthly event refreshes the panel, and an open menu must outlast that, unlike the refresh
  // through ShowPanel at the end.
  panel.HandleEvent(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_MONTH_, BroadcastObjectId));
  EXPECT_TRUE(panel.IsBuildMenuOpen());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
  panel.Draw(0);
  int32_t type = -1;
  // Picks the first type allowed by both province and country that has a menu picture to click; no
  // type is fixed, so the test does not depend on the sample's buildings.
  for (int32_t i = 0; i < ImprovementTypeCount && type < 0; ++i)
    if (Province(province).CanBuild(i) && Fran().CanBuildImprovement(Province(province), i) && GetImprovement(i)->possible)
      type = i;
  ASSERT_GE(type, 0);
  GetScheduler().Clear();
  Click(*GetImprovement(type)->possible);
  const std::vector<Command> sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, uint32_t(_CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_));
  EXPECT_EQ(sent[0].first, uint32_t(province));
  EXPECT_EQ(sent[0].second, uint32_t(type));
  // The menu closes on the click itself: the command is still waiting in the scheduler at this
  // point.
  EXPECT_FALSE(panel.IsBuildMenuOpen());
  // A refresh closes it.
  panel.SetBuildMenuOpen(true);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  EXPECT_FALSE(panel.IsBuildMenuOpen());
}

TEST_F(LandProvincePanels, DuringAConstructionTheTerrainAnswersButLeavesTheMenuAndTheAnimationAsksToCancel) {
  CLandProvincePanel& panel = Show();
  // The sample starts with a site in Paris; without one the terrain click would open the menu and
  // the test would prove nothing.
  ASSERT_TRUE(Province().IsConstructing());
  const CPoint open = OpenTerrain(panel, Province());
  // Tried with the menu shut and open, because a click that toggled or forced the menu would pass
  // one of the two. The answer 3 shows that the terrain still takes the click.
  for (bool menu : {false, true}) {
    panel.SetBuildMenuOpen(menu);
    EXPECT_EQ(Click(open.x, open.y), 3);
    EXPECT_EQ(panel.IsBuildMenuOpen(), menu);
  }
  panel.SetBuildMenuOpen(false);
  EXPECT_EQ(Click(panel.GetConstructionAnimation()), 3);
  // The click only opens the question; the construction goes on until that is confirmed.
  EXPECT_NE(dynamic_cast<CConstructionCancelDialog*>(mi->openConfirmation.get()), nullptr);
}

TEST_F(LandProvincePanels, TheConstructionBarAndTooltipCountTheDays) {
  CLandProvincePanel& panel = Show();
  CProvince& paris = Province();
  // Looked up once and used again for province 131 below, since the animation is the same element
  // of the same panel.
  const CPoint at = HitPoint(panel.GetConstructionAnimation());
  const int32_t x = at.x, y = at.y;
  const std::string cancel = Text("IW_BUILDING_CANCEL") + "\n";
  // Months are counted whole and rounded down: 45 days read as 1 month, 61 as 2 months. The 20
  // days give no whole month and get the wording for less than one. The singular and plural texts
  // have separate keys.
  struct Case {
    int32_t daysLeft;
    std::string text;
  } cases[] = {{45, Text("IW_BUILDING") + " 1 " + Text("MONTH_REMAINING")},
               {20, Text("IW_BUILDING") + " " + Text("IW_LESS_THAN_1") + " " + Text("MONTH_REMAINING")},
               {61, Text("IW_BUILDING") + " 2 " + Text("MONTHS_REMAINING")}};
  for (const Case& c : cases) {
    DaysBeforeCompletion(paris, c.daysLeft);
    EXPECT_EQ(panel.RolloverText(x, y), cancel + c.text) << c.daysLeft;
  }
  // Half the way: half the bar.
  const int32_t total = paris.GetCompletionDate().ToDayNumber() - paris.GetConstructionStart().ToDayNumber();
  DaysBeforeCompletion(paris, total / 2);
  panel.Draw(0);
  // Whole-number arithmetic as for the bar, with one point of tolerance for rounding. With a total
  // of 91 days, 45 are left, 100 * 45 / 91 is 49, and the bar should stand near 51.
  EXPECT_NEAR(panel.GetConstructionBar().GetPercent(), 100 - 100 * (total / 2) / total, 1);
  // Another country's site has no cancel line.
  CProvince& foreign = Province(131);
  ASSERT_TRUE(foreign.IsConstructing());
  // Guards the case itself: only a site of another country can show that the cancel line is
  // missing.
  ASSERT_NE(foreign.GetOwner(), &Fran());
  Show(131);
  DaysBeforeCompletion(foreign, 45);
  EXPECT_EQ(panel.RolloverText(x, y), cases[0].text);
}

TEST_F(LandProvincePanels, TheLevyRaisesOnceAndARaisedDivisionHidesSoldierBarAndClick) {
  CLandProvincePanel& panel = Show();
  CProvince& paris = Province();
  // Fills the levy to its maximum through the returned reference, so that it can be raised and the
  // bar reads exactly 100.
  paris.GetCurrentRegimentSize() = paris.GetMaximumRegimentSize();
  panel.Draw(0);
  ASSERT_TRUE(Fran().CanRaiseLevy(Paris));
  // Remembered before the levy is raised, because the area is moved away afterwards and its old
  // place could no longer be asked for.
  const CPoint area = panel.GetLevyArea().GetScreenPosition();
  EXPECT_EQ(panel.RolloverText(area.x + 4, area.y + 4), Text("CLICK_TO_MOB"));
  EXPECT_EQ(panel.GetLevyBar().GetPercent(), 100);
  EXPECT_EQ(Click(panel.GetLevyArea()), 3);
  ASSERT_NE(paris.GetDivision(), nullptr);
  const CObjectId raised = paris.GetDivisionId();
  panel.Draw(0);
  // Hidden here means parked at x -1000, off the screen, where no pointer reaches it.
  EXPECT_EQ(panel.GetLevyBar().GetScreenPosition().x, -1000);
  EXPECT_EQ(panel.GetLevyArea().GetScreenPosition().x, -1000);
  // Clicks the remembered coordinates instead of the element, which now lies off the screen. The
  // unchanged division id proves that no second levy was raised.
  Click(area.x + 4, area.y + 4);
  EXPECT_EQ(paris.GetDivisionId(), raised);
}

TEST_F(LandProvincePanels, ARefusedLevyOfAnOwnRuledProvinceWithReservesFallsThrough) {
  CLandProvincePanel& panel = Show();
  CProvince& paris = Province();
  // A handful of men: reserves, but not the tenth of the full levy that a levy needs.
  CMilitaryComposition few;
  few.Set(6, 1);
  paris.GetCurrentRegimentSize() = few;
  // Both assertions fix the case under test: the levy is refused although the province is ruled by
  // the player's own ruler and has men left.
  ASSERT_FALSE(Fran().CanRaiseLevy(Paris));
  ASSERT_TRUE(paris.IsRuledBy(Fran().GetRuler()));
  panel.Draw(0);
  const CPoint area = panel.GetLevyArea().GetScreenPosition();
  const std::string fallen = panel.RolloverText(area.x + 4, area.y + 4);
  // None of the levy texts may appear, neither the offers nor the refusals; what lies beneath the
  // area decides the tooltip then.
  for (const char* levy : {"CLICK_TO_MOB", "CLICK_TO_MOB_VAS", "NO_MOB_ALREADY", "NO_MOB_RESERVES", "NO_MOB_OCCU",
                           "NO_MOB_DISL", "OTHER_MOB"})
    EXPECT_NE(fallen, Text(levy)) << levy;
  // The refusals that do apply.
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* key;
  } cases[] = {
      {"no men", [&] { paris.GetCurrentRegimentSize() = CMilitaryComposition(); }, "NO_MOB_RESERVES"},
      {"occupied", [&] { paris.SetControllerRecord(Countries[FLAN]); }, "NO_MOB_OCCU"},
  };
  // Each case starts again from a few men and the player's own control and then changes one thing.
  // Without that reset the second case would still have no men and might be refused for the first
  // one's reason.
  for (const Case& c : cases) {
    paris.GetCurrentRegimentSize() = few;
    paris.SetControllerRecord(&Fran());
    c.change();
    EXPECT_EQ(panel.RolloverText(area.x + 4, area.y + 4), Text(c.key)) << c.name;
  }
}

TEST_F(LandProvincePanels, PillageSendsTheLootedEffectAndItsTooltipsFollowTheButton) {
  CLandProvincePanel& panel = Show();
  // Lets the panel set the button's state before its tooltip is asked for.
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 900, 700));
  CTextButton& pillage = panel.GetPillageButton();
  const CPoint at = pillage.GetScreenPosition();
  const int32_t x = at.x + pillage.GetWidth() / 2, y = at.y + pillage.GetHeight() / 2;
  EXPECT_EQ(panel.RolloverText(x, y), Text("PILLAGE_IRO_0"));
  EXPECT_EQ(panel.SecondRolloverText(x, y), Text("PILLAGE_DRO"));
  GetScheduler().Clear();
  Click(pillage);
  const std::vector<Command> sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, uint32_t(_CQZEVT_ADD_PROVINCE_EFFECT_));
  EXPECT_EQ(sent[0].first, uint32_t(Paris));
  // The second word is the effect's number, and 0 is the looted effect.
  EXPECT_EQ(sent[0].second, 0u);
  // Looted already: disabled, and the first line says why.
  Province().AddEffect(0);
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 900, 700));
  EXPECT_NE(pillage.disabled, 0);
  EXPECT_EQ(panel.RolloverText(x, y), Text("PILLAGE_IRO_1"));
  EXPECT_EQ(panel.SecondRolloverText(x, y), Text("PILLAGE_DRO"));
  // The icons follow the effects.
  ASSERT_NE(panel.GetModifierIcons(), nullptr);
  EXPECT_EQ(panel.GetModifierIcons()->GetCount(), 2u);  // prosperous and looted
}

TEST_F(LandProvincePanels, FortificationSiegeBarAndBesiegersFollowTheProvince) {
  CLandProvincePanel& panel = Show();
  CProvince& paris = Province();
  // Clears the types that count as fortification, so the level comes from the two added next and
  // not from what the sample built in Paris.
  for (int32_t type = 39; type <= 43; ++type) paris.RemoveImprovement(type);
  paris.CompleteConstruction(40);
  paris.CompleteConstruction(42);
  // The highest type decides and the levels are not added up: counted from 39 as level 1, type 42
  // is level 4, while type 40 alone would be 2.
  EXPECT_EQ(CLandProvincePanel::FortificationLevel(paris), 4);
  panel.Draw(0);
  const int32_t r0 = panel.GetY() + CLandProvincePanel::FactsTop;
  EXPECT_EQ(panel.RolloverText(5, r0 + 80), GetImprovement(42)->GetDescription());
  struct Case {
    float progress;
    uint16_t colour;
    int32_t width;
  } cases[] = {{0.75f, 0xF800, 35}, {0.5f, 0xFFE0, 70}, {0.25f, 0x07E0, 105}, {1.0f, 0xF800, 0}, {2.5f, 0xF800, 0}};
  for (const Case& c : cases) {
    paris.SetSiegeProgress(c.progress);
    panel.Draw(0);
    EXPECT_EQ(panel.GetSiegeFillColour(), c.colour) << c.progress;
    EXPECT_EQ(panel.GetSiegeFillWidth(), c.width) << c.progress;
    // The castle's picture stands with its foot on row 572, whatever its height.
    EXPECT_EQ(panel.GetCastle(4).GetY(), 572 - panel.GetCastle(4).GetHeight());
    // Nothing of the facts while besieged.
    EXPECT_EQ(panel.RolloverText(5, r0 + 80), "");
  }
}

TEST_F(LandProvincePanels, TheSiegeViewCountsTheHostileArmiesAndKeepsItsPortraitWhileTheCommanderStays) {
  CUnit* army = nullptr;
  // Takes the first army of whichever other country has one, so the test does not rely on a
  // certain country having troops in the sample.
  for (uint32_t tag = 0; tag < CountryTagCount && !army; ++tag)
    if (tag != FRAN && Countries[tag] && Countries[tag]->GetUnits().GetHeadNode())
      army = Countries[tag]->GetUnits().GetHeadNode()->element;
  ASSERT_NE(army, nullptr);
  const uint32_t enemy = army->GetOwner()->GetCountryId();
  CProvince& paris = Province();
  // Paris lists the army from here on, but the army's own location is left as it was; besiegers
  // are counted from the province's list.
  paris.AddUnit(army);
  paris.SetSiegeProgress(0.5f);
  CLandProvincePanel& panel = Show();
  // Not at war: nobody besieges.
  EXPECT_EQ(CLandProvincePanel::CountBesiegers(paris).men, 0);
  EXPECT_EQ(panel.GetBesiegerList(), nullptr);
  Fran().atWarWith[enemy] = 1;
  int32_t men = 0;
  // The expected number is summed from the divisions themselves, independently of CountBesiegers.
  for (auto* node = army->GetDivisions().GetHeadNode(); node; node = node->next) men += node->element->GetTotalMen();
  const CLandProvincePanel::Besiegers counted = CLandProvincePanel::CountBesiegers(paris);
  EXPECT_EQ(counted.men, men);
  EXPECT_EQ(counted.commander, army->GetCommander());
  panel.Draw(0);
  CListBox* list = panel.GetBesiegerList();
  // An army may have no commander, and then there is no portrait to compare.
  if (army->GetCommander()) {
    ASSERT_NE(list, nullptr);
    panel.Draw(0);
    // The same pointer after a second draw shows that the list was kept; rebuilding it on each
    // draw would give another object.
    EXPECT_EQ(panel.GetBesiegerList(), list) << "made again for the same commander";
  }
  // While besieged the siege sounds go on and the estates take no clicks.
  sound_->Take();
  GetScheduler().Clear();
  Click(panel.GetEstateRow(0).GetButton());
  EXPECT_TRUE(Commands().empty());
  const std::vector<int> played = sound_->Take();
  ASSERT_FALSE(played.empty());
  for (int sound : played) EXPECT_TRUE(sound == 2 || sound == 5) << sound;
  // The war and the army's entry in Paris are undone by hand, so that the world is torn down as it
  // was found.
  Fran().atWarWith[enemy] = 0;
  paris.RemoveUnit(army);
}

// Every part of the breakdown stands on a line of its own: the total too, before the improvements' yields.
TEST_F(LandProvincePanels, TheIncomeBreakdownEndsEachLineAndTheTotalReadsAsAPercentage) {
  for (int32_t id : {101, 102, 121}) {
    const std::string text = CLandProvincePanel::IncomeBreakdown(Province(id));
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const size_t total = text.find("Total effect: ");
    ASSERT_NE(total, std::string::npos);
    // Cuts out the total's line up to its line break. A carriage return left at the end is
    // dropped, so the checks hold for either kind of line ending.
    std::string line = text.substr(total, text.find('\n', total) - total);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The font shows a percent sign after a backslash.
    const std::string figure = line.substr(std::strlen("Total effect: "));
    // At least one digit plus the backslash and percent sign; a shorter figure would make the
    // substr below start out of range.
    ASSERT_GE(figure.size(), 3u) << line;
    EXPECT_EQ(figure.substr(figure.size() - 2), "\\%");
    // The first character that is neither digit nor minus must be the backslash: in 85\% that is
    // index 2 of 4 characters. A decimal point or a second value on the line would be found
    // earlier.
    EXPECT_EQ(figure.find_first_not_of("-0123456789"), figure.size() - 2) << line;
  }
}

TEST_F(LandProvincePanels, TheIncomeBreakdownListsOnlyFactorsThatDiffer) {
  CLandProvincePanel& panel = Show(102);
  const std::string text = CLandProvincePanel::IncomeBreakdown(Province(102));
  const float demesne = Fran().GetDemesneEfficiency(Province(102).GetModifier().demesne);
  const float ruler = Fran().GetGovernmentAttributes().GetStewardshipFactor();
  // The line is present exactly when the factor differs from 1 by more than 0.001, so the test
  // holds for whatever efficiency the sample gives. The ruler's line follows the same rule.
  EXPECT_EQ(text.find(Text("DEMESNE_EFF")) != std::string::npos, std::fabs(demesne - 1.0f) > 0.001f) << text;
  EXPECT_EQ(text.find(Text("RULER_EFF")) != std::string::npos, std::fabs(ruler - 1.0f) > 0.001f) << text;
  EXPECT_EQ(text.rfind(FormatPattern(Text("IW_PROV_BASEINC").c_str(),
                                     {double(Province(102).GetModifier().GetProvinceBaseTaxes(Province(102)).GetGold())}),
                       0),
            0u);
  // The total multiplies the province's percentage by both factors, including those left unlisted
  // for being close to 1, which change next to nothing.
  EXPECT_NE(text.find(FormatPattern(Text("TOTAL_EFFECT").c_str(),
                                    {double(Province(102).GetModifier().percentageScore.GetGold()) * demesne * ruler * 100.0})),
            std::string::npos);
  // The facts form rows below this line, and each offset picks one: income, religion,
  // fortification, support. The empty answers at 20 and 105 show that the gaps belong to none of
  // them.
  const int32_t r0 = panel.GetY() + CLandProvincePanel::FactsTop;
  EXPECT_EQ(panel.RolloverText(5, r0 + 3), text);
  EXPECT_EQ(panel.RolloverText(5, r0 + 20), "");
  EXPECT_EQ(panel.RolloverText(5, r0 + 40), Text("RELIGION_DESC"));
  EXPECT_EQ(panel.RolloverText(5, r0 + 85), Text("NOFORT_EXPLANATION"));
  EXPECT_EQ(panel.RolloverText(5, r0 + 95), Province(102).GetSupportInfoText());
  EXPECT_EQ(panel.RolloverText(5, r0 + 105), "");
}

TEST_F(LandProvincePanels, TheSeaPanelHandsOverToThePlainPanelAndTheDiplomacyPanelSetsItsHeader) {
  CMapCamera::SelectProvince(102);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  // Measured after the land panel is up, so the growth by one is due to the sea panel's request
  // alone. One entry and not two shows that the handover to the plain panel adds no step of its
  // own.
  const size_t before = mi->GetHistory().size();
  mi->ShowPanel(CPanelOwner::SeaProvincePanel, 0);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
  // The handover changes the panel but keeps the province.
  EXPECT_EQ(mi->currentProvince, 102u);
  ASSERT_EQ(mi->GetHistory().size(), before + 1);
  EXPECT_EQ(mi->GetHistory().back()->panelId, CPanelOwner::LandProvincePanel);
  mi->ShowPanel(CPanelOwner::DiplomacyHeaderPanel, 1);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::DiplomacyHeaderPanel);
  EXPECT_EQ(mi->panelTitle, Text("HEAD_DIP"));
  EXPECT_EQ(mi->GetCurrentPanel()->RolloverText(100, 400), "");
}

// A saved game whose Paris block is damaged: a siege past its end, loyalties that are no numbers, and a
// construction that starts after it ends.
// The game object made anew from a damaged saved game: no event hooks of the first kept past it.
class DamagedSavedGame : public MainInterfaceGame, public LandProvinceWorld {};

TEST_F(DamagedSavedGame, ItOpensTheLandProvincePanelOnParisSafely) {
  std::string text = dir.Read("scenarios/sample_1066.qzg");
  // Replaces the first match only. The assertion turns a changed sample into a failure, where a
  // silent miss would leave the saved game undamaged and test nothing.
  const auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  // The value 1e39 is beyond the largest float, about 3.4e38, so it cannot be held as a finite
  // one. The added occupied entry is read as the siege progress, checked below to be above 1.
  replace("    loyalty = { peasants = 0.800 burghers = 0.750 clergy = 0.900 nobles = 0.700 }",
          "    loyalty = { peasants = nan burghers = -nan clergy = inf nobles = 1e39 }\n    occupied = 2.5");
  replace("start_construction_date = { year = 1065 month = december day = 0 }",
          "start_construction_date = { year = 1067 month = december day = 0 }");
  dir.Write("scenarios/damaged.qzg", text);
  // The old game is destroyed first; assigning directly would build the second one while the first
  // still existed. The interface pointer belonged to the old game and must be fetched again.
  game.reset();
  game = std::make_unique<CGame>("scenarios\\damaged.qzg");
  mi = GetMainInterface();
  ASSERT_NE(mi, nullptr);
  CProvince& paris = *GetProvince(Paris);
  ASSERT_GT(paris.GetSiegeProgress(), 1.0f);
  CMapCamera::SelectProvince(Paris);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  auto* panel = dynamic_cast<CLandProvincePanel*>(mi->GetCurrentPanel());
  ASSERT_NE(panel, nullptr);
  panel->Draw(0);
  // Progress beyond 1 leaves an empty bar, and a construction that starts after its end shows 0
  // percent.
  EXPECT_EQ(panel->GetSiegeFillWidth(), 0);
  EXPECT_EQ(panel->GetConstructionBar().GetPercent(), 0);
  // Sweeps the panel's area in a coarse grid and ignores the texts: what matters is that no
  // tooltip fails on the damaged values. The mouse move, the monthly event and the second draw
  // then take the same values through the other paths.
  for (int32_t y = 0; y < 768; y += 7)
    for (int32_t x = 0; x < 250; x += 9) {
      panel->RolloverText(x, y);
      panel->SecondRolloverText(x, y);
    }
  panel->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 100, 400));
  panel->HandleEvent(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_MONTH_, BroadcastObjectId));
  panel->Draw(0);
}

}  // namespace

}  // namespace land_province_panel_test
}  // namespace
