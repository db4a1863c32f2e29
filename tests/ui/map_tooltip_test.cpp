// The tooltip's two texts as the player of FRAN sees the 1066 sample: the top bar's icons, what lies over
// the map (the report, windows, the ruler's widgets, alerts, buttons, the minimap, the panel column), the
// map itself (provinces by map mode, water, ports, borders, unknown land, armies) and the frame behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/window.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"

namespace {
namespace map_tooltip_test {

namespace {

using Texts = std::pair<std::string, std::string>;  // instant, delayed

// Expected texts come from the loaded text database by key, so the tests hold whatever wording it
// carries.
std::string Text(const char* key) { return TextDatabase().GetText(key); }

// A window whose tooltip names it, or one without any.
class NamedWindow : public CWindow {
public:
  // Keeps the two pointers as given, so the strings must outlive the window; the tests pass
  // literals. Null for both makes the window that has no tooltip.
  NamedWindow(CPoint at, const char* instant, const char* delayed) : instant_(instant), delayed_(delayed) {
    Create(&at, 96, 96, 7);
  }
  const char* RolloverText(const CPoint&) override { return instant_; }
  const char* SecondRolloverText(const CPoint&) override { return delayed_; }

private:
  const char* instant_;
  const char* delayed_;
};

// A panel of the column that answers the same two lines everywhere.
class TalkingPanel : public CInfoPanel {
public:
  using CInfoPanel::CInfoPanel;
  std::string RolloverText(int32_t, int32_t) override { return "Bailiff's ledger"; }
  std::string SecondRolloverText(int32_t, int32_t) override { return "Rents of the demesne"; }
};

// Fixture that puts the pointer at a screen point, runs the game's own tooltip update and compares
// the two texts it leaves in mi. PointOn finds such points on a widget and MapPointOf on the open
// map, so the tests need few fixed coordinates.
class MapTooltip : public MainInterfaceGame {
protected:
  // Both hook tables are copied before the body fills or uses them, and the destructor writes the
  // copies back. When mi is null the body stops here with root still null, and the tests end at
  // their first assertion.
  MapTooltip() : savedShell_(ShellHooks()), savedEvents_(EventHooks()) {
    if (!mi) return;
    // The program's root over the game screen, which the interface buttons (made before it) join.
    FillScreenRootSlots();
    // The coverage table may exist already. It is made only when there is none, and the flag makes
    // the destructor destroy just the one made here.
    if (!GetCoverageTable()) {
      CreateCoverageTable();
      ownsCoverage_ = true;
    }
    // The root is made through a slot of the shell hooks, so the slots have to be filled first,
    // and GetScreenRoot is read only afterwards.
    ShellHooks().createScreenRoot();
    root = GetScreenRoot();
    for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id)
      if (InterfaceButton* button = mi->GetButtons()->GetButton(id)) root->AddButton(button);
    // The map view fills the screen; everything stands where the event handling and the drawing put it.
    CMapCamera::SetViewRect(0, 0, 1024, 768);
    // Layout and drawing come before any test body because PointOn reads the elements' boxes,
    // which have to be in their final places by then.
    mi->LayoutButtons();
    mi->Draw(2);
    mi->Draw(5);
  }
  // Undoes the set-up backwards. The buttons leave the root before it is deleted, since they are
  // held by mi and not made here. The root is deleted through a shell hook, so the saved hooks may
  // go back only after that.
  ~MapTooltip() override {
    if (root) {
      for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id)
        if (InterfaceButton* button = mi->GetButtons()->GetButton(id)) root->RemoveButton(button);
      ShellHooks().deleteScreenRoot();
    }
    if (ownsCoverage_) DestroyCoverageTable();
    ShellHooks() = savedShell_;
    EventHooks() = savedEvents_;
    // The crusade test's slot refers to a local variable of the test body, which is gone by now,
    // so the slot must not stay set.
    CountryHooks().crusadeActive = nullptr;
  }

  // The returned pair holds copies, so a later update cannot change an earlier result. The update
  // also leaves mi->hoveredProvince behind, which several tests read right after this call.
  Texts TooltipAt(CPoint at) {
    InputState().currentPosition = {at.x, at.y};
    mi->UpdateTooltip();
    return {mi->instantText, mi->delayedText};
  }

