// The whole program from its start to the end of a game, driven only by the player's input: the loading
// bar, the main menu, Single player, the 1066 scenario, France beside its map frame, START, the
// introduction box, days passing, the Host of Paris marching to Orleans, war declared on Flanders, the
// end-of-year report opened, browsed and closed, quitting, the defeat screen and the main menu again. Once
// on the null platform, once through SDL under Xvfb, the clock moved by the script's ticks on both; the
// front end's and the report's frames are the same on both.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ai/ai_choice_hooks.h"
#include "app/game.h"
#include "app/scenario_info.h"
#include "core/date.h"
#include "core/script_errors.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/rect.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/window.h"
#include "gui_game.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map/map_view.h"
#include "map/terrain.h"
#include "map_points.h"
#include "military/unit.h"
#include "military/war.h"
#include "military/war_list.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "net/net_hooks.h"
#include "net/ruler_selection.h"
#include "net/single_player_screen.h"
#include "net/victory_screen.h"
#include "platform/message_box.h"
#include "platform/timer.h"
#include "program_slots.h"
#include "report/eyr_history_page.h"
#include "report/eyr_window.h"
#include "support/scenario_input.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/declare_war_action.h"
#include "ui/in_game_menu.h"
#include "ui/single_player_rows.h"
#include "ui/interface_buttons.h"
#include "ui/event_window.h"
#include "ui/main_interface.h"
#include "ui/message_popups.h"
#include "ui/scenario_info_box.h"
#include "ui/message_log.h"

namespace {
namespace game_start_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;
constexpr uint32_t FLAN = 1080;
constexpr uint32_t Orleans = 104;
constexpr int32_t Gent = 121;
constexpr uint32_t VirtualKeyReturn = 0x0D;
constexpr uint32_t VirtualKeyPageDown = 0x22;
// The window of the single-player screen's map frame through which the map shows, and the band of the
// frame under it, between the coat of arms and the portrait.
constexpr CRect MapWindow{CScenarioMapFrame::FrameX + 8, CScenarioMapFrame::FrameY + 8, CScenarioMapFrame::FrameX + 408,
                          CScenarioMapFrame::FrameY + 344};
constexpr CRect UnderMapWindow{CScenarioMapFrame::ArmsX + 130, MapWindow.bottom, CScenarioMapFrame::PortraitX,
                               CScenarioMapFrame::FrameY + 352};

// The pixels of the band under the map window that are not of the frame's wood and gilt (red over green
// over blue).
size_t StrayUnderTheMap(const Frame565& frame) {
  size_t stray = 0;
  for (int y = UnderMapWindow.top; y < UnderMapWindow.bottom && y < frame.height; ++y)
    for (int x = UnderMapWindow.left; x < UnderMapWindow.right && x < frame.width; ++x) {
      const uint16_t p = frame.pixels[size_t(y * frame.width + x)];
      const int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
      stray += !(r >= g && g >= b);
    }
  return stray;
}
// Where the pointer rests while a frame is read: over nothing that lights up.
constexpr int32_t RestX = 8, RestY = 760;
constexpr int FrameLimit = 6000;
// The march's frames, 60 ticks each, before the host is taken for lost on the way.
constexpr int MarchFrameLimit = 1500;

struct SkeletonRun {
  int exitCode = -1;
  int loadingSteps = 0;
  bool menuShown = false;
  bool singlePlayerShown = false;
  bool franceChosen = false;
  bool mapFrameShown = false;
  int realmProvinces = 0, realmProvincesInView = 0;  // FRAN's, and those whose middle the frame shows
  int realmAgainstSea = -1;  // how far the colour of FRAN's capital stands from the sea's in the frame
  bool playsFran = false;
  bool boxShown = false;
  bool clockHeldByBox = true;
  bool boxGone = false;
  bool daysPassed = false;
  bool hostSelected = false;
  bool marching = false;
  bool reachedOrleans = false;
  bool flandersShown = false;
  bool warSelected = false;
  bool warDeclared = false;
  bool reportOnArmies = false;
  bool reportHoldsTheDays = false;
  bool reportForward = false;
  bool historyShown = false;
  bool historyScrolled = false;
  bool reportClosed = false;
  bool daysAfterReport = false;
  bool defeatQuit = false;
  bool menuAgain = false;
  int screenshots = 0;
  int boxes = 0;
  uint32_t scriptErrors = 0;
  Frame565 menu, singlePlayer, defeat, reportArmies, reportNext, reportHistory;
};

// The script of the run, one step a frame, from the front end's frames and the game's.
class Skeleton {
public:
  Skeleton(ScenarioInput& input, SkeletonRun& run) : input_(input), run_(run) {}

