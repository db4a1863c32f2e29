// The main interface's event handling: the order in which its pieces see an event before the country
// does, the yearly autosave, the end of the game and the quit question.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/game.h"
#include "app/scenario_info.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "character/coat_of_arms.h"
#include "core/file.h"
#include "core/logs.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/session_receiver.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "gfx/control.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "map/province.h"
#include "platform/paths.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"

namespace {

// The in-game menu's quit question.
constexpr uint32_t QuitQuestion = 0;
// Front-end screens.
constexpr int32_t VictoryScreen = 8;
constexpr int32_t DefeatScreen = 9;
// By the session receiver's game-end code.
constexpr const char* GameEndTexts[] = {"GAME_END_QUIT", "GAME_END_ELIMINATED", "GAME_END_WINNER"};

// The u32 after the header (the winner, the question id); 0 when the payload is shorter.
uint32_t ValueOf(const CQZEvent& event) {
  uint32_t value = 0;
  if (event.GetSize() >= sizeof(CValuePayload)) std::memcpy(&value, event.GetPayload() + 20, sizeof value);
  return value;
}

// Mouse, key and animation events, which the interface's own windows see first.
bool IsWindowInput(uint32_t type) {
  switch (type) {
    case _CQZEVT_MOUSEWHEEL_:
    case _CQZEVT_MOUSEMOVE_:
    case _CQZEVT_MOUSELBUP_:
    case _CQZEVT_MOUSERBUP_:
    case _CQZEVT_MOUSELBDOWN_:
    case _CQZEVT_MOUSELBHELD_:
    case _CQZEVT_MOUSELBDOUBLECLICK_:
    case _CQZEVT_KEYUP_:
    case _CQZEVT_TICK_ANIMATIONS_:
      return true;
    default:
      return false;
  }
}

// The interface lives as long as the game: whatever one of its pieces answers, its holders (the country
// list, the screen root's key listeners) hear "handled", never "delete me" or "to the front".
int AsInterfaceAnswer(int answer) { return answer == HandlerAnswer::NotHandled ? answer : HandlerAnswer::Handled; }

// The settings' autosave choice, taken as 0..4 whatever the record holds.
uint32_t AutosaveOption() {
  const CSettings* settings = GetSettings();
  return settings ? std::min<uint32_t>(settings->record.autosave, 4) : 0;
}

// What the clock tick holds the countdown to: never above it, so a shorter choice takes effect at once.
// Option 1 counts to 0, so the first year change after a tick saves.
int32_t AutosaveInterval() {
  static constexpr int32_t Intervals[] = {-1, 0, 3, 5, 10};
  return Intervals[AutosaveOption()];
}

// The previous autosave kept as oldautosave.qzg, byte for byte. The autosave is read whole first and the
// copy written beside the old one, then renamed over it, so a failure at any point leaves the old copy
// as it was. A missing autosave (a game's first) leaves nothing to keep.
void KeepPreviousAutosave() {
  const std::string sourcePath = MapGamePath(CMainInterface::AutosaveFile);
  std::error_code error;
  if (!std::filesystem::exists(sourcePath, error)) return;

  std::vector<uint8_t> bytes;
  {
    CFile source(CMainInterface::AutosaveFile, "rb");
    // Past a byte-order mark too: the copy is the file's bytes.
    bool read = !source.HasFailed() && source.Seek(0);
    if (read) {
      bytes.resize(source.GetSize());
      read = bytes.empty() || source.Read(bytes.data(), uint32_t(bytes.size()));
    }
    if (!read) {
      LogDebug("Autosave: %s could not be read (%s); the previous copy is kept.\n", CMainInterface::AutosaveFile,
               source.GetLastError());
      return;
    }
  }

  const std::string temporary = std::string(CMainInterface::OldAutosaveFile) + ".tmp";
  bool written = false;
  {
    CFile target(temporary.c_str(), "wb");
    written = !target.HasFailed() && (bytes.empty() || target.Write(bytes.data(), uint32_t(bytes.size())));
    target.Flush();
    written = written && !target.HasFailed();
  }
  const std::string temporaryPath = MapGamePath(temporary);
  if (written && std::rename(temporaryPath.c_str(), MapGamePath(CMainInterface::OldAutosaveFile).c_str()) == 0) return;
  std::remove(temporaryPath.c_str());
  LogDebug("Autosave: %s could not be written; the previous copy is kept.\n", CMainInterface::OldAutosaveFile);
}

}  // namespace

