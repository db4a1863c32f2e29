// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// the Host of Paris clicked and sent to Vexin by a right click, its ribbon, an event's text rising over Paris, the
// battle dot of an occupied and attacked Paris on the minimap, the king's portrait and arms in the top bar, his sheet
// opened by a click on that portrait, and F11 for a screenshot.

#include <gtest/gtest.h>

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "events/animation_tick_event.h"
#include "gfx/font.h"
#include "gfx/path_arrows.h"
#include "gui_game.h"
#include "map/floating_text.h"
#include "map/map_view.h"
#include "map/minimap.h"
#include "map/province.h"
#include "map_points.h"
#include "military/movement_receiver.h"
#include "military/unit_list.h"
#include "ui/character_sheet.h"
#include "ui/main_interface.h"
#include "ui/portrait_icon.h"

namespace {
namespace map_marks_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;
constexpr int32_t Paris = 101;
constexpr int32_t Vexin = 103;

struct MarksRun {
  bool sentToVexin = false;
  bool ribbon = false;
  bool text = false;
  bool dot = false;
  bool topBarFaceAndArms = false;
  bool sheetOpenedOnTheKing = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

uint16_t PixelAt(const Frame565& frame, CPoint at) {
  if (at.x < 0 || at.y < 0 || at.x >= frame.width || at.y >= frame.height) return 0;
  return frame.pixels[size_t(at.y) * size_t(frame.width) + size_t(at.x)];
}

MarksRun RunMarksScenario(ScenarioInput& input, bool sdl, const TempDir& dir) {
  FillGameScreenSlots();
  FillMinimapSlots();
  FillPathArrowsSlots();
  FillFloatingTextSlots();
  // The armies' routes and the receiver that sets them out.
  FillUnitSlots();
  FillUnitListSlots();
  FillMovementReceiverSlots();
  InstallDirectStartAsFran(true);
  MarksRun run;
  int frames = 0, screenshots = 0;
  CUnit* host = nullptr;
  CPoint textAt{}, standing{};
  // The order sets the host walking, on by the real time: held where it stood, still, its bar too.
  const auto holdHost = [&] {
    HoldArmiesStill();
    if (host) host->GetSprite().SetPosition(standing.x, standing.y);
    // The bar under a marching army of the player's glows by the real time too.
    if (CMainInterface* mi = GetMainInterface(); mi && mi->selectionBar) {
      mi->selectionBar->ticksPerFrame = 0;
      mi->selectionBar->SetFrame(0);
    }
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* mi = GetMainInterface();
    switch (++frames) {
      case 1:
        input.MoveTo(600, 400);
        return;
      case 2: {
        auto* node = Countries[FRAN] ? Countries[FRAN]->GetUnits().GetHeadNode() : nullptr;
        if (!mi || !node || !GetMinimap()) {
          input.Close();
          return;
        }
        // The clock stands: the army stays where the order finds it.
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        host = node->element;
        standing = host->GetSprite().GetScreenPosition();
        const CPoint at = FigureOf(*host);
        CMapCamera::InvalidateMap();
        ClickAt(input, sdl, at.x, at.y);
        return;
      }
      case 3: {
        // Vexin right-clicked, the map centred there: the host is ordered there.
        const std::optional<CPoint> vexin = MapPointWhere(Vexin, Vexin);
        if (mi->GetFirstSelected() == host && vexin) {
          const CPoint target = OnScreen(*vexin);
          PointAt(input, sdl, target.x, target.y);
          input.RightClick(target.x, target.y);
        }
        return;
      }
      case 4: {
        run.sentToVexin = host->IsMoving() && host->GetDestination() == Vexin;
        HoldOrderPictures(*mi);
        holdHost();
        // Grown whole at once: the ticks of a real-time run differ between the platforms.
        CAnimationTickEvent grow(BroadcastObjectId, 1000);
        const_cast<CPathArrows&>(host->GetPathArrows()).HandleEvent(grow);
        MainInterfaceHooks().showEventOnMap(Paris, "The Great Fire");
        mi->atWar = 1;
        GetProvince(Paris)->SetControllerRecord(Countries[1]);
        GetProvince(Paris)->SetAttacked(true);
        const CPoint city = GetProvince(Paris)->GetTownPosition();
        CMapCamera::SetMapScroll(city.x, city.y);
        input.MoveTo(600, 100);
        return;
      }
      case 5:
        // The map drawn once over Paris.
        HoldOrderPictures(*mi);
        holdHost();
        return;
      case 6: {
        HoldOrderPictures(*mi);
        holdHost();
        // The text: white letters centred over the city, risen a little.
        const CPoint city = GetProvince(Paris)->GetTownPosition();
        textAt = CMapCamera::MapToScreen(city.x, city.y);
        Frame565 frame;
        MainWindow()->ReadFrame(frame);
        int white = 0;
        for (int dy = -40; dy <= 40; ++dy)
          for (int dx = -120; dx <= 120; ++dx) white += PixelAt(frame, {textAt.x + dx, textAt.y + dy}) == 0xFFFF;
        run.text = white > 50 && CFloatingText::LiveCount() == 1;
        // Gone before the frames compared: it rises with the real time.
        ShellHooks().deleteFloatingTexts();
        return;
      }
      case 7: {
        HoldOrderPictures(*mi);
        holdHost();
        // The top bar: the king's own composed face and FRAN's arms, no stand-ins.
        CCharacter* king = Countries[FRAN]->GetRuler();
        auto* icon = mi->rulerPortrait ? dynamic_cast<CPortraitIcon*>(mi->rulerPortrait->GetItem(0)) : nullptr;
        CPortraitWidget* face = icon ? icon->GetPortrait() : nullptr;
        CCoatOfArmsWidget* arms = mi->GetRulerArmsWidget();
        run.topBarFaceAndArms = face && king && face->GetCharacter() == king && face->GetComposedSet() >= 0 && arms &&
                                arms->GetCountryId() == FRAN;
        // A click on the portrait opens the king's sheet.
        ClickAt(input, sdl, 240 + 40, 40);
        return;
      }
      case 8: {
        HoldOrderPictures(*mi);
        holdHost();
        CCharacterSheet* sheet = FindCharacterSheet();
        run.sheetOpenedOnTheKing = sheet && CCharacterSheet::IsShown() && !sheet->GetHistory().empty() &&
                                   sheet->GetHistory().back() == Countries[FRAN]->GetRuler()->GetId();
        if (sheet) {
          sheet->Close();
          delete sheet;
        }
        screenshots = CountScreenshots(dir);
        input.MoveTo(600, 100);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        return;
      }
      default: {
        HoldOrderPictures(*mi);
        holdHost();
        if (frames < 12) return;
        // From where the host stands, through each province of its route: a point each, 20 steps a leg.
        const CPathArrows& ribbon = host->GetPathArrows();
        const size_t legs = ribbon.GetPoints().size() - 1;
        run.ribbon = ribbon.IsShown() && legs >= 1 && ribbon.GetDrawn() == int32_t(legs) * CPathArrows::StepsPerLeg;
        run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
        MainWindow()->ReadFrame(run.frame);
        const CPoint centre = CMapCamera::GetProvinceCentre(Paris);
        const CPoint dot = CMapCamera::MapToMinimap(centre.x, centre.y);
        run.dot = PixelAt(run.frame, {dot.x + 3, dot.y + 3}) == CFont::MakeColour(230, 30, 20);
        input.Close();
        return;
      }
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiMapMarks = GuiGame;

}  // namespace

TEST_F(GuiMapMarks, TheRibbonAnEventsTextAndABattleDotOnSdlAsOnTheNullPlatform) {
  const std::array<MarksRun, 2> runs =
      RunOnBothPlatforms<MarksRun>([&](ScenarioInput& input, bool sdl) { return RunMarksScenario(input, sdl, dir); });
  for (const MarksRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.sentToVexin);
    EXPECT_TRUE(run.ribbon);
    EXPECT_TRUE(run.text);
    EXPECT_TRUE(run.dot);
    EXPECT_TRUE(run.topBarFaceAndArms);
    EXPECT_TRUE(run.sheetOpenedOnTheKing);
    EXPECT_TRUE(run.screenshotWritten);
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_map_marks.bmp");
}

}  // namespace map_marks_gui_test
}  // namespace
