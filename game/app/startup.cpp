#include "app/startup.h"

#include <strings.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include "app/frames.h"
#include "app/main_window.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/shutdown.h"
#include "app/static_fonts.h"
#include "core/file.h"
#include "core/keyword_table.h"
#include "core/lexer.h"
#include "core/logs.h"
#include "core/settings.h"
#include "core/switches.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/trig_tables.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/DirectSound.h"
#include "gfx/sound_effects.h"
#include "net/lobby/Bsocket.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/window.h"

namespace {

constexpr const char* kApplicationName = "Solvane";
constexpr const char* kStartPicture = "gfx\\load_1024.bmp";
constexpr const char* kActiveCursor = "gfx\\interface\\cursor_active.bmp";
constexpr uint32_t kLineSize = 1024;

// A number of a settings line; what atoi gives, kept within 32 bits.
int32_t LineNumber(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

// --- The work of the loading steps ---

void LoadGlobals5() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.loadCountryTags);
  CallHook(hooks.loadPortraitLayers);
}

void LoadGlobals10() { CallHook(ShellHooks().loadCoatOfArmsPictures); }

void LoadGlobals15() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.loadLaws);
  CallHook(hooks.loadProvinceImprovements);
  CallHook(hooks.loadProvinceEffects);
}

void LoadGlobals20() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.loadAdvances);
  CallHook(hooks.loadCombatStats);
}

void LoadGlobals25() {
  CallHook(ShellHooks().loadTraits);
  MakeSessionReceiver();
}

void InitSound() {
  CShellHooks& hooks = ShellHooks();
  VoiceCaptureSlot() = std::make_unique<CVoiceCapture>();
  std::unique_ptr<CSoundDevice>& sound = SoundDeviceSlot();
  sound = std::make_unique<CSoundDevice>();
  LoadSoundEffects(*sound);
  if (const CSettings* settings = GetSettings()) sound->SetMasterVolume(int(settings->record.soundVolume));
  CallHook(hooks.createPlaylist);
  CallHook(hooks.createNetwork);
}

void InitInterface40() {
  CShellHooks& hooks = ShellHooks();
  if (hooks.getPalette) {
    hooks.getPalette("arrows.act");
    hooks.getPalette("statusbar.act");
    hooks.getPalette("blob.bmp");
  }
  CallHook(hooks.loadButtonSkins);
}

void InitInterface42() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.fillPercentBarColours);
  CallHook(hooks.resetPlayerTypes);
  CallHook(hooks.createSpanTable);
  CallHook(hooks.createMapView);
  CallHook(hooks.buildWindowFrames);
  CallHook(hooks.createHandlerChain);
  CallHook(hooks.createScreenRoot);
  if (hooks.setActiveCursor) hooks.setActiveCursor(kActiveCursor);
  CallHook(hooks.createInfoOverlay);
  if (!CreateGameClock(15)) CriticalError("%s", "Fatal error: Could not initialize timer! ");
}

void InitMapSprites() {
  CShellHooks& hooks = ShellHooks();
  if (hooks.loadMapTables && !hooks.loadMapTables()) LogDebug("%s", "MainInit failed!\r\n");
}

void InitGlobals95() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.setCountyCultures);
  CallHook(hooks.initGlobals);
}

void ShowFrontEnd() {
  if (ShellHooks().switchFrontEndScreen) ShellHooks().switchFrontEndScreen(0);
}

constexpr CLoadingStep kLoadingSteps[] = {
    {5, "INIT_GLOBALS", LoadGlobals5},
    {10, "INIT_GLOBALS", LoadGlobals10},
    {15, "INIT_GLOBALS", LoadGlobals15},
    {20, "INIT_GLOBALS", LoadGlobals20},
    {25, "INIT_GLOBALS", LoadGlobals25},
    {30, "INIT_SOUND", InitSound},
    {40, "INIT_INTERFACE", InitInterface40},
    {42, "INIT_INTERFACE", InitInterface42},
    {45, "INIT_GAMEMAP_SPRITES", InitMapSprites},
    {95, "INIT_GLOBALS", InitGlobals95},
    {98, "INIT_GLOBALS", ShowFrontEnd},
};

// --- Start-up steps ---

void MakeSettings() {
  std::unique_ptr<CSettings>& settings = SettingsSlot();
  settings = std::make_unique<CSettings>();
  settings->Load();
  CLexer::SetOptionFlags(settings->optionFlags.get());
  EventHooks().gameSpeed = [] { return GetSettings() ? GetSettings()->record.gameSpeed : 0u; };
}

void LoadGlobalTables() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.loadTerrainTable);
  BuildTrigTables();
  CallHook(hooks.buildBlendTables);
  if (!TextDatabase().Load(0)) CriticalError("%s", "TextDB Error");
}

// Step 21: in a window the display takes the client area's place on the screen. Our window reports
// it directly; there is no caption or frame to add.
void GiveClientRect() {
  if (Shell().windowed && ShellHooks().setClientRect && MainWindow())
    ShellHooks().setClientRect(MainWindow()->GetClientRect());
}

