// The main interface's drawing as the player of FRAN sees the 1066 sample: the alert icons, the save
// label, the tooltip box, the top bar with the ruler's portrait and arms, the owner's arms, the crusade
// banner and the box selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "ui/cheat_flags.h"
#include "ui/portrait_icon.h"

namespace {
namespace main_interface_draw_test {

namespace {

// Fills the frame before a drawing; a pixel that still has this value counts as untouched.
constexpr uint16_t Sentinel = 0x1234;

// Edges are inclusive. The starting values are inside out, so the first pixel merged by min and
// max becomes the whole box, and a right edge still at -1 means that no pixel was merged.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// Most tests here photograph the shared frame image and compare two pictures, or read the widgets'
// positions after a draw. Both work only after Draw has run for the layer in question.
class MainInterfaceDraw : public MainInterfaceGame {
protected:
  static CDrawImage& Frame() { return *CDisplayManager::GetFrameImage(); }
  // Copies the frame row by row, so pixel (x, y) lands at y * width + x, the order Difference
  // takes apart again.
  static std::vector<uint16_t> Pixels() {
    CDrawImage& frame = Frame();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < frame.GetHeight(); ++y)
      for (int x = 0; x < frame.GetWidth(); ++x) pixels.push_back(PixelOf(frame, x, y));
    return pixels;
  }
  // The box round every pixel that differs between two pictures of the frame.
  static Box Difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    // The width comes from the frame as it is now, so both pictures must have been taken in the
    // current display mode and be equally long.
    const int width = Frame().GetWidth();
    Box box;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      // At a width of 1024, index 2058 is x 10 in row 2.
      const int x = int(i % size_t(width)), y = int(i / size_t(width));
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
  }
  // The frame of one layer drawn over the sentinel colour.
  std::vector<uint16_t> DrawnLayer(int32_t layer) {
    // The drawing stays in the frame after the copy, so single pixels can be read afterwards. The
    // draw also has its usual side effects, such as clearing the autosave flag.
    Frame().Fill(Sentinel);
    mi->Draw(layer);
    return Pixels();
  }
  // The rows of the tooltip list: each line's text, "-" for the rule across.
  std::vector<std::string> TooltipRows() const {
    // Reads the list as the last draw of layer 5 left it. An element that is neither a text line
    // nor a separator adds no row.
    std::vector<std::string> rows;
    for (auto* node = mi->tooltipList->GetHeadNode(); node; node = node->next) {
      if (auto* line = dynamic_cast<CTextLine*>(node->element))
        rows.push_back(line->GetFullText());
      else if (dynamic_cast<CSeparatorLine*>(node->element))
        rows.push_back("-");
    }
    return rows;
  }
  // Moves the pointer without touching lastMoveTick, so a test of the resting time must set that
  // itself.
  void PointAt(int32_t x, int32_t y) { InputState().currentPosition = {x, y}; }
  // The tooltip's font, used to work out the widths its box and rule should have.
  static CFont* Proforma12() { return CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp"); }
};

TEST_F(MainInterfaceDraw, ActiveAlertsLineUpLeftwardsFromTheRightEdge) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    int width, height;
    bool everyAlert;
    int y;
  };
  // The case with the sample's own alerts has to come first, since RaiseEveryAlert is not undone
  // between the cases.
  for (const Case& c : {Case{1024, 768, false, 23}, Case{1024, 768, true, 23}, Case{1280, 1024, true, 20}}) {
    SCOPED_TRACE(c.width);
    if (c.everyAlert) RaiseEveryAlert(*mi);
    CDisplayManager::SetMode(c.width, c.height, 16, true);
    mi->Draw(2);
    // The sample raises marriage (1), titles (3), the wavering vassal (4) and the spymaster's office (6).
    int x = c.width - 50;
    // x moves on only for an active alert, so inactive ones leave no gap. At 1024 wide, alerts 1,
    // 3, 4 and 6 stand at 974, 924, 874 and 824.
    for (int i = 0; i < CMainInterface::AlertCount; ++i) {
      CControl& button = *mi->alertButtons[i];
      if (c.everyAlert || i == 1 || i == 3 || i == 4 || i == 6) {
        EXPECT_EQ(button.GetX(), x) << i;
        EXPECT_EQ(button.GetY(), c.y) << i;
        EXPECT_EQ(button.GetFrame(), i);
        x -= 50;
      } else {
        // An inactive alert's button is parked far outside the screen.
        EXPECT_EQ(button.GetX(), -1000) << i;
        EXPECT_EQ(button.GetY(), -1000) << i;
      }
    }
    if (c.everyAlert) {
      // Checks the running sum: with eight buttons of 50 pixels the last one stands at 1280 - 400
      // = 880 on the wide screen.
      EXPECT_EQ(mi->alertButtons[7]->GetX(), c.width - 400);
    }
  }
}

