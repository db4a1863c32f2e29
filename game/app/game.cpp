/*
 * Sets up, runs, saves and tears down one game. The shell's createGame slot constructs the game
 * object, whose constructor fills the event hooks and runs InitGame: managers and receivers first,
 * then provinces and the scenario file, then the start-up events. Most of the work goes through
 * GameHooks, so what this code fixes is mainly the order of the steps. Shutdown takes the same
 * state down again and leaves the object reusable for another InitGame. Saving goes through a
 * temporary file, either directly or when a frame serves a pending request. The loading progress,
 * event router and country list are file-level state shared by these functions.
 */
#include "app/game.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "app/scenario_info.h"
#include "app/scenario_reader.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/version.h"
#include "core/logs.h"
#include "core/object_id.h"
#include "core/owning_list.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/display_manager.h"
#include "platform/paths.h"

bool gameInitialised = false;

namespace {

constexpr int16_t LastYear = 1453;
// Ceiling for the per-country progress steps. Loading enters the scenario at 15, so 80 country
// statements reach 95; further ones redraw the screen without moving it, and the closing step of
// 95 in InitGame never goes backwards.
constexpr int32_t ScenarioProgressLimit = 95;

// Set in the constructor before InitGame runs, so GetGame already answers during set-up. The
// gameExists slot looks at GameSlot instead, which is filled only once the constructor has
// returned.
CGame* g_game = nullptr;
std::unique_ptr<CEventRouter> g_router;
std::unique_ptr<COwningList> g_countryReceivers;

bool g_loading = false;
int32_t g_loadingProgress = 0;

void DrawLoadingScreen(const char* textKey) {
  const auto& update = ShellHooks().updateLoadingScreen;
  if (update) update(g_loadingProgress, TextDatabase().GetText(textKey));
}

void OpenLoadingScreen() {
  CallHook(ShellHooks().createLoadingScreen);
  g_loading = true;
  g_loadingProgress = 0;
}

void CloseLoadingScreen() {
  CallHook(ShellHooks().deleteLoadingScreen);
  g_loading = false;
}

// The game object's own, the one program-wide pointer.
std::unique_ptr<CGame>& GameSlot() {
  static std::unique_ptr<CGame> game;
  return game;
}

// Clears the event system's pointer before freeing the list, so it is never left dangling. The
// comparison spares a list that somebody else has put into the hook.
void DeleteCountryReceivers() {
  CEventHooks& hooks = EventHooks();
  if (hooks.countries == g_countryReceivers.get()) hooks.countries = nullptr;
  g_countryReceivers.reset();
}

}  // namespace

// --- The game object ---

CGame::CGame(const char* name) {
  // Must come before InitGame, which loads the scenario from fileName.
  CopyString(name, fileName);
  g_game = this;
  CEventHooks& hooks = EventHooks();
  hooks.isGameRunning = [] { return IsGameRunning(); };
  // These hooks capture this, so they must not outlive the object; the destructor empties each of
  // them.
  hooks.gameHandler = [this](CQZEvent& event) { return HandleEvent(event); };
  hooks.gameStarted = [this] { return gameStarted != 0; };
  hooks.gameStartPending = [this] { return clockHeld != 0; };
  hooks.clearGameStartPending = [this] { clockHeld = 0; };
  // Gives no date until the game has started. After that it gives the clock's date, or a default
  // CDate if there is no current date.
  SetStartedGameDateHook([this]() -> std::optional<CDate> {
    if (!gameStarted) return std::nullopt;
    const CDate* today = GetCurrentDate();
    return today ? *today : CDate();
  });
  InitGame();
}

CGame::~CGame() {
  // Runs while the hooks and g_game are still set, so the teardown steps can still ask about this
  // game.
  Shutdown();
  CEventHooks& hooks = EventHooks();
  hooks.isGameRunning = nullptr;
  hooks.gameHandler = nullptr;
  hooks.gameStarted = nullptr;
  hooks.gameStartPending = nullptr;
  hooks.clearGameStartPending = nullptr;
  SetStartedGameDateHook(nullptr);
  if (g_game == this) g_game = nullptr;
}

CSaveNode* CGame::Write() const { return new CSaveBlockNode(); }

