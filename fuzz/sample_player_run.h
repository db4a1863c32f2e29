#pragma once

// What the fuzz targets that play the sample world through its player's interface share: the event
// run, a 1024 x 768 null display with the start-up's fonts and pictures, the country played here, and
// everything put back at the end. The target fills its own slots and then plays its scenario.

#include <memory>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "fuzz_support.h"
#include "support/sample_screen.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"

class CSamplePlayerRun {
protected:
  explicit CSamplePlayerRun(uint32_t country) : country_(country) {
    StartEventRun(today_);
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    display_ = LoadSampleScreen(window_, std::make_unique<NullTimer>());
    PlayerType[country_] = Player::LocalHuman;
  }
  // The target ends its game (EndGame) and frees what it made before this runs.
  ~CSamplePlayerRun() {
    PlayerType[country_] = Player::Computer;
    MainInterfaceHooks() = CMainInterfaceHooks();
    UiHooks() = CUiHooks();
    FreeSampleScreen(display_);
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    EventHooks() = CEventHooks();
  }
  CSamplePlayerRun(const CSamplePlayerRun&) = delete;
  CSamplePlayerRun& operator=(const CSamplePlayerRun&) = delete;

  CGame& Play(const char* scenario) {
    game_ = std::make_unique<CGame>(scenario);
    return *game_;
  }
  void EndGame() { game_.reset(); }

private:
  uint32_t country_;
  CDate today_;
  NullWindow window_;
  std::unique_ptr<CDisplayManager> display_;
  std::unique_ptr<CGame> game_;
};