TEST_F(MainInterfaceDraw, TheSaveLabelShowsTheAutosaveBeforeAPlayersSaveAndOnlyOnce) {
  ASSERT_NE(mi, nullptr);
  // Right of the label's place on a wide screen, the alerts stay out of its way.
  CDisplayManager::SetMode(1280, 1024, 16, true);
  // The label is centred between x 244 and the right edge: 244 + 1036 / 2 = 762.
  const int32_t centre = 244 + (1280 - 244) / 2;
  struct Case {
    uint8_t autosave, saveRequested;
    bool running;
    const char* label;
    int top;
  };
  // With both flags set the autosave wins. The label's top is 40 while the clock runs and 56 while
  // it stands still.
  const Case cases[] = {{1, 0, true, "AUTOSAVE", 40},
                        {0, 1, true, "NORMALSAVE", 40},
                        {1, 1, false, "AUTOSAVE", 56},
                        {0, 1, false, "NORMALSAVE", 56},
                        {0, 0, true, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label ? c.label : "none");
    // The clock is set and the request cleared before the bare picture is taken, so that the label
    // is the only difference between the two pictures.
    GetGameClock()->SetRunning(c.running);
    game->saveRequested = 0;
    const std::vector<uint16_t> bare = DrawnLayer(2);
    mi->autosaveFlag = c.autosave;
    game->saveRequested = c.saveRequested;
    // Has to be asked before the next draw, which clears the autosave flag.
    EXPECT_STREQ(mi->GetSaveLabel(), c.label);
    const Box label = Difference(bare, DrawnLayer(2));
    // Shown in one frame: the next finds the flag cleared.
    EXPECT_EQ(mi->autosaveFlag, 0);
    if (!c.label) {
      EXPECT_TRUE(label.Empty());
      continue;
    }
    ASSERT_FALSE(label.Empty());
    const int32_t width =
        CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp")->GetTextWidth(TextDatabase().GetText(c.label));
    // The box encloses inked pixels only, which may fall slightly short of the font's measured
    // width; hence the tolerances here and below.
    EXPECT_NEAR((label.left + label.right) / 2, centre, 2);
    EXPECT_NEAR(label.right - label.left, width, 3);
    EXPECT_GE(label.top, c.top);
    // The label must fit its strip of 16 rows: 40 to 55, or 56 to 71 with the clock stopped.
    EXPECT_LT(label.bottom, c.top + 16);
  }
}

TEST_F(MainInterfaceDraw, TheDelayedTextJoinsOnlyAfterThePointerRestedFiftyTicks) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    const char* instant;
    const char* delayed;
    int rested;
    std::vector<std::string> rows;
  };
  // The limit is strict: after 50 ticks the delayed text is still missing, after 51 it is there.
  // The separator appears only when there are texts on both sides of it.
  const Case cases[] = {{"Paris", "Capital of the realm", 50, {"Paris"}},
                        {"Paris", "Capital of the realm", 51, {"Paris", "-", "Capital of the realm"}},
                        {"", "Capital of the realm", 50, {}},
                        {"", "Capital of the realm", 51, {"Capital of the realm"}},
                        {"Paris", "", 500, {"Paris"}},
                        {"", "", 500, {}}};
  PointAt(300, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.instant) + "/" + c.delayed + "/" + std::to_string(c.rested));
    mi->instantText = c.instant;
    mi->delayedText = c.delayed;
    // The pointer counts as moved at the present tick; advancing the timer then gives exactly the
    // resting time of the row.
    InputState().lastMoveTick = GetGameClock()->GetTickCounter();
    timer_->Advance(c.rested);
    // The comma expression fills the frame first and then copies it, giving the picture of an
    // untouched frame.
    const std::vector<uint16_t> before = (Frame().Fill(Sentinel), Pixels());
    mi->Draw(5);
    EXPECT_EQ(TooltipRows(), c.rows);
    // Nothing of a tooltip without rows reaches the frame below the top bar.
    const Box drawn = Difference(before, Pixels());
    // Layer 5 also draws the top bar, so an empty tooltip can't be tested by an empty difference.
    // A tooltip for the pointer at (300, 300) would reach below row 300, while the bar ends above
    // it.
    if (c.rows.empty()) {
      EXPECT_TRUE(drawn.Empty() || drawn.bottom < 300) << drawn.bottom;
    }
  }
  // The rule spans the wider of the two texts.
  mi->instantText = "Paris";
  mi->delayedText = "Capital of the realm";
  InputState().lastMoveTick = GetGameClock()->GetTickCounter();
  timer_->Advance(51);
  mi->Draw(5);
  // The second element, after the line for Paris.
  auto* rule = mi->tooltipList->GetHeadNode()->next->element;
  EXPECT_EQ(rule->GetWidth(), Proforma12()->GetTextWidth("Capital of the realm"));
}