  // The first point of the element's box (top rows first) that it hits and that passes the test.
  static std::optional<CPoint> PointOn(CGraphicElement* element, const std::function<bool(CPoint)>& also) {
    // A widget that does not exist gives no point, so the caller's ASSERT_TRUE reports it instead
    // of a crash here.
    if (!element) return std::nullopt;
    // The box is only the area to search: a point counts when HitTest accepts it. Passing nullptr
    // as the extra test makes an empty function, and then the first point hit is taken.
    for (int32_t y = element->GetY(); y < element->GetY() + element->GetHeight(); ++y)
      for (int32_t x = element->GetX(); x < element->GetX() + element->GetWidth(); ++x)
        if (element->HitTest(x, y) && (!also || also({x, y}))) return CPoint{x, y};
    return std::nullopt;
  }

  // A screen point in the open map, clear of the top bar, the column and the alerts, whose map point has
  // the value (a province, or 1004 and 1005 on borders) and passes the test; the camera is centred on the
  // province's middle first.
  static std::optional<CPoint> MapPointOf(int32_t value, int32_t near, const std::function<bool(CPoint)>& also) {
    // The camera stays centred here after the return, and the point found holds only for this
    // scroll. A later call with another province moves the map under it, so use the point before
    // searching again.
    const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(near));
    CMapCamera::SetMapScroll(centre.x, centre.y);
    const CPoint middle = CMapCamera::MapToScreen(centre.x, centre.y);
    // Walks square rings outwards in steps of 2. The top and bottom rows of a ring are walked in
    // full, the rows between only at their two ends: for r = 4 that is 5 + 5 + 3 * 2 = 16 points.
    // At r = 0 the row counts as a top row, which keeps the step at 2; a step of 2 * r would be 0
    // and the loop would not end.
    for (int32_t r = 0; r < 300; r += 2)
      for (int32_t dy = -r; dy <= r; dy += 2)
        for (int32_t dx = -r; dx <= r; dx += (dy == -r || dy == r) ? 2 : 2 * r) {
          const CPoint at{middle.x + dx, middle.y + dy};
          // Points outside this rectangle are skipped, not clamped, so a ring that is partly
          // covered still offers its free side.
          if (at.x < 300 || at.x > 1000 || at.y < 100 || at.y > 740) continue;
          const CPoint map = CMapCamera::ScreenToMap(at.x, at.y);
          if (CMapCamera::ProvinceAtMapPoint(map.x, map.y) == value && (!also || also(at))) return at;
        }
    return std::nullopt;
  }

  // Stays null when the constructor stops early; the destructor takes that as the sign that there
  // is no root to take down.
  CScreenRoot* root = nullptr;

private:
  CShellHooks savedShell_;
  CEventHooks savedEvents_;
  bool ownsCoverage_ = false;
};

// Each slot of the later subjects answers its own name and records whom it was asked about.
struct RecordingSlots {
  // The recording slots keep a pointer to this object, so it must stay alive and in its place for
  // as long as a test asks for tooltips.
  explicit RecordingSlots(CMainInterfaceHooks& hooks) {
    // Builds one slot per name: the outer function takes the name, the inner one notes the
    // character it was asked about and answers the name. The expected texts then show which slot
    // spoke and in what order.
    const auto line = [this](const char* name) {
      return [this, name](CCharacter& character) {
        asked.push_back(&character);
        return std::string(name);
      };
    };
    hooks.rulerInfoText = line("[ruler info]");
    hooks.prestigeChangeLine = line("[prestige line]");
    hooks.prestigeChangeText = line("[prestige change]");
    hooks.pietyChangeLine = line("[piety line]");
    hooks.pietyChangeText = line("[piety change]");
    // This slot is asked about a country, not a character, so it has a list of its own.
    hooks.demesneSizeText = [this](CCountry& country) {
      countries.push_back(&country);
      return std::string("[demesne]");
    };
    hooks.crusadeInstantText = [] { return std::string("[crusade]"); };
    hooks.crusadeDelayedText = [] { return std::string("[crusade later]"); };
    // The answer carries x + y, which shows that the pointer's own position reached the slot: at
    // 600, 600 it reads "[report 1200]".
    hooks.reportInstantText = [](int32_t x, int32_t y) { return "[report " + std::to_string(x + y) + "]"; };
    hooks.reportDelayedText = [](int32_t, int32_t) { return std::string("[report later]"); };
  }
  std::vector<CCharacter*> asked;
  std::vector<CCountry*> countries;
};