// Builds on the empty state that a first run or Shutdown leaves. The order matters: registries
// before the objects that take handles, receivers before the file is read, and the end date only
// after the file has supplied one.
bool CGame::InitGame() {
  const CGameHooks& hooks = GameHooks();
  // 1. Nothing runs the clock until the start is released.
  clockHeld = 1;
  // 2. Handles made on this machine get a kind of their own, 4712 + its slot in the session.
  ResetIdRegistries(NullObjectId, int(LocalPlayerNumber()));
  // 3.
  RunStep(hooks.createTitleTable);
  RunStep(hooks.createEventManager);
  RunStep(hooks.createPapacyAndCrusade);
  RunStep(hooks.createAnonymousSoldier);
  RunStep(hooks.createRelationList);
  // 4.
  OpenLoadingScreen();
  SetLoadingStep(12, "INIT_PROVINCES");
  // 5.
  gameStarted = 0;
  CDisplayManager::SetDefaultPalette("palette.act");
  // 6.
  RunStep(hooks.clearCountryArray);
  RunStep(hooks.resetCharacterSheet);
  RunStep(hooks.clearCountryArray);
  // 7. The receivers, each where the event system finds it.
  g_router.reset();
  // The old router is reset first because a plain assignment would construct the new one while the
  // old one still existed.
  g_router = std::make_unique<CEventRouter>();
  MakeSessionReceiver();
  RunStep(hooks.createUnitRequestReceiver);
  RunStep(hooks.createCharacterList);
  RunStep(hooks.createMovementReceiver);
  RunStep(hooks.createCombatReceiver);
  RunStep(hooks.createRealmReceiver);
  RunStep(hooks.createEventDatabase);
  RunStep(hooks.createTitleReceiver);
  RunStep(hooks.createConsole);
  // 8.
  RunStep(hooks.loadProvinces);
  CallHook(ShellHooks().setCountyCultures);
  // 9.
  SetLoadingStep(15, "INIT_SCENARIO");
  LoadScenarioAndCheck(fileName);
  // 10. The game ends in 1453 on the day and month the file gave; clients hear of it from the host.
  if (IsHostOrSinglePlayer()) {
    // Only the year is replaced: an end date of 30 December 1400 becomes 30 December 1453. The
    // changed date is stored back before the event is scheduled, so GetScenarioEndDate and the
    // event agree.
    CDate end = hooks.endDate ? hooks.endDate() : CDate();
    end.year = LastYear;
    if (hooks.setEndDate) hooks.setEndDate(end);
    ScheduleLocalEvent(std::make_unique<CSimpleEvent>(_CQZEVT_GAME_END_, BroadcastObjectId), end);
  }
  // 11. - 15.
  RunStep(hooks.registerMapView);
  RunStep(hooks.loadMapArrows);
  RunStep(hooks.createFixedCountries);
  RunStep(hooks.settleProvinces);
  RunStep(hooks.buildTerritoryBlocks);
  // 16. Alone the game starts in the next frame; in a session the host starts it for all.
  if (EventHooks().IsSessionActive()) {
    RunStep(hooks.setBootupReadyPending);
  } else {
    // gameStarted stays 0 for the rest of this function; HandleEvent sets it when this event is
    // delivered.
    QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_GAME_STARTED_, BroadcastObjectId));
    if (AskHook(ShellHooks().networkExists)) RunStep(hooks.clearBootupReadyPending);
  }
  // 17.
  SetLoadingStep(95, "INIT_SCRIPT");
  // From here on SetLoadingStep and AdvanceLoadingScreen do nothing, because g_loading is false.
  CloseLoadingScreen();
  // 18. The tutorial's clock runs at once; a standard game waits for its introduction box.
  if (IsTutorialScenario()) {
    QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
  } else {
    // This branch does not post _CQZEVT_START_GAME_TIMER_ itself, so the clock stays held until
    // whatever fills openIntroBox brings that event about. The direct start's replacement queues
    // it at once.
    if (hooks.openIntroBox) hooks.openIntroBox("STANDARDGAME");
    const CSettings* settings = GetSettings();
    if (!IsMultiplayerGame() && settings && settings->record.hintsShown) RunStep(hooks.openHintWindow);
  }
  // 19. - 21.
  gameInitialised = true;
  // These two steps run with gameInitialised already set, so IsGameRunning answers true for them
  // if the front end is hidden.
  RunStep(hooks.fillCourtOffices);
  RunStep(hooks.choosePope);
  return true;
}