TEST_F(MainInterfaceDraw, TheTooltipStaysEightPixelsInsideTheScreen) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    int x, y;
    std::string text;
  };
  // Far wider than the tooltip's limit of 400 pixels, so the text has to wrap and the width is
  // capped.
  const std::string longText(600, 'm');
  const Case cases[] = {
      {100, 100, "Paris"}, {1000, 100, "Paris"}, {100, 750, "Paris"}, {1015, 760, "Paris"}, {990, 740, longText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    PointAt(c.x, c.y);
    mi->instantText = c.text;
    mi->Draw(5);
    // The box adds 23 pixels to the text's width and 14 to the content's height, with caps of 400
    // and 590.
    const int32_t width = std::min(Proforma12()->GetTextWidth(c.text.c_str()) + 23, 400);
    const int32_t height = std::min(mi->tooltipList->GetContentHeight() + 14, 590);
    // The list lies 10 pixels right of and 5 below the box's corner, so the corner is found by
    // subtracting them.
    const int32_t x = mi->tooltipList->x - 10, y = mi->tooltipList->y - 5;
    EXPECT_EQ(x % 2, 0);
    EXPECT_LE(x + width, 1024 - 8);
    EXPECT_LE(y + height, 768 - 8);
    // Beside the pointer where it fits, else against the edge (x made even).
    EXPECT_EQ(x, c.x + 32 + width <= 1016 ? (c.x + 32) & ~1 : (1016 - width) & ~1);
    EXPECT_EQ(y, c.y + 32 + height <= 760 ? c.y + 32 : 760 - height);
    // The frame behind it: 8k + 1 wide, at least the box.
    EXPECT_GE(mi->tooltipFrameWidth, width);
    // A box 400 wide thus needs a frame of at least 401, which is 8 * 50 + 1.
    EXPECT_EQ(mi->tooltipFrameWidth % 8, 1);
  }
}

TEST_F(MainInterfaceDraw, WhileTheReportIsOpenTheTooltipIsDrawnButNotTheTopBar) {
  ASSERT_NE(mi, nullptr);
  bool reportOpen = false;
  // The hook reads the local variable, so the loop below opens and closes the report just by
  // assigning to it.
  MainInterfaceHooks().reportOpen = [&] { return reportOpen; };
  mi->instantText = "Paris";
  PointAt(400, 400);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    reportOpen = open;
    // The comparison is with a picture of pure sentinel, so the box covers whatever the layer
    // drew; the size assumes the 1024 by 768 mode.
    const Box drawn = Difference(std::vector<uint16_t>(size_t(1024 * 768), Sentinel), DrawnLayer(5));
    // The tooltip's box beside the pointer; the top bar across the top.
    EXPECT_EQ(PixelOf(Frame(), 440, 440) != Sentinel, true);
    EXPECT_EQ(PixelOf(Frame(), 700, 10) != Sentinel, !open);
    // The tooltip starts at 400 + 32 = 432. With the report closed the top bar raises the upper
    // edge of the drawing to 0.
    EXPECT_EQ(drawn.top, open ? 432 : 0);
  }
}

TEST_F(MainInterfaceDraw, TheRulersPortraitOpensHisSheetAndHisArmsStandBelow) {
  ASSERT_NE(mi, nullptr);
  // The portrait and the arms are looked at only after a draw of the top bar's layer.
  mi->Draw(5);
  ASSERT_NE(mi->rulerPortrait, nullptr);
  ASSERT_NE(mi->rulerArms, nullptr);
  EXPECT_EQ(mi->rulerPortrait->GetX(), 240);
  EXPECT_EQ(mi->rulerPortrait->GetY(), 0);
  EXPECT_EQ(mi->rulerArms->GetX(), 240);
  EXPECT_EQ(mi->rulerArms->GetY(), 88);
  EXPECT_EQ(mi->rulerArms->GetZoomShift(), 1);
  EXPECT_EQ(mi->rulerArms->GetCountryId(), FRAN);
  ASSERT_EQ(mi->rulerPortrait->GetCount(), 1u);
  auto* icon = dynamic_cast<CPortraitIcon*>(mi->rulerPortrait->GetItem(0));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetCharacterId(), Ruler()->GetId());
  // A click is a press followed by a release, both sent straight to the portrait at a point 64
  // pixels inside its corner.
  for (uint32_t type : {_CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBUP_}) {
    CInputEvent click(type, BroadcastObjectId);
    click.GetData().x = 240 + 64;
    click.GetData().y = 64;
    mi->rulerPortrait->HandleEvent(click);
  }
  ASSERT_NE(FindCharacterSheet(), nullptr);
  EXPECT_TRUE(CCharacterSheet::IsShown());
  // The sheet's history must hold the ruler alone, with no entry before him.
  EXPECT_EQ(FindCharacterSheet()->GetHistory(), std::vector<CObjectId>{Ruler()->GetId()});
}

