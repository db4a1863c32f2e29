#pragma once

#include <cstdint>
#include <functional>

struct CStaticFont;
struct WindowRect;

// One player of the multiplayer session, as the waiting picture lists it.
struct CSessionPlayerInfo {
  const char* name = "";
  uint32_t countryId = 0;
  bool ready = false;
};

// Everything start-up, the main loop, the frames and shut-down need of the subsystems built after the
// shell, in one place. Each owner fills its slots where the program starts and tests its own objects:
// a slot is called whether or not its object was made. An empty slot is an absent service: an action
// does nothing, a flag answers false, a query its stated default.
struct CShellHooks {
  using Action = std::function<void()>;
  using Flag = std::function<bool()>;

  // --- Crash handler (application shell, exception log) ---
  std::function<void(const char* applicationName)> installCrashHandler;  // InstallCrashHandler

  // --- Version record (application shell): ComputeDataChecksum, the version text and the checksum of
  // db\province.csv and db\country.csv ---
  Action computeDataChecksum;

  // --- Game object, CGame (application shell). Its owner keeps the one game pointer. ---
  std::function<void(const char* fileName)> createGame;  // new CGame: reads the file and sets the game up
  Action deleteGame;                                     // the deleting destructor (CGame::Shutdown)
  Flag gameExists;
  std::function<uint32_t()> gameOverCode;  // gameOverCode; empty means 0
  std::function<void(uint32_t)> setGameOverCode;
  Flag gameStarted;         // gameStarted
  Flag gameQuitting;        // quitting
  Flag isMultiplayerGame;   // IsMultiplayerGame
  Flag isTutorialScenario;  // IsTutorialScenario
  Action serviceRequests;   // CGame::ServiceRequests: writes a requested save
  // Nobody watches this run (the single-player headless run, which has no window): the main loop passes
  // back to back without its pause and the in-game frames draw and present nothing, as a hidden window's
  // do. The game's own steps run as in any frame. Empty: every run is watched.
  Flag unwatchedRun;

  // --- Map and provinces ---
  Action loadTerrainTable;              // LoadTerrainTable, db\terrain.csv
  Action loadProvinceImprovements;      // LoadProvinceImprovements
  Action unloadProvinceImprovements;    // UnloadProvinceImprovements
  Action loadProvinceEffects;           // LoadProvinceEffects
  Action unloadProvinceEffects;         // UnloadProvinceEffects
  Action loadAdvances;                  // LoadAdvances, db\advances.txt
  Action freeAdvanceGroups;             // FreeAdvanceGroups
  std::function<bool()> loadMapTables;  // LoadMapTables: the map tables and the province rows; false on failure
  Action freeMapTables;                 // FreeMapTables
  Action createMapView;                 // the main map view, CMapView
  Action deleteMapView;
  Action resizeMapViewToScreen;  // ResizeMapView with no origin and no corner

  // --- Countries and realms ---
  Action loadCountryTags;    // LoadCountryTags: the tag table and db\country.csv
  Action setCountyCultures;  // SetCountyCultures: each one-county country takes its province's culture
  Action resetPlayerTypes;   // ResetPlayerTypes: every country computer-played, REBE rebel
  Action initGlobals;        // CGlobals::Init
  Action shutdownGlobals;    // CGlobals::Shutdown
  std::function<const char*(uint32_t countryId)> countryShortName;  // GetCountryShortName; empty gives ""

  // --- Characters, dynasties and titles ---
  Action loadFirstNames;          // LoadFirstNames
  Action loadPortraitLayers;      // LoadPortraitLayers
  Action loadCoatOfArmsPictures;  // LoadCoatOfArmsPictures
  Action loadLaws;                // LoadLaws
  Action loadTraits;              // LoadTraits
  Action freeLaws;                // FreeLaws
  Action freeTraits;              // FreeTraits
  Action freePortraitLayers;      // FreePortraitLayers
  Action freeCoatOfArmsPictures;  // FreeCoatOfArmsPictures

  // --- Military ---
  Action loadCombatStats;        // LoadCombatStats, db\combat.txt
  Action fillPercentBarColours;  // the percent bars' colour indices in "statusbar.act"