// Leaves g_game and the event hooks alone, since only the destructor clears them. That is what
// lets the same object go through InitGame again.
bool CGame::Shutdown() {
  const CGameHooks& hooks = GameHooks();
  // 1.
  RunStep(hooks.resetCharacterSheet);
  RunStep(hooks.deletePapacyAndCrusade);
  RunStep(hooks.freeRelationList);
  // 2.
  if (CGameClock* clock = GetGameClock()) {
    clock->SetRunning(false);
    clock->ResetGameTicks();
  }
  // 3.
  gameInitialised = false;
  RunStep(hooks.freeMapArrows);
  // 4.
  RunStep(hooks.releaseComputerPlayers);
  RunStep(hooks.destroyTerritoryBlocks);
  RunStep(hooks.resetProvinces);
  // 5.
  RunStep(hooks.deleteEventDatabase);
  RunStep(hooks.deleteTitleReceiver);
  // Pending events are dropped before the router and the session receiver go, so none is left to
  // be delivered to a freed receiver.
  GetScheduler().Clear();
  SetScenarioInfo(nullptr);
  RunStep(hooks.freeTitleTable);
  // 6.
  RunStep(hooks.deleteUnitRequestReceiver);
  RunStep(hooks.deleteCharacterList);
  RunStep(hooks.deleteCombatReceiver);
  RunStep(hooks.deleteRealmReceiver);
  RunStep(hooks.deleteMovementReceiver);
  g_router.reset();
  FreeSessionReceiver();
  // 7.
  RunStep(hooks.removeMapView);
  // 8.
  RunStep(hooks.emptyGlobalLists);
  DeleteCountryReceivers();
  // 9.
  RunStep(hooks.endGlobalState);
  RunStep(hooks.freeEventManager);
  // Counterpart of ResetIdRegistries near the start of InitGame. Coming last, it lets the
  // registries outlast the objects made in between.
  DestroyIdRegistries();
  return true;
}

int CGame::HandleEvent(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_GAME_STARTED_) return 0;
  gameStarted = 1;
  // A client in a session only sets the flag; this step belongs to the machine that executes
  // commands.
  if (EventHooks().IsHostOrSinglePlayer()) RunStep(GameHooks().computerPlayersStarted);
  return 0;
}

void CGame::SetFileName(const char* name) {
  // Counts the characters kept, not those read, so skipped ones use up no room: "a+b?.qzg" becomes
  // "ab.qzg". The limit leaves one byte for the terminator.
  size_t n = 0;
  for (const char* p = name; *p && n < sizeof fileName - 1; ++p)
    if (*p != '+' && *p != '?' && *p != '*') fileName[n++] = *p;
  fileName[n] = '\0';
}

bool CGame::SaveGame(const char* name) {
  // The name stays in fileName, so a later SaveGame() or requested save writes to the same file.
  CopyString(name, fileName);
  return WriteSavedGameFile();
}

bool CGame::SaveGame() { return WriteSavedGameFile(); }

void CGame::ServiceRequests() {
  if (saveRequested) {
    // Due events run before the clock stops, so their effects are part of the saved state.
    GetScheduler().Drain();
    CGameClock* clock = GetGameClock();
    if (clock) clock->SetRunning(false);
    WriteSavedGameFile();
    // The options of this game go beside it, whatever file a header once named.
    if (CSettings* settings = GetSettings()) settings->SaveTo((std::string(fileName) + ".cfg").c_str());
    if (clock) clock->Resume();
  }
  // Cleared whether or not the write succeeded, so a failed save is not tried again every frame.
  saveRequested = 0;
}

bool CGame::WriteSavedGameFile() {
  const std::string target = fileName;
  const std::string temporary = target + ".tmp";
  // Stays -2 when the file does not open, and is -2 again when no writer is installed. Either way
  // the function ends in the failure path below.
  int answer = -2;
  bool closed = false;
  {
    CParser parser(temporary.c_str(), "w");
    if (parser.Lexer().IsOpen()) {
      const auto& writer = GameHooks().writeSavedGame;
      answer = writer ? writer(parser) : -2;
      closed = parser.Lexer().Close();
    }
  }
  // The old file stays until the new one is complete.
  const std::string temporaryPath = MapGamePath(temporary);
  // The rename is tried only after the writer answered 0 and the close succeeded, since buffered
  // output can still fail at the close. Both paths go through MapGamePath because std::rename
  // takes real file system paths.
  if (answer == 0 && closed && std::rename(temporaryPath.c_str(), MapGamePath(target).c_str()) == 0) return true;
  // The result is ignored because the temporary file may never have been created.
  std::remove(temporaryPath.c_str());
  LogDebug("Saving %s failed; the previous file is kept.\n", fileName);
  return false;
}