TEST_F(MainInterfaceDraw, ANewTagRebuildsTheRulerWidgetsOnlyWhileTheRulerHoldsATitle) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    const char* name;
    bool keepTitles;
    bool otherRuler;
    bool stale;
  };
  // The order matters: the second row strips the ruler's titles for good, so the third shows that
  // a different ruler makes the widgets stale even when the present one has no title.
  const Case cases[] = {
      {"titled", true, false, true}, {"titleless", false, false, false}, {"other ruler", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the row from widgets that match the ruler and the country, whatever the row before
    // left behind.
    mi->RebuildRulerWidgets();
    EXPECT_FALSE(mi->RulerWidgetsStale());
    CCharacter* ruler = Ruler();
    if (!c.keepTitles)
      while (!ruler->GetTitles().IsEmpty()) ruler->RemoveTitle(ruler->GetTitles().GetHeadNode()->element);
    // The country's id as it was before a change of tag.
    mi->widgetsCountry = FRAN + 1;
    if (c.otherRuler) mi->widgetsRuler = Countries[NORM]->GetRuler();
    EXPECT_EQ(mi->RulerWidgetsStale(), c.stale);
    // The widget in use drawn at another size: a rebuilt one has the top bar's size again.
    mi->rulerArms->SetZoomShift(3);
    // This getter does the rebuilding when the widgets are stale, so the check of
    // RulerWidgetsStale has to come before it.
    const CCoatOfArmsWidget* arms = mi->GetRulerArmsWidget();
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->GetZoomShift(), c.stale ? 1 : 3);
    // Holds for the titleless row as well, although its country id still differs: without a title
    // that difference doesn't count.
    EXPECT_FALSE(mi->RulerWidgetsStale());
  }
}

TEST_F(MainInterfaceDraw, TheOwnersArmsFollowTheSelectedProvince) {
  ASSERT_NE(mi, nullptr);
  struct Case {
    int32_t province;
    uint32_t country;
  };
  // Nothing selected, Rouen of Normandy, Paris, Evreux's count under Normandy, the vacant county 114.
  const Case cases[] = {{0, FRAN}, {105, NORM}, {101, FRAN}, {107, 107}, {114, FRAN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.province);
    CMapCamera::SelectProvince(c.province);
    mi->UpdateOwnerArms();
    ASSERT_NE(mi->ownerArms, nullptr);
    EXPECT_EQ(mi->ownerArms->GetCountryId(), c.country);
    EXPECT_EQ(mi->ownerArms->GetZoomShift(), 2);
    // Kept while its ruler and his country stay.
    const CCoatOfArmsWidget* arms = mi->ownerArms.get();
    mi->UpdateOwnerArms();
    EXPECT_EQ(mi->ownerArms.get(), arms);
  }
}

TEST_F(MainInterfaceDraw, TheCrusadeBannerHangsDuringACrusadeIntenseForACrusader) {
  ASSERT_NE(mi, nullptr);
  bool crusade = false;
  // Holds a reference to the local variable, so each row can switch the crusade on or off, and the
  // hook must be removed before the test returns.
  CountryHooks().crusadeActive = [&] { return crusade; };
  struct Case {
    bool crusade, crusader;
    // The banner that the draw should hang, or nullptr for neither.
    CGraphicElement* hung;
  };
  const Case cases[] = {{false, false, nullptr},
                        {true, false, mi->crusadeBanner.get()},
                        {true, true, mi->intenseCrusadeBanner.get()},
                        {false, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.crusade) + std::to_string(c.crusader));
    crusade = c.crusade;
    if (c.crusader)
      Ruler()->GainTrait(TRAIT_CRUSADER);
    else
      Ruler()->LoseTrait(TRAIT_CRUSADER);
    // The choice of banner depends on the trait alone, even without a crusade. Whether the chosen
    // one hangs is decided in the draw.
    EXPECT_EQ(mi->GetCrusadeBanner(), c.crusader ? mi->intenseCrusadeBanner.get() : mi->crusadeBanner.get());
    // Both banners are moved away first; otherwise one hung in an earlier row would still stand at
    // 244 and pass for drawn.
    for (CGraphicElement* banner : {mi->crusadeBanner.get(), mi->intenseCrusadeBanner.get()})
      banner->SetPosition(-1, -1);
    mi->Draw(0);
    for (CGraphicElement* banner : {mi->crusadeBanner.get(), mi->intenseCrusadeBanner.get()})
      EXPECT_EQ(banner->GetX(), banner == c.hung ? 244 : -1);
  }
  CountryHooks().crusadeActive = nullptr;
}