  void OnFrame() {
    if (++frames_ > FrameLimit) {
      input_.Close();  // stuck: the checks of the missing steps fail
      return;
    }
    ++inPhase_;
    switch (phase_) {
      case Phase::Menu:
        return Menu();
      case Phase::SinglePlayer:
        return SinglePlayer();
      case Phase::IntroBox:
        return IntroBox();
      case Phase::Days:
        return Days();
      case Phase::March:
        return March();
      case Phase::War:
        return War();
      case Phase::Report:
        return Report();
      case Phase::Quit:
        return Quit();
      case Phase::Defeat:
        return Defeat();
      case Phase::MenuAgain:
        return MenuAgain();
    }
  }

private:
  enum class Phase { Menu, SinglePlayer, IntroBox, Days, March, War, Report, Quit, Defeat, MenuAgain };

  void Next(Phase phase) {
    phase_ = phase;
    inPhase_ = 0;
  }
  void Click(int32_t x, int32_t y) {
    input_.MoveTo(x, y);
    input_.Press(x, y);
    input_.Release(x, y);
  }
  void ClickMiddle(CGraphicElement& button) {
    Click(button.GetX() + button.GetWidth() / 2, button.GetY() + button.GetHeight() / 2);
  }
  void Shot() { run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0; }
  // The clock's ticks, the script's own on both platforms.
  static void Tick(int ticks) {
    if (CGameClock* clock = GetGameClock())
      if (auto* timer = dynamic_cast<NullTimer*>(clock->GetTimer())) timer->Advance(ticks);
  }
  template <class Screen>
  static Screen* Current() {
    return dynamic_cast<Screen*>(CFrontEnd::Instance().GetScreen());
  }
  static CScenarioInfoBox* OpenBox() {
    if (!GetScreenRoot()) return nullptr;
    for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* box = dynamic_cast<CScenarioInfoBox*>(node->element); box && !node->deleted) return box;
    return nullptr;
  }
  static bool DayPending() {
    bool pending = false;
    GetScheduler().ForEach([&pending](CQZEvent& event) {
      pending = pending || event.GetType() == _CQZEVT_TIMER_DATE_;
    });
    return pending;
  }
  static CUnit* HostOfParis() {
    CCountry* france = Countries[FRAN];
    auto* node = france ? france->GetUnits().GetHeadNode() : nullptr;
    return node ? node->element : nullptr;
  }

