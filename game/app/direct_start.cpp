#include "app/direct_start.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/file.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "platform/paths.h"

namespace {

struct CDirectStartState {
  std::string chosen;  // the file without ".qzg", as the front end hands names over
  bool begun = false;  // a game was made; when it is gone the front end is shown again
};

CDirectStartState& State() {
  static CDirectStartState state;
  return state;
}

}  // namespace

bool ReadDirectStartOptions(CDirectStartOptions& options) {
  if (const char* start = std::getenv("VORDANE_START")) options.start = start;
  if (const char* play = std::getenv("VORDANE_PLAY")) options.play = play;
  return !options.start.empty() || !options.play.empty();
}

bool InstallDirectStart(const CDirectStartOptions& options, std::function<void()> seatPlayer) {
  CShellHooks& shell = ShellHooks();
  if (seatPlayer) {
    const auto reset = shell.resetPlayerTypes;
    shell.resetPlayerTypes = [reset, seatPlayer] {
      if (reset) reset();
      seatPlayer();
    };
  }
  if (options.start.empty()) return true;
  if (!IsSafeRelativePath(options.start) || !FileExists(options.start.c_str())) {
    std::fprintf(stderr, "direct start: %s cannot be read\n", options.start.c_str());
    return false;
  }
  State() = CDirectStartState{WithoutGameFileExtension(options.start), false};
  // Until the game has come and gone the front end stays away; then it is the front end's own.
  const auto shown = shell.frontEndShown;
  shell.frontEndShown = [shown] {
    if (!State().begun) return false;
    if (AskHook(ShellHooks().gameExists)) return false;
    return shown ? shown() : true;
  };
  const auto chosen = shell.frontEndChosenName;
  shell.frontEndChosenName = [chosen]() -> const char* {
    if (!State().begun) return State().chosen.c_str();
    return chosen ? chosen() : "";
  };
  const auto createGame = shell.createGame;
  shell.createGame = [createGame](const char* name) {
    State().begun = true;
    if (createGame) createGame(name);
  };
  // The introduction box, closed at once.
  GameHooks().openIntroBox = [](const char*) {
    QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
  };
  return true;
}