void CentreOnCapital(const CCountry& country) {
  CMapCamera::SelectProvince(int32_t(country.capital));
  const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(CMapCamera::GetSelectedProvince()));
  CMapCamera::SetMapScroll(centre.x, centre.y);
  CMapCamera::InvalidateMap();
}

namespace {

// GAME_STARTED: the fog, the capital and the report's pages; a fresh interface opens on the capital's
// land-province panel with the map on its town.
void StartGame(CMainInterface& self) {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  self.UpdateFogOfWar();
  self.ChooseCapital();
  if (hooks.createReportPages) hooks.createReportPages();
  self.ChooseCapital();
  if (self.currentPanel != CPanelOwner::PlainPanel) return;
  const int32_t capital = int32_t(self.capital);
  const CProvince* seat = capital ? GetProvince(capital) : nullptr;
  const CPoint town = seat ? seat->GetTownPosition() : CPoint{};
  CMapCamera::SetMapScroll(town.x, town.y);
  CMapCamera::SelectProvince(capital);
  self.history.clear();
  self.ShowPanel(CPanelOwner::LandProvincePanel, 1);
}

}  // namespace

// --- Events ---

int CMainInterface::HandleEvent(CQZEvent& event) {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  const uint32_t type = event.GetType();

  // 1. The multiplayer pause request.
  if (hooks.pauseRequestWindowInput)
    if (const int answer = hooks.pauseRequestWindowInput(event)) return AsInterfaceAnswer(answer);

  // 2. The pause button pauses every machine of the game.
  if (pauseButton) {
    pauseButton->HandleEvent(event);
    if (pauseButton->clicked) {
      auto pause = std::make_unique<CValueEvent>(_CQZEVT_PAUSE_, BroadcastObjectId);
      pause->GetData().value = LocalPlayerNumber();
      ExecuteEventNow(std::move(pause));
    }
  }

  // 3.-5.
  LayoutButtons();
  if (hooks.chatInput) hooks.chatInput(event);
  if (hooks.reportInput)
    if (const int answer = hooks.reportInput(event)) return AsInterfaceAnswer(answer);

  // 6. The arms of the selected province's owner open that country.
  if (ownerArms) {
    const int answer = ownerArms->HandleEvent(event);
    if (ownerArms->clicked) {
      const CProvince* selected = GetProvince(CMapCamera::GetSelectedProvince());
      if (CCountry* owner = selected ? selected->GetOwner() : nullptr) {
        viewedCountry = owner;
        ShowPanel(owner == this ? CountryPanel : ActionsPanel, 1);
        CentreOnCapital(*owner);
      }
    }
    if (answer) return AsInterfaceAnswer(answer);
  }

  // 7. Only the last alert's answer takes the event past the country.
  int answer = 0;
  bool pastCountry = false;
  for (int i = 0; i < AlertCount; ++i) {
    if (!alertButtons[i]) continue;
    const int alert = alertButtons[i]->HandleEvent(event);
    if (i == AlertCount - 1 && alert) {
      answer = alert;
      pastCountry = true;
    }
  }

  if (!pastCountry) {
    // 8.
    switch (type) {
      case _CQZEVT_TIMER_TICK_LOOP_:
        UpdateOwnerArms();
        if (RulerWidgetsStale()) RebuildRulerWidgets();
        if (hooks.trimMessageLog) hooks.trimMessageLog();
        break;
      case _CQZEVT_GAME_END_:
        CheckGameEnd();
        return HandlerAnswer::Handled;
      case _CQZEVT_GAME_WINNER_:
        // The next in-game frame ends the game.
        if (CGame* game = GetGame()) game->gameOverCode = ValueOf(event);
        return HandlerAnswer::Handled;
      case _CQZEVT_QUESTIONBOX_OK_:
      case _CQZEVT_QUESTIONBOX_CANCEL_:
        return OnQuestionAnswer(event);
      default:
        break;
    }
    CheckGameEnd();

    // 9. Input to the interface's own windows; the game's events to the country.
    if (IsWindowInput(type)) {
      answer = windowGroup.HandleEvent(event);
      if (answer) {
        DisarmDrag();
        return AsInterfaceAnswer(answer);
      }
    } else {
      answer = CCountry::HandleEvent(event);
      if (answer == HandlerAnswer::Handled) return answer;
    }
  }

  // 10. An open confirmation takes everything.
  if (openConfirmation) return AsInterfaceAnswer(OfferConfirmation(event));

  // 11. The zoom buttons within the three zoom steps.
  if (buttons) {
    buttons->EnableButton(0);
    buttons->EnableButton(1);
    const int32_t zoom = CMapCamera::GetMapZoom();
    if (zoom == 0) buttons->DisableButton(0);
    if (zoom == 2) buttons->DisableButton(1);
  }

  // 12.
  if (fogRefreshRequested) {
    fogRefreshRequested = 0;
    UpdateFogOfWar();
    CMapCamera::InvalidateMap();
  }

  // 13.
  CInfoPanel* panel = GetCurrentPanel();
  switch (type) {
    case _CQZEVT_MOUSEMOVE_:
    case _CQZEVT_MOUSELBDOWN_:
      // The drag's start and end; they never take the event.
      OnMapPointer(event);
      break;
    case _CQZEVT_TIMER_MONTH_:
      RebuildRulerWidgets();
      break;
    case _CQZEVT_TIMER_YEAR_:
      AutosaveStep();
      break;
    case _CQZEVT_TIMER_TICK_LOOP_:
      if (panel) panel->HandleEvent(event);
      for (size_t i = 0; i < history.size(); ++i) history[i]->HandleEvent(event);
      UpdateTooltip();
      UpdateHover();
      AdjustAutosaveCountdown();
      break;
    case _CQZEVT_TICK_ANIMATIONS_:
      if (selectionFlash) selectionFlash->HandleEvent(event);
      if (selectionBar) selectionBar->HandleEvent(event);
      if (panel) panel->HandleEvent(event);
      return HandlerAnswer::NotHandled;
    case _CQZEVT_GAME_STARTED_:
      StartGame(*this);
      break;
    default:
      break;
  }

  // 14. A header strip goes back to its panel; the current panel never sees that click.
  if (answer != HandlerAnswer::Handled) {
    for (size_t i = 0; i < history.size() && answer == HandlerAnswer::NotHandled; ++i) {
      CHeaderStrip& strip = *history[i];
      answer = strip.HandleEvent(event);
      if (strip.clicked) {
        OnHeaderStrip(strip);
        return HandlerAnswer::Handled;
      }
    }
  }

  // 15.
  panel = GetCurrentPanel();
  if (answer != HandlerAnswer::Handled && panel) answer = panel->HandleEvent(event);

  // 16. What nothing took goes to the map and the keyboard commands.
  if (answer == HandlerAnswer::NotHandled) {
    if (type == _CQZEVT_MOUSELBDOUBLECLICK_ && hooks.reportOpen && hooks.reportOpen()) {
      int32_t x = 0, y = 0;
      InputEventPoint(event, x, y);
      if (hooks.reportDoubleClick) hooks.reportDoubleClick(x, y);
      // The release that ends the double click is the report's too.
      swallowNextRelease = 1;
      answer = HandlerAnswer::Handled;
    } else if (type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_MOUSELBDOUBLECLICK_) {
      answer = OnMapRelease(event);
    } else if (type == _CQZEVT_KEYUP_) {
      answer = OnMapKey(event);
    }
  }

  // 17.
  if (type == _CQZEVT_MOUSELBUP_) DisarmDrag();
  return AsInterfaceAnswer(answer);
}