  void Menu() {
    auto* menu = Current<CMainMenuScreen>();
    if (!menu) {
      inPhase_ = 0;
      return;
    }
    run_.menuShown = true;
    if (inPhase_ == 2) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 10) {
      MainWindow()->ReadFrame(run_.menu);
      Shot();
    }
    if (inPhase_ == 11) {
      CControl* single = menu->GetButton(0);
      Click(single->GetX() + single->GetWidth() / 2, single->GetY() + 20);
      Next(Phase::SinglePlayer);
    }
  }

  void SinglePlayer() {
    auto* screen = Current<CSinglePlayerScreen>();
    if (!screen) {
      inPhase_ = 0;
      return;
    }
    run_.singlePlayerShown = true;
    if (inPhase_ == 8) ClickGameFileRow(*screen, CSinglePlayerScreen::Scenarios, "sample_1066", [this](int32_t x, int32_t y) { Click(x, y); });
    if (inPhase_ == 10 && !ClickKingdomRow(*screen, FRAN, [this](int32_t x, int32_t y) { Click(x, y); })) return;
    if (inPhase_ == 12) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 20) {
      run_.franceChosen = screen->GetChosenRealm() == FRAN;
      run_.mapFrameShown = screen->GetMapFrame() && screen->GetMapFrame()->GetCountryId() == FRAN;
      CountRealmInView();
      MainWindow()->ReadFrame(run_.singlePlayer);
      Shot();
      CompareRealmWithSea();
    }
    if (inPhase_ == 21) {
      CControl* start = screen->GetButton(CSinglePlayerScreen::Start);
      Click(start->GetX() + 100, start->GetY() + 20);
      Next(Phase::IntroBox);
    }
  }

  // The provinces the scenario gives FRAN, and those whose middle shows through the frame's window.
  void CountRealmInView() {
    const ScenarioInfo* info = GetScenarioInfo();
    if (!info) return;
    for (uint32_t id = 1; id < ScenarioInfo::ProvinceCount; ++id) {
      if (info->provinceOwners[id] != FRAN) continue;
      ++run_.realmProvinces;
      const CPoint middle = CMapCamera::GetProvinceCentre(id);
      CPoint at;
      run_.realmProvincesInView += CMapCamera::MapToScreenVisible(middle.x, middle.y, at) && at.x >= MapWindow.left &&
                                   at.x < MapWindow.right && at.y >= MapWindow.top && at.y < MapWindow.bottom;
    }
  }

  // The frame's pixel at a province's middle, when the map window shows it.
  std::optional<std::array<int, 3>> ShownColour(uint32_t id) const {
    const CPoint middle = CMapCamera::GetProvinceCentre(id);
    CPoint at;
    if (!CMapCamera::MapToScreenVisible(middle.x, middle.y, at) || at.x < MapWindow.left || at.x >= MapWindow.right ||
        at.y < MapWindow.top || at.y >= MapWindow.bottom || run_.singlePlayer.pixels.empty())
      return std::nullopt;
    const uint16_t p = run_.singlePlayer.pixels[size_t(at.y * run_.singlePlayer.width + at.x)];
    return std::array<int, 3>{(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
  }

  // The colour of FRAN's capital against the first sea province the window shows: the sum of the
  // channels' differences.
  void CompareRealmWithSea() {
    const ScenarioInfo* info = GetScenarioInfo();
    const auto realm = info ? ShownColour(info->capitals[FRAN]) : std::nullopt;
    for (int32_t id = 1; realm && id <= MaxProvinceId; ++id) {
      const CProvince* province = GetProvince(id);
      const auto sea = province && IsWaterTerrain(province->GetTerrain()) ? ShownColour(uint32_t(id)) : std::nullopt;
      if (!sea) continue;
      run_.realmAgainstSea = 0;
      for (size_t c = 0; c < 3; ++c) run_.realmAgainstSea += std::abs((*realm)[c] - (*sea)[c]);
      return;
    }
  }

  void IntroBox() {
    CMainInterface* face = GetMainInterface();
    CScenarioInfoBox* box = OpenBox();
    if (!face || !box || !box->GetButton()) {
      inPhase_ = 0;
      return;
    }
    run_.playsFran = face->GetCountryId() == FRAN;
    run_.boxShown = true;
    if (inPhase_ == 1) start_ = EventHooks().Today();
    // The clock waits for the button, however much time passes.
    Tick(300);
    if (EventHooks().Today().ToDayNumber() != start_.ToDayNumber() || GetGameClock()->IsRunning())
      run_.clockHeldByBox = false;
    if (inPhase_ == 6) Shot();
    if (inPhase_ == 8) {
      const CTextButton* button = box->GetButton();
      Click(button->GetX() + 10, button->GetY() + 8);
      Next(Phase::Days);
    }
  }

  void Days() {
    if (inPhase_ == 2) run_.boxGone = OpenBox() == nullptr;
    Tick(60);
    if (EventHooks().Today().ToDayNumber() >= start_.ToDayNumber() + 3) {
      run_.daysPassed = true;
      Next(Phase::March);
    }
  }

  void March() {
    CMainInterface* face = GetMainInterface();
    CUnit* host = HostOfParis();
    if (!face || !host) {
      input_.Close();
      return;
    }
    switch (inPhase_) {
      case 1: {
        // The clock stands while the order is given: the army stays where the click finds it.
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        const CPoint at = FigureOf(*host);
        CMapCamera::InvalidateMap();
        Click(at.x, at.y);
        return;
      }
      case 2: {
        run_.hostSelected = face->GetFirstSelected() == host;
        const std::optional<CPoint> orleans = MapPointWhere(Orleans, Orleans);
        CPoint target{};
        if (orleans && CMapCamera::MapToScreenVisible(orleans->x, orleans->y, target)) {
          input_.MoveTo(target.x, target.y);
          input_.RightClick(target.x, target.y);
        }
        return;
      }
      case 3:
        run_.marching = host->IsMoving() && host->GetDestination() == Orleans;
        if (!run_.marching && ++orders_ < 5) {
          // A click a real display dropped under load: the order is given again, as a player would.
          inPhase_ = 0;
          return;
        }
        EventHooks().mainInterfacePause.Set(0);
        input_.MoveTo(RestX, RestY);
        return;
      default:
        // A scripted event may open its window on the way: the window goes unanswered, so that both runs
        // keep the same game for the report's pages, and the clock goes on.
        if (OpenEventWindowCount() > 0) {
          DeleteEventWindows();
          EventHooks().mainInterfacePause.Set(0);
        }
        Tick(60);
        if (!run_.marching || inPhase_ > MarchFrameLimit) {
          input_.Close();  // never there: the checks of the whole run say what is missing
          return;
        }
        if (host->GetLocationId() == Orleans && OpenEventWindowCount() == 0) {
          run_.reachedOrleans = true;
          Shot();
          Next(Phase::War);
        }
        return;
    }
  }

  // Flanders' arms on Gent, its Declare war row and the view's button: the war list then holds FRAN's
  // ruler against FLAN's.
  void War() {
    CMainInterface* face = GetMainInterface();
    CActionsWindow* window = CActionsWindow::Find();
    if (!face) {
      input_.Close();
      return;
    }
    switch (inPhase_) {
      case 1: {
        EventHooks().mainInterfacePause.Set(1);
        MapDisplayOptions()[ArmsOption] = 1;
        MapDisplayOptions()[UnitsOption] = 0;
        const CPoint gent = OnScreen(GetProvince(Gent)->GetTownPosition());
        CMapCamera::InvalidateMap();
        Click(gent.x, gent.y);
        return;
      }
      case 2: {
        run_.flandersShown = window && face->GetViewedCountry() == Countries[FLAN] &&
                             face->currentPanel == CPanelOwner::ActionsPanel;
        if (!run_.flandersShown) return;
        // Declare war is Flanders' first row.
        const CActionList& list = window->GetActionList();
        Click(list.x + 30, list.y + list.GetHeadNode()->element->GetHeight() / 2);
        return;
      }
      case 3: {
        run_.warSelected = window && window->GetSelectedAction() == &window->GetAction(ActionKind::DeclareWar);
        if (!run_.warSelected) return;
        CTextButton& button = static_cast<CDeclareWarAction&>(window->GetAction(ActionKind::DeclareWar)).GetButton();
        Click(button.GetX() + button.GetWidth() / 2, button.GetY() + button.GetHeight() / 2);
        return;
      }
      default:
        if (inPhase_ > 40) Next(Phase::Quit);
        for (CWar* war : GetWarList().Wars())
          if (war->GetAttacker() == Countries[FRAN]->GetRuler() && war->GetDefender() == Countries[FLAN]->GetRuler()) {
            run_.warDeclared = true;
            MapDisplayOptions()[ArmsOption] = 1;
            MapDisplayOptions()[UnitsOption] = 1;
            EventHooks().mainInterfacePause.Set(0);
            input_.MoveTo(RestX, RestY);
            Next(Phase::Report);
          }
        return;
    }
  }

  // The statistics button lays the report over the game on the armies page and the days stop; forward,
  // the history chapter with the log's lines, Page Down, exit, and the days go on.
  void Report() {
    CMainInterface* face = GetMainInterface();
    CEyrWindow* report = GetEyrWindow();
    if (!face || !report) {
      input_.Close();
      return;
    }
    if (inPhase_ > 1 && inPhase_ < 20) Tick(300);
    switch (inPhase_) {
      case 1: {
        // The log's lines of the day, the same on both platforms, so that the history's frames match. The
        // real clock's run has played other days than the null run's, and the world's own events may have
        // written their lines on other dates: the history starts empty under the two lines.
        if (CEyrHistoryPage* history = report->GetHistoryPage()) history->GetLines()->RemoveAll();
        if (CMessageLog* log = GetMessageLog())
          for (const char* line : {"The host of Paris stands at Orleans", "War is declared on the Count of Flanders"})
            log->AddEntry(std::make_unique<CMessageLogEntry>(line), 0);
        CGraphicElement& statistics = *face->GetButtons()->GetButton(16);
        const CPoint at = statistics.GetScreenPosition();
        Click(at.x + statistics.GetWidth() / 2, at.y + statistics.GetHeight() / 2);
        return;
      }
      case 2:
        run_.reportOnArmies = IsReportOpen() && report->GetCurrentPageNumber() == 8;
        input_.MoveTo(RestX, RestY);
        return;
      case 3:
        // The clock's ticks from before the click may still make a day at the next frame's start, and a day
        // made may wait in the queue behind other events under load: the days stand once those have run.
        if (DayPending()) {
          inPhase_ = 2;
          return;
        }
        reportDay_ = EventHooks().Today();
        return;
      case 6:
        run_.reportHoldsTheDays = EventHooks().Today().ToDayNumber() == reportDay_.ToDayNumber();
        MainWindow()->ReadFrame(run_.reportArmies);
        Shot();
        return;
      case 7:
        ClickMiddle(report->GetForwardButton());
        return;
      case 8:
        run_.reportForward = report->GetCurrentPageNumber() == 9;
        input_.MoveTo(RestX, RestY);
        return;
      case 10:
        MainWindow()->ReadFrame(run_.reportNext);
        ClickMiddle(report->GetChapterButton(4));
        return;
      case 11: {
        CEyrHistoryPage* history = report->GetHistoryPage();
        run_.historyShown = report->GetCurrentPageNumber() == 13 && history && history->GetLines()->Count() > 0;
        input_.MoveTo(RestX, RestY);
        input_.Key(VirtualKeyPageDown, SDL_SCANCODE_PAGEDOWN);
        return;
      }
      case 12: {
        const CScrollList& lines = *report->GetHistoryPage()->GetLines();
        run_.historyScrolled = lines.GetFirstVisible() != lines.GetHeadNode() || !lines.CanScrollDown();
        return;
      }
      case 14:
        run_.reportHoldsTheDays = run_.reportHoldsTheDays && EventHooks().Today().ToDayNumber() == reportDay_.ToDayNumber();
        MainWindow()->ReadFrame(run_.reportHistory);
        Shot();
        return;
      case 15:
        ClickMiddle(report->GetExitButton());
        return;
      case 16:
        run_.reportClosed = !IsReportOpen();
        input_.MoveTo(RestX, RestY);
        return;
      default:
        if (inPhase_ < 20) return;
        Tick(60);
        if (EventHooks().Today().ToDayNumber() > reportDay_.ToDayNumber()) {
          run_.daysAfterReport = true;
          Next(Phase::Quit);
        } else if (inPhase_ > 400) {
          Next(Phase::Quit);
        }
        return;
    }
  }

  void Quit() {
    if (!GetMainInterface()) return;
    // The menu button, the menu's QUIT, then the question's first button.
    if (inPhase_ == 1) {
      CGraphicElement& menuButton = *GetMainInterface()->GetButtons()->GetButton(14);
      const CPoint at = menuButton.GetScreenPosition();
      Click(at.x + menuButton.GetWidth() / 2, at.y + menuButton.GetHeight() / 2);
    }
    if (inPhase_ == 3) {
      CInGameMenu* menu = GetInGameMenu();
      if (!menu) {
        input_.Close();
        return;
      }
      CControl& quit = *menu->GetButton(CInGameMenu::Quit);
      Click(quit.GetX() + quit.GetWidth() / 2, quit.GetY() + quit.GetHeight() / 2);
    }
    if (inPhase_ != 5) return;
    CQuestionBox* question = nullptr;
    for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* box = dynamic_cast<CQuestionBox*>(node->element); box && !node->deleted) question = box;
    if (!question) {
      input_.Close();
      return;
    }
    CTextButton& yes = *question->GetFirstButton();
    Click(yes.GetX() + yes.GetWidth() / 2, yes.GetY() + yes.GetHeight() / 2);
    Next(Phase::Defeat);
  }

  void Defeat() {
    auto* screen = Current<CDefeatScreen>();
    if (!screen) {
      Tick(60);
      inPhase_ = 0;
      return;
    }
    if (inPhase_ == 2) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 10) {
      run_.defeatQuit = screen->GetText() == TextDatabase().GetText("GAME_END_QUIT");
      MainWindow()->ReadFrame(run_.defeat);
      Shot();
    }
    if (inPhase_ == 11) {
      input_.Key(VirtualKeyReturn, SDL_SCANCODE_RETURN, 13);
      Next(Phase::MenuAgain);
    }
  }

  void MenuAgain() {
    if (!Current<CMainMenuScreen>()) return;
    run_.menuAgain = true;
    if (inPhase_ > 3) {
      Shot();
      input_.Close();
    }
  }

  ScenarioInput& input_;
  SkeletonRun& run_;
  Phase phase_ = Phase::Menu;
  int inPhase_ = 0;
  int orders_ = 0;  // march orders given
  int frames_ = 0;
  CDate start_;
  CDate reportDay_;
};