TEST_F(MapTooltip, ThePrestigeLinesShowAtOnceThePietyLinesOnlyLaterAndTheBarElseNothing) {
  ASSERT_NE(mi, nullptr);
  RecordingSlots slots(MainInterfaceHooks());
  CGraphicElement* bar = mi->topBar.get();
  CGraphicElement* icons[] = {mi->prestigeIcon.get(), mi->pietyIcon.get(), mi->moneyIcon.get()};
  const auto onBar = [&](CPoint p) { return bar->HitTest(p.x, p.y); };
  // For the bar's own case the point must miss the widgets that lie over it, because one of them
  // could answer in its place.
  const auto onNothingElse = [&](CPoint p) {
    for (CGraphicElement* icon : icons)
      if (icon->HitTest(p.x, p.y)) return false;
    for (const auto& alert : mi->alertButtons)
      if (alert->HitTest(p.x, p.y)) return false;
    return !mi->pauseButton->HitTest(p.x, p.y) && !mi->rulerPortrait->HitTest(p.x, p.y) &&
           !mi->GetRulerArmsWidget()->HitTest(p.x, p.y);
  };
  struct Case {
    const char* name;
    std::optional<CPoint> at;
    Texts texts;
  };
  const Case cases[] = {
      {"prestige",
       PointOn(icons[0], onBar),
       {Text("PRESTIGE") + "\n[prestige line]\n[prestige change]", Text("PRESTIGE_DRO")}},
      {"piety", PointOn(icons[1], onBar), {Text("PIETY") + "\n[piety line]", Text("PIETY_DRO") + "\n[piety change]"}},
      {"gold", PointOn(icons[2], onBar), {Text("SCOREGOLD"), Text("GOLD_DRO") + "[demesne]"}},
      // The map lies behind the bar, yet nothing shows through it.
      {"bar", PointOn(bar, onNothingElse), {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.at);
    EXPECT_EQ(TooltipAt(*c.at), c.texts);
  }
  // The texts alone would not show whose prestige and piety were read; the recorded pointers do.
  for (CCharacter* character : slots.asked) EXPECT_EQ(character, Ruler());
  // Prestige asks two slots and piety two, while gold asks only the demesne slot and the bare bar
  // none. Any other number means a slot was left out or asked twice.
  EXPECT_EQ(slots.asked.size(), 4u);
  EXPECT_EQ(slots.countries, std::vector<CCountry*>{mi});
}

// Sets the layers over the map against one another. The hooks open the report, the menu and the
// minimap at will, so the same point can be asked about with a different layer in front.
TEST_F(MapTooltip, WhatStandsOverTheMapDecidesInItsOrder) {
  ASSERT_NE(mi, nullptr);
  RecordingSlots slots(MainInterfaceHooks());
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  // The three hooks below read these by reference, so each case switches its layers just by
  // setting them before the pointer is asked about.
  bool reportOpen = false, menuOpen = false, minimapEverywhere = false;
  hooks.reportOpen = [&] { return reportOpen; };
  hooks.inGameMenuOpen = [&] { return menuOpen; };
  hooks.minimapContains = [&](int32_t, int32_t) { return minimapEverywhere; };
  // Two windows over the map, one with texts and one without, drawn through the root's window pass.
  EventHooks().isGameRunning = [] { return true; };
  root->AddWindow(new NamedWindow({500, 300}, "Letter from Rome", "Sealed by the Pope"));
  root->AddWindow(new NamedWindow({700, 300}, nullptr, nullptr));
  root->Draw(2);
  // The column's panel answers for the column (the shown one is put back at the end).
  struct PanelSwap {
    // The swap below puts the talking panel into the column and the shown one into kept. The
    // destructor swaps them back even when an assertion leaves the test early, and the talking
    // panel then dies with kept.
    std::unique_ptr<CInfoPanel>& slot;
    std::unique_ptr<CInfoPanel> kept;
    ~PanelSwap() { std::swap(slot, kept); }
  } swap{mi->panels[mi->currentPanel], std::make_unique<TalkingPanel>(mi)};
  std::swap(swap.slot, swap.kept);
  const CPoint map{600, 600}, window{540, 340}, silentWindow{740, 340};
  // Checks the set-up itself: the drawing above has to mark the window's place as covered and
  // leave the open map free, or the window and map cases would prove nothing.
  ASSERT_TRUE(root->IsPointCovered(window.x, window.y));
  ASSERT_FALSE(root->IsPointCovered(map.x, map.y));

  const std::optional<CPoint> prestige =
      PointOn(mi->prestigeIcon.get(), [&](CPoint p) { return mi->topBar->HitTest(p.x, p.y); });
  const std::optional<CPoint> pause = PointOn(mi->pauseButton.get(), nullptr);
  const std::optional<CPoint> arms = PointOn(mi->GetRulerArmsWidget(), nullptr);
  const CPoint portrait{300, 70};
  // The portrait's point is a fixed one, so it is checked first: on the portrait, yet off the top
  // bar. A changed layout then fails here and not as a puzzling text in the table.
  ASSERT_TRUE(mi->rulerPortrait->HitTest(portrait.x, portrait.y));
  ASSERT_FALSE(mi->topBar->HitTest(portrait.x, portrait.y));
  // The rightmost active alert, below the top bar.
  int32_t alert = -1;
  std::optional<CPoint> alertAt;
  // Ends at the first index whose button has a point off the bar. The index is noted in the same
  // pass, so alert belongs to alertAt when the loop stops.
  for (int32_t i = 0; i < CMainInterface::AlertCount && !alertAt; ++i) {
    alertAt = PointOn(mi->alertButtons[i].get(), [&](CPoint p) { return !mi->topBar->HitTest(p.x, p.y); });
    alert = i;
  }
  // An interface button of the column that has a tooltip.
  std::optional<CPoint> buttonAt;
  const InterfaceButton* button = nullptr;
  // Both loops stop as soon as buttonAt is set, so button still names the one found there. A
  // button whose upper text is empty is passed over, and a negative id means that no button lies
  // at the point.
  for (int32_t y = 100; y < 768 && !buttonAt; ++y)
    for (int32_t x = 0; x < 244 && !buttonAt; ++x) {
      const int32_t id = root->ButtonIdAt(x, y);
      button = id >= 0 ? mi->GetButtons()->GetButton(id) : nullptr;
      if (button && *button->GetUpperText()) buttonAt = CPoint{x, y};
    }
  // A point of the column on no button.
  const CPoint column{120, 300};
  ASSERT_LT(root->ButtonIdAt(column.x, column.y), 0);

  // These must hold before the tables are built, since the lines below read through the points and
  // through button.
  ASSERT_TRUE(prestige);
  ASSERT_TRUE(pause);
  ASSERT_TRUE(arms);
  ASSERT_TRUE(alertAt);
  ASSERT_TRUE(buttonAt);
  const Texts prestigeTexts{Text("PRESTIGE") + "\n[prestige line]\n[prestige change]", Text("PRESTIGE_DRO")};
  const Texts windowTexts{"Letter from Rome", "Sealed by the Pope"};
  const Texts buttonTexts{button->GetUpperText(), button->GetLowerText()};
  const Texts none{"", ""};
  struct Case {
    const char* name;
    bool report, menu, minimap;
    CPoint at;
    Texts texts;
  };
  // Read the cases in pairs. The window beats the report, and the report beats the top bar. An
  // open menu silences the window and the map but leaves the top bar its texts. A button beats the
  // minimap at the same point. The window without texts gives nothing, although the map lies
  // behind it.
  const Case cases[] = {
      {"report over the map", true, false, false, map, {"[report 1200]", "[report later]"}},
      {"report under the top bar",
       true,
       false,
       false,
       *prestige,
       {"[report " + std::to_string(prestige->x + prestige->y) + "]", "[report later]"}},
      {"window over the report", true, false, false, window, windowTexts},
      {"pause button", false, false, false, *pause, none},
      {"ruler's arms", false, false, false, *arms, {Text("OUROWNCOA"), ""}},
      {"ruler's portrait", false, false, false, portrait, {"[ruler info]", ""}},
      {"top bar with the menu open", false, true, false, *prestige, prestigeTexts},
      {"map with the menu open", false, true, false, map, none},
      {"window with the menu open", false, true, false, window, none},
      {"window", false, false, false, window, windowTexts},
      {"window without texts", false, false, false, silentWindow, none},
      {"alert", false, false, false, *alertAt, {mi->GetAlertText(alert), ""}},
      {"button", false, false, false, *buttonAt, buttonTexts},
      {"button over the minimap", false, false, true, *buttonAt, buttonTexts},
      {"minimap", false, false, true, map, {"", Text("MINIMAP_DRO")}},
      {"panel column", false, false, false, column, {"Bailiff's ledger", "Rents of the demesne"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reportOpen = c.report, menuOpen = c.menu, minimapEverywhere = c.minimap;
    EXPECT_EQ(TooltipAt(c.at), c.texts);
  }
  // The alert and button cases take their expected texts from the objects under test, so two empty
  // strings would match as well. These checks rule that out.
  EXPECT_FALSE(mi->GetAlertText(alert).empty());
  EXPECT_FALSE(buttonTexts.first.empty());
}

TEST_F(MapTooltip, TheCrusadeBannerSpeaksOnlyDuringACrusade) {
  ASSERT_NE(mi, nullptr);
  RecordingSlots slots(MainInterfaceHooks());
  bool crusade = false;
  CountryHooks().crusadeActive = [&] { return crusade; };
  mi->Draw(0);
  CGraphicElement* banner = mi->GetCrusadeBanner();
  // Where the banner hangs below the top bar's pictures.
  const std::optional<CPoint> at = PointOn(banner, [&](CPoint p) {
    return !mi->topBar->HitTest(p.x, p.y) && !mi->rulerPortrait->HitTest(p.x, p.y) &&
           !mi->GetRulerArmsWidget()->HitTest(p.x, p.y);
  });
  ASSERT_TRUE(at);
  crusade = true;
  EXPECT_EQ(TooltipAt(*at), Texts("[crusade]", "[crusade later]"));
  crusade = false;
  // Without a crusade, whatever lies behind the banner may answer. The test leaves that open and
  // asks only that the banner's own text is gone.
  EXPECT_NE(TooltipAt(*at).first, "[crusade]");
}

TEST_F(MapTooltip, LongTextsAreCutAt28671Characters) {
  ASSERT_NE(mi, nullptr);
  RecordingSlots slots(MainInterfaceHooks());
  const std::string longText(40000, 'x');
  // Set after RecordingSlots, which fills the same two slots. One replaces the piety line of the
  // instant text, the other the change in the delayed text, so both texts run past the limit.
  MainInterfaceHooks().pietyChangeLine = [&](CCharacter&) { return longText; };
  MainInterfaceHooks().pietyChangeText = [&](CCharacter&) { return longText; };
  const std::optional<CPoint> piety =
      PointOn(mi->pietyIcon.get(), [&](CPoint p) { return mi->topBar->HitTest(p.x, p.y); });
  ASSERT_TRUE(piety);
  const Texts texts = TooltipAt(*piety);
  EXPECT_EQ(texts.first.size(), 28671u);
  EXPECT_EQ(texts.second.size(), 28671u);
  // Heading, line break and first x are all still there, so the text is cut at its end. The + 2
  // counts the line break and that x.
  EXPECT_EQ(texts.first.substr(0, Text("PIETY").size() + 2), Text("PIETY") + "\nx");
}

TEST_F(MapTooltip, ALandProvinceNamesItselfItsRealmsAndItsHoldersOnlyInTheMapModesThatShowThem) {
  ASSERT_NE(mi, nullptr);
  MapDisplayOptions()[0] = 0;  // no country markers
  MapDisplayOptions()[1] = 0;  // no armies
  const std::optional<CPoint> gent = MapPointOf(122, 122, nullptr);
  ASSERT_TRUE(gent);
  // The instant text names the province and, in brackets, its realms. The delayed one starts with
  // a line break and names Flanders once, because owner and controller are the same here; the
  // second half of the test parts them.
  const Texts named{FormatPattern(Text("RINFO").c_str(), {"Gent"}) + " (Flanders, France)",
                    "\n" + FormatPattern(Text("ROWN").c_str(), {"Flanders"})};
  struct Case {
    int32_t mode;
    Texts texts;
  };
  const Case cases[] = {{1, named}, {0, named}, {2, named}, {5, named}, {6, named}, {3, {"", ""}}, {4, {"", ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetMapMode(FRAN, c.mode);
    EXPECT_EQ(TooltipAt(*gent), c.texts);
    // The hover is taken afresh at the same point.
    EXPECT_EQ(mi->hoveredProvince, 122);
  }
  // Held by France's men: owner and controller both named.
  SetMapMode(FRAN, 1);
  CProvince* province = GetProvince(122);
  // The controller is kept so that the province can be given back at the end. The check in between
  // is an EXPECT, which lets the test run on to that line when it fails.
  CCountry* controller = province->GetController();
  province->SetControllerRecord(mi);
  EXPECT_EQ(TooltipAt(*gent).second, "\n" + FormatPattern(Text("ROWNCON").c_str(), {"Flanders", "France"}));
  province->SetControllerRecord(controller);
}

TEST_F(MapTooltip, WaterBordersAndUnknownLand) {
  ASSERT_NE(mi, nullptr);
  MapDisplayOptions()[0] = 0;
  MapDisplayOptions()[1] = 0;
  SetMapMode(FRAN, 1);
  // Away from every harbour on the coast.
  const auto clearOfPorts = [](CPoint at) {
    const CPoint map = CMapCamera::ScreenToMap(at.x, at.y);
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      const CProvince* province = GetProvince(id);
      if (!province || !province->GetPort()) continue;
      const CPoint port = province->GetPortPosition();
      if (std::abs(port.x - map.x) + std::abs(port.y - map.y) < 96) return false;
    }
    return true;
  };
  struct Case {
    const char* name;
    int32_t value;
    int32_t near;
    Texts texts;
  };
  // A border value has no centre of its own, so the search for both border cases starts from the
  // middle of province 122.
  const Case cases[] = {{"Bay of Biscay", 903, 903, {"Bay of Biscay", ""}},
                        {"border", NoProvince, 122, {Text("BORDER"), ""}},
                        {"other border", NoProvince + 1, 122, {Text("BORDER"), ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The search moves the camera for each case, so the tooltip is asked for before the next case
    // begins.
    const std::optional<CPoint> at = MapPointOf(c.value, c.near, clearOfPorts);
    ASSERT_TRUE(at);
    EXPECT_EQ(TooltipAt(*at), c.texts);
    EXPECT_EQ(mi->hoveredProvince, c.value);
  }
  // Above the map's first row, which belongs to no province: a view that starts below the top bar.
  CMapCamera::SetViewRect(0, 64, 1024, 768);
  CMapCamera::SetMapScroll(0, 0);
  // Row 56 lies 8 pixels above the view's new top at 64. The bar has to miss the point, since it
  // would answer first and with nothing.
  const CPoint unknown{600, 56};
  ASSERT_FALSE(mi->topBar->HitTest(unknown.x, unknown.y));
  EXPECT_EQ(TooltipAt(unknown), Texts(Text("TERRAINCOGNITA"), ""));
  EXPECT_EQ(mi->hoveredProvince, 0);
}

// The player's own harbour under the pointer lights up for the next drawing only.
TEST_F(MapTooltip, AMarkedHarbourIsDrawnHighlightedOnce) {
  ASSERT_NE(mi, nullptr);
  CProvince* paris = GetProvince(101);
  ASSERT_NE(paris->GetPort(), nullptr);
  const CPoint port = paris->GetPortPosition();
  CMapCamera::SetMapScroll(port.x, port.y);
  paris->SetDetails(true);
  paris->SetVisible(true);
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // Clears the frame, draws this province's details alone and returns every pixel, so two calls
  // differ only by what changed in the province between them.
  const auto drawn = [&] {
    frame.Fill(0);
    paris->DrawDetails(2);
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < frame.GetHeight(); ++y)
      for (int32_t x = 0; x < frame.GetWidth(); ++x) pixels.push_back(PixelOf(frame, x, y));
    return pixels;
  };
  const std::vector<uint16_t> plain = drawn();
  // A blank drawing would equal another blank one, and the last comparison would then pass without
  // a harbour in sight.
  ASSERT_NE(plain, std::vector<uint16_t>(plain.size(), 0)) << "the harbour is drawn";
  paris->MarkPortHovered();
  // This call does the drawing that uses up the mark, so the two checks after it depend on the
  // order: the mark is gone, and the next drawing is plain again.
  EXPECT_NE(drawn(), plain);
  EXPECT_FALSE(paris->IsPortHovered());
  EXPECT_EQ(drawn(), plain);
}

TEST_F(MapTooltip, AnArmyListsEveryUnitOfItsProvince) {
  ASSERT_NE(mi, nullptr);
  MapDisplayOptions()[0] = 0;
  MapDisplayOptions()[1] = 1;
  const CPoint town = GetProvince(101)->GetTownPosition();
  CMapCamera::SetMapScroll(town.x, town.y);
  const CPoint middle = CMapCamera::MapToScreen(town.x, town.y);
  std::optional<CPoint> at;
  // The loops end with the first call that answers 1, so hoveredUnit still belongs to that hit
  // when it is read below.
  for (int32_t dy = -60; dy <= 60 && !at; dy += 2)
    for (int32_t dx = -60; dx <= 60 && !at; dx += 2)
      if (mi->HitTestMap(middle.x + dx, middle.y + dy) == 1) at = CPoint{middle.x + dx, middle.y + dy};
  ASSERT_TRUE(at);
  ASSERT_NE(mi->hoveredUnit, nullptr);
  const CProvince* location = mi->hoveredUnit->GetLocation();
  ASSERT_NE(location, nullptr);
  // Taken from the whole unit list of the province, not from the unit that was hit. It must not be
  // empty, or an empty tooltip would match it.
  const std::string expected = location->GetUnits().Describe(mi);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(TooltipAt(*at), Texts(expected, ""));
}

TEST_F(MapTooltip, TheFrameIsEightKPlusOneWideAboveTheTextAndHighWithinIt) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    int32_t width, height, frameWidth, frameHeight;
  };
  // The width is the smallest 8k + 1 that is not below the text's: 100 gives 105, since 97 is too
  // small, while 105 stays and 106 gives 113. The height takes only the whole eights of the text's
  // and adds 1: 100 holds 12 of them and gives 97, 95 holds 11 and gives 89.
  const Case cases[] = {{100, 100, 105, 97}, {1, 0, 1, 1}, {10, 16, 17, 17}, {105, 96, 105, 97}, {106, 95, 113, 89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    mi->PlaceTooltipFrame(c.width, c.height);
    ASSERT_NE(mi->tooltipFrame, nullptr);
    EXPECT_EQ(mi->tooltipFrameWidth, c.frameWidth);
    EXPECT_EQ(mi->tooltipFrameHeight, c.frameHeight);
  }
  // Kept while the size it needs stays: a pixel painted over its surface stays too.
  constexpr uint16_t Mark = 0x1234;
  mi->PlaceTooltipFrame(100, 100);
  ASSERT_NE(mi->tooltipFrame->GetSurface(), nullptr);
  SetPixelOf(*mi->tooltipFrame->GetSurface(), 50, 50, Mark);
  // 98 by 102 comes to the same 105 by 97 as 100 by 100 did, so the surface with the painted pixel
  // has to survive.
  mi->PlaceTooltipFrame(98, 102);
  ASSERT_NE(mi->tooltipFrame->GetSurface(), nullptr);
  EXPECT_EQ(PixelOf(*mi->tooltipFrame->GetSurface(), 50, 50), Mark);
  // Made anew, in whole tiles of 8, when it changes.
  mi->PlaceTooltipFrame(98, 104);
  EXPECT_EQ(mi->tooltipFrameHeight, 105);
  // 104 holds 13 eights, so the frame's element and its surface are 104 high, while the recorded
  // frame height is one more.
  EXPECT_EQ(mi->tooltipFrame->GetHeight(), 104);
  ASSERT_NE(mi->tooltipFrame->GetSurface(), nullptr);
  EXPECT_EQ(mi->tooltipFrame->GetSurface()->GetHeight(), 104);
  EXPECT_NE(PixelOf(*mi->tooltipFrame->GetSurface(), 50, 50), Mark);
}

}  // namespace

}  // namespace map_tooltip_test
}  // namespace