CGame* GetGame() { return g_game; }

void FillGameSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.computeDataChecksum = ComputeDataChecksum;
  hooks.createGame = [](const char* name) {
    // The old game must be gone before the new one is constructed. Otherwise its destructor would
    // run afterwards and empty the hooks and registries the new game had just filled.
    GameSlot().reset();
    GameSlot() = std::make_unique<CGame>(name);
  };
  hooks.deleteGame = [] { GameSlot().reset(); };
  hooks.gameExists = [] { return GameSlot() != nullptr; };
  hooks.gameOverCode = [] { return GameSlot() ? GameSlot()->gameOverCode : 0u; };
  hooks.setGameOverCode = [](uint32_t code) {
    if (GameSlot()) GameSlot()->gameOverCode = code;
  };
  hooks.gameStarted = [] { return GameSlot() && GameSlot()->gameStarted; };
  hooks.gameQuitting = [] { return GameSlot() && GameSlot()->quitting; };
  hooks.isMultiplayerGame = IsMultiplayerGame;
  hooks.isTutorialScenario = IsTutorialScenario;
  hooks.serviceRequests = [] {
    if (GameSlot()) GameSlot()->ServiceRequests();
  };
  GameHooks().writeSavedGame = WriteSavedGame;
}

COwningList* CountryReceiverList() { return g_countryReceivers.get(); }

// --- Loading screen ---

void SetLoadingStep(int32_t percent, const char* textKey) {
  if (!g_loading) return;
  g_loadingProgress = percent;
  DrawLoadingScreen(textKey);
}

void AdvanceLoadingScreen() {
  if (!g_loading) return;
  if (g_loadingProgress < ScenarioProgressLimit) ++g_loadingProgress;
  DrawLoadingScreen("INIT_SCENARIO");
}

// --- Loading ---

bool LoadScenarioAndCheck(const char* fileName) {
  const CGameHooks& hooks = GameHooks();
  RunStep(hooks.createMessageLog);
  DeleteCountryReceivers();
  g_countryReceivers = std::make_unique<COwningList>();
  // Published before ReadScenario, so the event system already knows the list while the countries
  // are being read.
  EventHooks().countries = g_countryReceivers.get();
  CParser parser(fileName, "r");
  ReadScenario(parser);
  RunStep(hooks.checkScenario);
  RunStep(hooks.restoreActingCapitals);
  RunStep(hooks.pruneCharacters);
  return true;
}

void ResetCountriesAndCharacterSheet() {
  const CGameHooks& hooks = GameHooks();
  RunStep(hooks.clearCountryArray);
  RunStep(hooks.resetCharacterSheet);
}

// --- Queries ---

bool IsGameRunning() { return !IsFrontEndShown() && gameInitialised; }

bool IsMultiplayerGame() {
  const CShellHooks& hooks = ShellHooks();
  return AskHook(hooks.networkExists) && hooks.sessionPlayerCount && hooks.sessionPlayerCount() > 1;
}

uint32_t LocalPlayerNumber() {
  const auto& number = ShellHooks().localPlayerId;
  return number ? number() : 0;
}

bool IsHostOrSinglePlayer() { return EventHooks().IsHostOrSinglePlayer(); }

bool IsTutorialScenario() {
  // Shutdown clears the scenario information, so this answers false afterwards; the in-game frame
  // therefore asks before it deletes the game.
  const ScenarioInfo* info = GetScenarioInfo();
  return info && info->tutorial;
}

CDate GetScenarioStartDate() {
  const auto& startDate = EventHooks().startDate;
  return startDate ? startDate() : CDate();
}

CDate GetScenarioEndDate() {
  const auto& endDate = GameHooks().endDate;
  return endDate ? endDate() : CDate();
}

bool HasGameFileExtension(const std::string& name) {
  // The length test comes first because size() - 4 would wrap around for shorter names. Only
  // all-lower and all-upper case match, so ".Qzg" is not recognised.
  return name.size() >= 4 &&
         (name.compare(name.size() - 4, 4, ".qzg") == 0 || name.compare(name.size() - 4, 4, ".QZG") == 0);
}

std::string WithoutGameFileExtension(const std::string& name) {
  return HasGameFileExtension(name) ? name.substr(0, name.size() - 4) : name;
}