SkeletonRun RunSkeleton(ScenarioInput& input) {
  // The fastest speed: the fewest ticks a day.
  {
    CSettings settings;
    settings.SetDefaults();
    settings.record.gameSpeed = 7;
    settings.record.hintsShown = 0;
    settings.Save();
  }
  FillProgramSlots();
  // The two platforms play a different number of days before the report: the computer realms' own
  // realm choices, whose messages fill its history, stay out of the comparison.
  CAIChoiceHooks& choices = AIChoiceHooks();
  const auto loot = choices.issueAddProvinceEffect;
  choices = CAIChoiceHooks();
  choices.issueAddProvinceEffect = loot;
  // SDL may leave the pointer at the window's corner between warps: the map must not scroll away from
  // the army under the clicks.
  MapHooks().modalObjectOpen = [] { return true; };
  SkeletonRun run;
  Skeleton script(input, run);
  CShellHooks& shell = ShellHooks();
  const auto loading = shell.updateLoadingScreen;
  shell.updateLoadingScreen = [&run, loading](int32_t progress, const char* text) {
    ++run.loadingSteps;
    loading(progress, text);
  };
  const int32_t boxes = NullPlatformMessageBox().ShownCount();
  const uint32_t errors = ScriptErrorCount();
  const auto step = [&script] { script.OnFrame(); };
  run.exitCode = RunProgramThroughFrames(step, step);
  run.boxes = NullPlatformMessageBox().ShownCount() - boxes;
  run.scriptErrors = ScriptErrorCount() - errors;
  ForgetProgramRun();
  return run;
}