TEST_F(MainInterfaceDraw, TheSelectionBoxIsDrawnWhileTheLeftButtonDragsOverShownArmies) {
  ASSERT_NE(mi, nullptr);
  // With the pointer at (400, 350) this spans a box 100 wide and 50 high.
  mi->dragStart = {300, 300};
  PointAt(400, 350);
  struct Case {
    bool button, selecting, unitsShown, drawn;
  };
  // The first row meets all three conditions; each of the others drops exactly one, so each is
  // shown to be necessary.
  const Case cases[] = {
      {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + std::to_string(c.selecting) + std::to_string(c.unitsShown));
    InputState().leftButtonDown = c.button;
    // A box turned inside out keeps selecting whatever the distance.
    mi->boxSwapped = c.selecting;
    // Entry 1 of the display options decides whether armies are shown. It outlives the row, so it
    // is set back to 1 after the loop.
    MapDisplayOptions()[1] = c.unitsShown;
    // Called for the fill and the draw; the returned picture isn't needed, as the frame itself is
    // read below.
    DrawnLayer(0);
    // The middles of the top, right, bottom and left edges. With all 16 bits set, the outline's
    // colour is white.
    for (const auto& [x, y] : {std::pair{350, 300}, std::pair{400, 325}, std::pair{350, 350}, std::pair{300, 325}})
      EXPECT_EQ(PixelOf(Frame(), x, y) == 0xFFFF, c.drawn) << x << "," << y;
  }
  MapDisplayOptions()[1] = 1;
}

// The number is isolated by drawing the same layer twice, with the switch off and then on, while
// the pointer rests on Paris.
TEST_F(MainInterfaceDraw, ShowIdPutsTheProvinceNumberInTheLowerRightCorner) {
  ASSERT_NE(mi, nullptr);
  const CPoint town = GetProvince(101)->GetTownPosition();
  // The map is scrolled first, because the town's place on the screen depends on the scroll
  // position.
  CMapCamera::SetMapScroll(town.x, town.y);
  const CPoint paris = CMapCamera::MapToScreen(town.x, town.y);
  PointAt(paris.x, paris.y);
  const std::vector<uint16_t> without = DrawnLayer(2);
  ShowIdCheatSwitch = true;
  const Box number = Difference(without, DrawnLayer(2));
  // The switch is global, so it is turned off before the assertion below can leave the test.
  ShowIdCheatSwitch = false;
  CFont* bold = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp");
  ASSERT_FALSE(number.Empty());
  EXPECT_LE(number.right, 1024 - 16);
  EXPECT_NEAR(number.right - number.left, bold->GetTextWidth("PROV #101"), 3);
  // The text must stand in the last line's height of the 768 rows and, by the check on its right
  // edge, end at least 16 pixels before the screen's edge.
  EXPECT_GE(number.top, 768 - bold->GetHeight() - 1);
  EXPECT_LE(number.bottom, 767);
}

TEST_F(MainInterfaceDraw, NothingIsDrawnUnderTheHintWindowsFullScreenHelp) {
  ASSERT_NE(mi, nullptr);
  MainInterfaceHooks().hintFullScreen = [] { return true; };
  // A tooltip text and a pending autosave give layers 5 and 2 something to draw, so that an empty
  // frame means something.
  mi->instantText = "Paris";
  mi->autosaveFlag = 1;
  Frame().Fill(Sentinel);
  // Runs through the layers without clearing the frame in between, so a pixel drawn by any of them
  // would remain visible.
  for (const auto& entry : CMainInterface::ChainEntries) mi->Draw(entry.layer);
  EXPECT_TRUE(Difference(std::vector<uint16_t>(size_t(1024 * 768), Sentinel), Pixels()).Empty());
  // A label that wasn't shown must not be used up: the flag waits for a frame that really draws
  // it.
  EXPECT_EQ(mi->autosaveFlag, 1);
}

}  // namespace

}  // namespace main_interface_draw_test
}  // namespace
