#include "app/frames.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/object_id.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/value_event.h"

namespace {

// The front end's client setup and host setup screens.
constexpr int32_t kClientSetupScreen = 6;
constexpr int32_t kHostSetupScreen = 7;
// PINGs go out more than this many clock ticks apart.
constexpr int32_t kPingInterval = 100;
// The in-game event slice, in timer ticks.
constexpr int32_t kSliceTicks = 3;

int32_t TickCounter() {
  const CGameClock* clock = GetGameClock();
  return clock ? int32_t(clock->GetTickCounter()) : 0;
}

int32_t FrontEndScreenId() {
  const CShellHooks& hooks = ShellHooks();
  return hooks.frontEndScreenId ? hooks.frontEndScreenId() : -1;
}

void UpdateClock() {
  if (CGameClock* clock = GetGameClock()) clock->Update();
}

void RunTickLoop() { RunEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId)); }

// Sends the PING when it is due; answers whether AddElapsedTime reports a stalled player.
bool KeepAlive() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  const int32_t now = TickCounter();
  const int32_t since = now - shell.lastPingTick;
  if (since < 0) {
    // A clock made anew counts from the start: the interval starts again from 0.
    shell.lastPingTick = 0;
  } else if (since > kPingInterval) {
    auto ping = std::make_unique<CValueEvent>(_CQZEVT_PING_, SessionReceiverId);
    ping->GetData().value = hooks.localPlayerId ? hooks.localPlayerId() : 0;
    SendEventOnly(std::move(ping));
    shell.lastPingTick = now;
  }
  const CGameClock* clock = GetGameClock();
  if (!hooks.addElapsedTime || !clock) return false;
  // Every tick since the test before: a frame's own clock update would leave only the ticks of its work.
  const uint32_t current = clock->GetTickCounter();
  const bool fresh = !shell.lagTickSet || int32_t(current - shell.lastLagTick) < 0;
  const uint32_t previous = fresh ? current : shell.lastLagTick;
  shell.lastLagTick = current;
  shell.lagTickSet = true;
  return hooks.addElapsedTime(previous, current);
}

void EndGame() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  if (hooks.setDisplayMode) hooks.setDisplayMode(shell.screenWidth, shell.screenHeight, 16, shell.windowed);
  CallHook(hooks.resetMode);
  CallHook(hooks.loadFrameImages);
  if (!AskHook(hooks.isTutorialScenario)) {
    CallHook(hooks.showGameEnd);
  } else {
    if (hooks.switchFrontEndScreen) hooks.switchFrontEndScreen(1);  // the tutorial chapters
    CallHook(hooks.closeAllWindows);
  }
  CallHook(hooks.deleteGame);
}

// The multiplayer waiting picture and its list of players, until the game has started.
void ShowWaitingPicture() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  if (AskHook(hooks.gameExists) && AskHook(hooks.gameStarted)) DeleteWaitingPicture();
  if (!shell.waitingPicture) return;
  if (!AskHook(hooks.isMultiplayerGame) || IsFrontEndShown()) {
    DeleteWaitingPicture();
    return;
  }
  CallHook(hooks.drawWaitingPicture);
  const uint32_t players = hooks.sessionPlayerCount ? hooks.sessionPlayerCount() : 0;
  for (uint32_t i = 0; i < players && hooks.sessionPlayer; ++i) {
    const CSessionPlayerInfo player = hooks.sessionPlayer(i);
    const char* country = hooks.countryShortName ? hooks.countryShortName(player.countryId) : "";
    char line[512];
    std::snprintf(line, sizeof line, "%s(%s)   -    %s", player.name ? player.name : "", country ? country : "",
                  TextDatabase().GetText(player.ready ? "MP_OK" : "MP_WAITING"));
    if (hooks.writeOnFrame)
      hooks.writeOnFrame(kFontProformaB12, line, shell.screenWidth / 2, shell.screenHeight / 2 + 16 * int32_t(i) - 76);
  }
}

}  // namespace

void RunInGameFrame() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  if (shell.frameBusy) return;
  shell.frameBusy = true;

  UpdateClock();
  if (AskHook(hooks.networkExists)) CallHook(hooks.updateSession);
  CallHook(hooks.pollMouse);
  GetScheduler().RunInputEvents();

  // At least one event is tried; then more while they ran and the slice has time left.
  const int32_t sliceStart = TickCounter();
  while (GetScheduler().RunNext() && TickCounter() - sliceStart < kSliceTicks) {
  }

  if (AskHook(hooks.networkExists)) CallHook(hooks.updateSession);
  if (AskHook(hooks.fogOfWarPending)) CallHook(hooks.updateFogOfWar);

  const bool watched = !AskHook(hooks.unwatchedRun);
  if (watched && !IsFrontEndShown() && AskHook(hooks.gameStarted) && !AskHook(hooks.gameQuitting)) {
    CallHook(hooks.drawHandlerChain);
    CallHook(hooks.drawConsole);
  }

  if (AskHook(hooks.gameExists) && hooks.gameOverCode && hooks.gameOverCode() != 0) EndGame();

  ShowWaitingPicture();
  if (watched) CallHook(hooks.present);

  if (AskHook(hooks.sessionInGame) && FrontEndScreenId() < 0) {
    if (!shell.gameFrameActive) shell.lagTickSet = false;
    if (KeepAlive()) {
      CallHook(hooks.openPlayerDropWindow);
      shell.playerDropWindow = true;
    } else if (shell.playerDropWindow) {
      CallHook(hooks.releasePlayerDropWindow);
      shell.playerDropWindow = false;
    }
  }
  GetScheduler().FlushNetworkOut();
  RunTickLoop();
  if (AskHook(hooks.gameExists)) CallHook(hooks.serviceRequests);

  shell.frameBusy = false;
}

void RunFrontEndFrame() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.pollMouse);
  GetScheduler().RunInputEvents();
  RunTickLoop();
  UpdateClock();
  GetScheduler().Drain();
  CallHook(hooks.drawFrontEnd);
  CallHook(hooks.drawHandlerChain);
  CallHook(hooks.present);
  const int32_t screen = FrontEndScreenId();
  if (AskHook(hooks.sessionInGame) && (screen == kClientSetupScreen || screen == kHostSetupScreen)) KeepAlive();
  GetScheduler().FlushNetworkOut();
}