void ExpectWholeRun(const SkeletonRun& run) {
  EXPECT_GT(run.loadingSteps, 0) << "the loading bar at start-up";
  EXPECT_TRUE(run.menuShown);
  EXPECT_TRUE(run.singlePlayerShown);
  EXPECT_TRUE(run.franceChosen);
  EXPECT_TRUE(run.mapFrameShown);
  // The frame around the map is its own picture throughout.
  EXPECT_EQ(StrayUnderTheMap(run.singlePlayer), 0u);
  EXPECT_GT(run.realmProvinces, 0);
  // The frame's zoom shows the capital's side of the realm (four of FRAN's six provinces), in a colour that
  // stands out from the sea.
  EXPECT_GE(3 * run.realmProvincesInView, 2 * run.realmProvinces);
  EXPECT_GE(run.realmAgainstSea, 150);
  EXPECT_TRUE(run.playsFran) << "the main interface is FRAN's";
  EXPECT_TRUE(run.boxShown);
  EXPECT_TRUE(run.clockHeldByBox);
  EXPECT_TRUE(run.boxGone);
  EXPECT_TRUE(run.daysPassed);
  EXPECT_TRUE(run.hostSelected);
  EXPECT_TRUE(run.marching);
  EXPECT_TRUE(run.reachedOrleans);
  EXPECT_TRUE(run.flandersShown);
  EXPECT_TRUE(run.warSelected);
  EXPECT_TRUE(run.warDeclared) << "FRAN's ruler at war with FLAN's";
  EXPECT_TRUE(run.reportOnArmies) << "the statistics button opens the report on page 9";
  EXPECT_TRUE(run.reportHoldsTheDays);
  EXPECT_TRUE(run.reportForward);
  EXPECT_TRUE(run.historyShown) << "the history chapter holds the log's lines";
  EXPECT_TRUE(run.historyScrolled);
  EXPECT_TRUE(run.reportClosed);
  EXPECT_TRUE(run.daysAfterReport);
  EXPECT_TRUE(run.defeatQuit);
  EXPECT_TRUE(run.menuAgain);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screenshots, 8);
}