void Present(int times) {
  for (int i = 0; i < times; ++i) CallHook(ShellHooks().present);
}

void ShowStartPicture() {
  if (!ShellHooks().drawPictureToFrame) return;
  ShellHooks().drawPictureToFrame(kStartPicture);
  Present(3);
  Present(2);
}

// The display could not be set: reported, everything released, and the run ends with a failure.
void FailVideo() {
  LogDebug("%s", "Failed to initialize video.\r\n");
  CriticalError("%s", "Fatal error: Could not initialize Video!\n");
  ShutdownApplication();
  CShellState& shell = Shell();
  shell.quitRequested = true;
  shell.running = false;
  shell.exitCode = 1;
}

bool SetDisplayMode() {
  const CShellState& shell = Shell();
  const CShellHooks& hooks = ShellHooks();
  return !hooks.setDisplayMode || hooks.setDisplayMode(shell.screenWidth, shell.screenHeight, 16, shell.windowed);
}

void ShowStartupWaitingPicture() {
  CShellHooks& hooks = ShellHooks();
  if (!hooks.loadWaitingPicture) return;
  hooks.loadWaitingPicture(kStartPicture);
  Shell().waitingPicture = true;
  CallHook(hooks.drawWaitingPicture);
  Present(2);
  if (hooks.darkenWaitingPicture) hooks.darkenWaitingPicture({100, 100, 924, 668}, 0.5f);
  if (hooks.writeOnWaitingPicture)
    hooks.writeOnWaitingPicture(kFontLafayette36, TextDatabase().GetText("WAITING_FOR_PLAYERS"), 512, 384);
}

// The end of a run: what start-up made for the whole run and the loop left behind.
int FinishRun() {
  FreeSessionReceiver();
  DestroyMainWindow();
  ClearPostedMessages();
  SetWindowMessagePump(nullptr);
  CloseLogs();
  return Shell().exitCode;
}

}  // namespace

void LoadStaticFonts() {
  CShellHooks& hooks = ShellHooks();
  CallHook(hooks.createFontRegistry);
  if (hooks.loadStaticFont)
    for (const CStaticFont& font : kStaticFonts) hooks.loadStaticFont(font);
}

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

void ReadSwitches(const char* commandLine) {
  CShellState& shell = Shell();
  shell.windowed = false;
  const bool given = commandLine && *commandLine;
  SetDebugSwitch(given && strcasecmp(commandLine, "DEBUG") == 0);
  if (given && strcasecmp(commandLine, "WINDOW") == 0) shell.windowed = true;
  // The lobby's sockets echo what they send only in a debugging run.
  SetNetTrace(DebugSwitch());
}

void ReadSettingsFile() {
  CShellState& shell = Shell();
  {
    CFile file("settings.txt");
    if (!file.TakeError()) {
      char lines[5][kLineSize] = {};
      // The line reader stops at CR and at LF: with CR LF line ends every second read is empty.
      for (char* line : lines) file.ReadLine(line, kLineSize);
      shell.screenWidth = LineNumber(lines[0]);
      shell.screenHeight = LineNumber(lines[2]);
      // "MUSIC = OFF": the tenth character, when the line has one.
      if (std::strlen(lines[4]) >= 10 && lines[4][9] == 'F') shell.musicOff = true;
    }
  }
  if (shell.screenWidth < CShellState::MinScreenWidth) shell.screenWidth = CShellState::MinScreenWidth;
  if (shell.screenHeight < CShellState::MinScreenHeight) shell.screenHeight = CShellState::MinScreenHeight;
}

void ReadMusicIni() {
  CFile file("music.ini");
  if (file.TakeError()) return;
  char lines[3][kLineSize] = {};
  for (char* line : lines) file.ReadLine(line, kLineSize);
  // "PATH= music": the folder from the seventh character on; a shorter line names none.
  if (std::strlen(lines[2]) > 6) CopyString(lines[2] + 6, Shell().musicFolder);
}

uint32_t StartupSeed() {
  if (const char* fixed = std::getenv("VORDANE_SEED"); fixed && *fixed)
    return uint32_t(std::strtoul(fixed, nullptr, 10));
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return uint32_t(ms) + uint32_t(utc.tm_min) + uint32_t(utc.tm_year + 1900);
}

void TakeDatePattern() {
  // A language without the key keeps the default rather than showing the missing-text notice as dates.
  const char* pattern = TextDatabase().GetText("DATE");
  if (std::strcmp(pattern, CTextDatabase::UnknownText) != 0) CopyString(pattern, Shell().datePattern);
}

std::span<const CLoadingStep> LoadingSteps() { return kLoadingSteps; }

void RunLoadingSteps() {
  CShellHooks& hooks = ShellHooks();
  for (const CLoadingStep& step : LoadingSteps()) {
    if (hooks.updateLoadingScreen) hooks.updateLoadingScreen(step.progress, TextDatabase().GetText(step.key));
    step.work();
  }
}