  // --- Display: the display manager (CDisplayManager), pictures and the picture cache ---
  Action buildBlendTables;      // BuildBlendTables
  Action createDisplayManager;  // enumerates the display modes, loads "palette.act"
  // CDisplayManager::SetMode (width, height, bits per pixel, windowed); false on failure. Empty: no display, no
  // failure.
  std::function<bool(int32_t, int32_t, int32_t, bool)> setDisplayMode;
  std::function<void(const WindowRect&)> setClientRect;      // CDisplayManager::SetClientRect
  Action resetMode;                                          // CDisplayManager::ResetMode
  Action restoreAfterActivation;                             // CDisplayManager::RestoreAfterActivation
  std::function<void(uint16_t colour)> fillFrame;            // fills the frame image
  std::function<void(const char* file)> drawPictureToFrame;  // loads a picture, draws it at (0, 0), frees it
  Action present;                                            // CDisplayManager::Present
  std::function<void(const char* file)> setActiveCursor;     // LoadCursorPicture, then SetCursorPicture
  Action releaseDisplay;                                     // CDisplayManager::Release, then deleted
  Action createPlaceholderElement;  // a plain CGraphicElement, which keeps "gfx\dummy.bmp" cached
  Action deletePlaceholderElement;
  Action emptyPictureCache;  // deletes every cached picture of every bucket
  // The multiplayer waiting picture, a CDrawImage the shell owns through these.
  std::function<void(const char* file)> loadWaitingPicture;
  Action drawWaitingPicture;  // at (0, 0) into the frame image
  // CDrawImage::ScaleRectColours of the waiting picture: {left, top, right, bottom} and a factor for
  // red, green and blue alike.
  std::function<void(const WindowRect&, float)> darkenWaitingPicture;
  // Text centred at (x, y) with its shadow, colour 0xFFFF, in the font of that file: into the waiting
  // picture, and into the frame image.
  std::function<void(const char* font, const char* text, int32_t x, int32_t y)> writeOnWaitingPicture;
  std::function<void(const char* font, const char* text, int32_t x, int32_t y)> writeOnFrame;
  Action deleteWaitingPicture;

  // --- Video player (CVideoPlayer) ---
  Action createVideoPlayer;
  Action findCdromDrive;  // FindCdromDrive
  Flag videoPlaying;      // CVideoPlayer::IsPlaying
  Action stepVideo;       // CVideoPlayer::Step; the playing flag takes its answer
  Action closeVideo;      // CVideoPlayer::Close; the playing flag is cleared
  Action deleteVideoPlayer;

  // --- Fonts ---
  Action createFontRegistry;  // CFontRegistry, empty
  Action deleteFontRegistry;
  std::function<void(const CStaticFont&)> loadStaticFont;    // CFont::Load (file, height), then its inline glyph
  std::function<void(const CStaticFont&)> freeInlineGlyphs;  // CFont::FreeInlineGlyphs

  // --- Interface toolkit ---
  std::function<void(const char* name)> getPalette;  // GetPalette: cached from "gfx\palette\%s"
  Action loadButtonSkins;                            // "tb" and "tbsmall"
  Action freeButtonSkins;
  Action createSpanTable;  // CreateSpanTable, 4096 rows
  Action freeSpanTable;
  Action buildWindowFrames;  // the three frames of BuildFrame with the sizes 16, 8 and 7
  Action freeWindowFrames;   // each frame's pictures, then the frame
  Action createHandlerChain;
  Action deleteHandlerChain;
  Action deleteRemovalMarkers;  // the fading markers of removed units still in the chain, before it goes
  Action deleteFloatingTexts;   // the map texts still rising in the chain, before it goes
  Action drawHandlerChain;  // the draw pass
  Action createScreenRoot;
  Action deleteScreenRoot;
  Action loadFrameImages;  // CScreenRoot::LoadFrameImages
  Action closeAllWindows;  // deletes every window of the screen root and empties its list