using GuiGameStart = GuiGame;

}  // namespace

TEST_F(GuiGameStart, FromTheMainMenuToAMarchAndBackOnSdlAsOnTheNullPlatform) {
  InitPlatform(PlatformKind::Null);
  NullScenarioInput nullInput;
  const SkeletonRun null = RunSkeleton(nullInput);
  {
    SCOPED_TRACE("null platform");
    ExpectWholeRun(null);
    EXPECT_EQ(null.boxes, 0) << "no critical-error box";
    EXPECT_EQ(null.scriptErrors, 0u);
  }
  NextRun();

  InitPlatform(PlatformKind::Real);
  SdlInput sdlInput;
  const SkeletonRun sdl = RunSkeleton(sdlInput);
  {
    SCOPED_TRACE("SDL");
    ExpectWholeRun(sdl);
  }
  ASSERT_EQ(null.menu.width, 1024);
  EXPECT_EQ(DifferingPixels(sdl.menu, null.menu), 0u) << "main menu";
  EXPECT_EQ(DifferingPixels(sdl.singlePlayer, null.singlePlayer), 0u) << "single player";
  EXPECT_EQ(DifferingPixels(sdl.defeat, null.defeat), 0u) << "defeat";
  ASSERT_EQ(null.reportArmies.width, 1024);
  EXPECT_EQ(DifferingPixels(sdl.reportArmies, null.reportArmies), 0u) << "report, armies";
  EXPECT_EQ(DifferingPixels(sdl.reportNext, null.reportNext), 0u) << "report, possible inheritances";
  EXPECT_EQ(DifferingPixels(sdl.reportHistory, null.reportHistory), 0u) << "report, history";
  // The null run's shots, from ScreenSave0: menu, single player, box, Orleans, report armies, report
  // history, defeat, menu.
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_single_player.bmp");
  KeepScreenshot(dir, "ScreenSave2.bmp", "vordane_intro_box.bmp");
  KeepScreenshot(dir, "ScreenSave3.bmp", "vordane_march_to_orleans.bmp");
  KeepScreenshot(dir, "ScreenSave4.bmp", "vordane_report_armies.bmp");
  KeepScreenshot(dir, "ScreenSave5.bmp", "vordane_report_history.bmp");
  KeepScreenshot(dir, "ScreenSave6.bmp", "vordane_defeat.bmp");
}

}  // namespace game_start_gui_test
}  // namespace