bool BeginGame() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  if (shell.applicationActive) {
    if (!SetDisplayMode()) {
      FailVideo();
      return false;
    }
    CallHook(hooks.resetMode);
    CallHook(hooks.loadFrameImages);
    CallHook(hooks.resizeMapViewToScreen);
    ShowStartupWaitingPicture();
  }
  char fileName[256];
  const char* chosen = hooks.frontEndChosenName ? hooks.frontEndChosenName() : "";
  std::snprintf(fileName, sizeof fileName, "%.251s.qzg", chosen ? chosen : "");
  if (AskHook(hooks.gameExists)) CallHook(hooks.deleteGame);
  // Every machine of a game starts from the host's seed.
  if (hooks.frontEndSeed) GameRandom().Seed(hooks.frontEndSeed());
  if (hooks.createGame) hooks.createGame(fileName);
  if (hooks.setGameOverCode) hooks.setGameOverCode(0);
  if (!AskHook(hooks.isMultiplayerGame)) DeleteWaitingPicture();
  return true;
}

void RunMainLoop() {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  while (shell.running) {
    // The pause spares the processor while the real clock moves on; a clock that only its caller moves
    // has nothing to wait for.
    if (!AskHook(hooks.unwatchedRun) && !TimerDrivenByCaller())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    CWindowMessage message;
    // A destroyed window ends the drain: what comes after it is not for this run.
    while (!shell.destroyRequested && TakeMessage(message))
      MainWndProc(message.message, message.wParam, message.lParam);
    // The window was destroyed: the one shut-down runs here, between frames.
    if (shell.destroyRequested && !shell.quitRequested) {
      ShutdownApplication();
      shell.quitRequested = true;
      shell.running = false;
    }
    if (AskHook(hooks.networkExists)) CallHook(hooks.pollSession);
    CallHook(hooks.updatePlaylist);
    if (shell.quitRequested) continue;
    if (AskHook(hooks.videoPlaying)) CallHook(hooks.stepVideo);

    if (IsFrontEndShown()) {
      // While the waiting picture of a game that is going away remains, no frame runs.
      if (!shell.waitingPicture) {
        RunFrontEndFrame();
        shell.gameFrameActive = false;
      }
    } else if (shell.gameFrameActive) {
      RunInGameFrame();
    } else if (BeginGame()) {
      RunInGameFrame();
      shell.gameFrameActive = true;
    }
  }
}

void ReadLobbyAddress() {
  CShellState& shell = Shell();
  if (const char* host = std::getenv("VORDANE_LOBBY_HOST");
      host && *host && std::strlen(host) < CShellState::LobbyHostSize)
    CopyString(host, shell.lobbyHost);
  if (const char* text = std::getenv("VORDANE_LOBBY_PORT"); text && *text) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (*end == 0 && port >= 1 && port <= 65535) shell.lobbyPort = int32_t(port);
  }
}

int WinMain(const char* commandLine) {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  shell = CShellState();  // 3: the defaults

  if (hooks.installCrashHandler) hooks.installCrashHandler(kApplicationName);  // 1
  ReadSwitches(commandLine);                                                   // 2
  ReadSettingsFile();                                                          // 4
  ReadMusicIni();                                                              // 5
  ReadLobbyAddress();
  CallHook(hooks.computeDataChecksum);                                         // 6
  GameRandom().Seed(StartupSeed());                                            // 7
  PresentationRandom().Seed(~StartupSeed());  // its own stream, never drawn by the game's rules
  // 8: the Netlog Mutex (NetlogMutex) lives for the whole program.
  EmptyHistoryLog();         // 9
  MakeSettings();            // 10
  LoadGlobalTables();        // 11
  TakeDatePattern();         // 12
  BuildKeywordDictionary();  // 13
  CallHook(hooks.loadFirstNames);
  // 14
  shell.running = true;
  SetWindowMessagePump(PumpOneMessage);

  if (!CreateMainWindow()) {  // 15
    ShutdownApplication();
    shell.exitCode = 1;
    return FinishRun();
  }
  MainWindow()->SetIcon("gfx\\icon.bmp");  // 16
  CallHook(hooks.createDisplayManager);    // 17
  CallHook(hooks.createVideoPlayer);
  CallHook(hooks.createInputDevice);
  CallHook(hooks.findCdromDrive);  // 18
  // 19: no intro player is started; start-up goes on at once, as when the player cannot be run.
  if (!SetDisplayMode()) {  // 20
    FailVideo();
    return FinishRun();
  }
  GiveClientRect();                          // 21
  if (hooks.fillFrame) hooks.fillFrame(0);   // 22
  CallHook(hooks.createPlaceholderElement);  // 23
  LoadStaticFonts();                         // 24
  ShowStartPicture();                        // 25
  CallHook(hooks.createLoadingScreen);       // 26
  RunLoadingSteps();
  CallHook(hooks.deleteLoadingScreen);  // 27
  shell.gameFrameActive = false;

  RunMainLoop();
  return FinishRun();
}