int CMainInterface::OfferConfirmation(CQZEvent& event) {
  if (!openConfirmation) return HandlerAnswer::NotHandled;
  const int answer = openConfirmation->HandleEvent(event);
  if (answer == HandlerAnswer::Done) openConfirmation.reset();
  return answer;
}

int CMainInterface::OnKeyEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  if (swallowNextRelease) {
    if (type == _CQZEVT_MOUSELBUP_) {
      swallowNextRelease = 0;
      return HandlerAnswer::NotHandled;
    }
    // The double click's own release comes before any new press. When the window the double click
    // opened (a character's sheet) took that release, the next press ends the wait: the player's next
    // click is not lost.
    if (type == _CQZEVT_MOUSELBDOWN_ || type == _CQZEVT_MOUSELBDOUBLECLICK_) swallowNextRelease = 0;
  }
  return HandleEvent(event);
}

int CMainInterface::OnScreenInput(CQZEvent& event) {
  // The ruler's arms open this country's panel.
  int answer = 0;
  if (CCoatOfArmsWidget* arms = GetRulerArmsWidget()) {
    answer = arms->HandleEvent(event);
    if (arms->clicked) {
      viewedCountry = this;
      CentreOnCapital(*this);
      ShowPanel(CountryPanel, 1);
    }
  }
  if (answer == HandlerAnswer::NotHandled && rulerPortrait) return rulerPortrait->HandleEvent(event);
  return answer;
}