  // --- The input object (CInputTranslator, also known as CInputDevice) ---
  Action createInputDevice;
  Action deleteInputDevice;
  Action pollMouse;                                                        // PollMouse
  std::function<void(uint32_t virtualKey, uint32_t lParam)> translateKey;  // TranslateKey
  std::function<void(uint32_t code, uint32_t lParam)> postKeyEvent;        // PostKeyEvent
  std::function<void(uint32_t virtualKey, uint32_t lParam)> keyUp;         // TranslateKeyUp
  std::function<void(bool)> setLeftButtonDown;
  std::function<void(bool)> setRightButtonDown;
  Flag ctrlDown;

  // --- Music ---
  Action createPlaylist;  // CreatePlaylist: an old playlist is deleted first
  Action updatePlaylist;  // CPlaylist::Update
  Action deletePlaylist;  // DeletePlaylist
  // CPlaylist::SetVolume, the music volume 0..100 of the options window's slider and of the settings it
  // stores; nothing without a playlist.
  std::function<void(uint32_t percent)> setMusicVolume;

  // --- Loading screen (CLoadingScreen) ---
  Action createLoadingScreen;                                                   // made with 300 and shown
  std::function<void(int32_t progress, const char* text)> updateLoadingScreen;  // progress, status text, redrawn
  Action deleteLoadingScreen;

  // --- Front end (CFrontEnd) ---
  Flag frontEndShown;  // its showing flag; empty: there is no game to begin yet, so it counts as showing
  std::function<void(int32_t screen)> switchFrontEndScreen;  // CFrontEnd::SwitchScreen
  std::function<int32_t()> frontEndScreenId;                 // the current screen's id; empty or no screen: -1
  Action drawFrontEnd;                                       // CFrontEnd::Draw
  Action closeFrontEnd;                                      // CFrontEnd::Close
  std::function<const char*()> frontEndChosenName;           // the scenario or saved game chosen, without extension
  // The front end's seed, which every machine of a game starts with; empty: the generator keeps its state.
  std::function<uint32_t()> frontEndSeed;

  // --- Network (CNetwork and its session) ---
  Action createNetwork;  // CNetwork, which makes the session
  Action deleteNetwork;  // the session, then the network object
  Flag networkExists;
  Action pollSession;                       // CNetSession::PollReceive
  Action updateSession;                     // CNetwork::UpdateSession
  Flag sessionInGame;                       // a session exists and is in a game session
  std::function<uint32_t()> localPlayerId;  // this machine's player id in the session
  // CNetwork::AddElapsedTime (the clock's tick count at its last update, its tick count): true when a
  // player stalls.
  std::function<bool(uint32_t, uint32_t)> addElapsedTime;
  std::function<uint32_t()> sessionPlayerCount;
  std::function<CSessionPlayerInfo(uint32_t index)> sessionPlayer;
  Action openPlayerDropWindow;     // made and shown when there is none, its active flag set
  Action releasePlayerDropWindow;  // its active flag cleared; the window closes itself

  // --- Main interface, messages and console ---
  Action createInfoOverlay;  // CreateInfoOverlay
  Action deleteInfoOverlay;  // DeleteInfoOverlay
  Flag fogOfWarPending;      // a main interface exists and its visibility-update flag is set
  Action updateFogOfWar;     // CMainInterface::UpdateFogOfWar
  Action showGameEnd;        // CMainInterface::ShowGameEnd
  Action drawConsole;        // CConsole::Draw
  Action deleteConsole;
  Action deleteMessageLog;
  Action deleteCharacterSheet;  // DeleteCharacterSheet
  // Headless runs stand in for the player once a frame: the message boxes close as Enter would.
  Action closeMessageBoxes;
};

CShellHooks& ShellHooks();

inline void CallHook(const CShellHooks::Action& action) {
  if (action) action();
}
inline bool AskHook(const CShellHooks::Flag& flag) { return flag && flag(); }

// IsFrontEndShown: with no front end yet there is no game to begin, so it counts as showing.
inline bool IsFrontEndShown() {
  const CShellHooks& hooks = ShellHooks();
  return !hooks.frontEndShown || hooks.frontEndShown();
}
