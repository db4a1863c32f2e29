#pragma once

#include <cstdint>
#include <memory>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "fuzz_support.h"
#include "ui/console.h"

// A key released as the keyboard hands it to the console.
inline void ConsoleKey(uint32_t key) {
  CInputEvent event(_CQZEVT_KEYUP_, BroadcastObjectId);
  event.GetData().key = key;
  EventHooks().consoleInput(event);
}

// F12: the console opens (or closes).
inline void ToggleConsole() {
  CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
  EventHooks().consoleInput(toggle);
}

// The console of a game without a world: the game's set-up runs its own steps only, over an empty
// scenario. Everything is put back as it was at the end.
class CConsoleGameRun {
public:
  explicit CConsoleGameRun(const FuzzRun& run) {
    StartEventRun(today_);
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    FillConsoleSlots();
    run.Write("scenarios/small.qzg", "");
    game_ = std::make_unique<CGame>("scenarios\\small.qzg");
  }
  ~CConsoleGameRun() {
    game_.reset();
    ClearConsoleCommands();
    CallHook(ShellHooks().deleteConsole);
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    EventHooks() = CEventHooks();
  }
  CConsoleGameRun(const CConsoleGameRun&) = delete;
  CConsoleGameRun& operator=(const CConsoleGameRun&) = delete;

private:
  CDate today_;
  std::unique_ptr<CGame> game_;
};