// --- Autosave ---

void CMainInterface::AutosaveStep() {
  // The host's file is the game; a tutorial is not saved.
  if (!IsHostOrSinglePlayer() || IsTutorialScenario() || autosaveCountdown == -1) return;
  if (autosaveCountdown > 0) {
    --autosaveCountdown;
    return;
  }
  autosaveFlag = 1;
  CGameClock* clock = GetGameClock();
  if (clock) clock->SetRunning(false);
  std::error_code error;
  std::filesystem::create_directories(MapGamePath("scenarios\\save games"), error);
  KeepPreviousAutosave();
  if (clock) clock->Resume();
  // The game object writes it at the end of the frame.
  if (CGame* game = GetGame()) {
    game->SetFileName(AutosaveFile);
    game->saveRequested = 1;
  }
  // This year counts as the first of the next interval.
  autosaveCountdown = AutosaveYears();
  if (autosaveCountdown > 0) --autosaveCountdown;
}

int32_t CMainInterface::AutosaveYears() {
  static constexpr int32_t Years[] = {-1, 1, 3, 5, 10};
  return Years[AutosaveOption()];
}

void CMainInterface::AdjustAutosaveCountdown() {
  const int32_t interval = AutosaveInterval();
  if (interval < autosaveCountdown || autosaveCountdown == -1) autosaveCountdown = interval;
}

// --- The end of the game ---

void CMainInterface::CheckGameEnd() {
  CGame* game = GetGame();
  if (!game || !game->gameStarted) return;
  if (game->quitting) {
    // The player left the game: it ends with this country named, once.
    if (!quitWinnerQueued) {
      quitWinnerQueued = 1;
      auto winner = std::make_unique<CValueEvent>(_CQZEVT_GAME_WINNER_, BroadcastObjectId);
      winner->GetData().value = GetCountryId();
      QueueEvent(std::move(winner));
    }
    return;
  }
  if (!IsHostOrSinglePlayer() || winnerReported || IsTutorialScenario()) return;
  // A scenario without an end year has no winner by time.
  const ScenarioInfo* info = GetScenarioInfo();
  const CDate* today = GetCurrentDate();
  if (!info || info->endYear <= 0 || !today || int32_t(today->year) < info->endYear) return;
  if (Globals().GetRanking()[0].countryId != GetCountryId()) return;
  BroadcastEvent(std::make_unique<CWinnerNoticeEvent>(int32_t(GetCountryId()), 2));
  winnerReported = 1;
}

void CMainInterface::ShowGameEnd() {
  const CSessionReceiver* receiver = GetSessionReceiver();
  uint32_t code = receiver ? receiver->GetGameEndCode() : 0;
  if (code >= std::size(GameEndTexts)) code = 0;
  const std::string text = TextDatabase().GetText(GameEndTexts[code]);

  const CShellHooks& shell = ShellHooks();
  if (shell.switchFrontEndScreen) shell.switchFrontEndScreen(code == 2 ? VictoryScreen : DefeatScreen);
  if (const auto& setText = MainInterfaceHooks().setEndScreenText) setText(text, GetCountryId());
  CallHook(shell.drawFrontEnd);
  CallHook(shell.present);
  CallHook(shell.present);
  if (CScreenRoot* root = GetScreenRoot()) root->CloseAllWindows();
}

int CMainInterface::OnQuestionAnswer(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_QUESTIONBOX_OK_ || ValueOf(event) != QuitQuestion) return HandlerAnswer::Handled;
  ShowPanel(PlainPanel, 1);
  if (CGame* game = GetGame()) game->quitting = 1;
  auto end = std::make_unique<CSimpleEvent>(_CQZEVT_GAME_END_, BroadcastObjectId);
  const CEventHooks& events = EventHooks();
  if (events.IsSessionActive() && AskFlag(events.sessionIsHost))
    ExecuteEventNow(std::move(end));
  else
    RunEvent(std::move(end));
  return HandlerAnswer::Handled;
}
