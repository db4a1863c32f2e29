#pragma once

#include <cstdint>

class CSettings;
class CSoundInterface;
class IWindow;

// The shell's program-wide state: one instance, owned by the shell for the whole run.
struct CShellState {
  static constexpr int32_t MinScreenWidth = 1024;
  static constexpr int32_t MinScreenHeight = 768;
  static constexpr uint32_t DatePatternSize = 64;
  static constexpr uint32_t MusicFolderSize = 256;  // 255 characters
  static constexpr uint32_t LobbyHostSize = 64;

  // From the command line.
  bool windowed = false;
  // From settings.txt.
  int32_t screenWidth = MinScreenWidth;
  int32_t screenHeight = MinScreenHeight;
  bool musicOff = false;  // the playlist starts no song
  // FormatGameDate's pattern: "M D, Y" until the text database gives the key DATE.
  char datePattern[DatePatternSize] = "M D, Y";
  // No public lobby runs for this game: whoever held a made-up domain would receive the players' names
  // and chat. The lobby is one the player starts, here unless VORDANE_LOBBY_HOST names another machine.
  char lobbyHost[LobbyHostSize] = "localhost";
  int32_t lobbyPort = 33943;
  char musicFolder[MusicFolderSize] = "music";  // from music.ini

  // The main loop.
  bool running = false;
  // The window was destroyed: the main loop shuts down between frames.
  bool destroyRequested = false;
  // The application has been shut down: no frame runs any more.
  bool quitRequested = false;
  bool applicationActive = true;  // the display presents only while set
  bool gameFrameActive = false;   // an in-game frame has run for the current game
  bool waitingPicture = false;    // the multiplayer waiting picture exists
  int exitCode = 0;

  // The frames.
  bool frameBusy = false;
  int32_t lastPingTick = 0;  // the clock's tick counter at the last keep-alive PING
  // The clock's tick counter at the last stall test, in the game or on a set-up screen; unset at the
  // start of a game, whose loading counts as nobody's silence.
  uint32_t lastLagTick = 0;
  bool lagTickSet = false;
  bool playerDropWindow = false;
};

CShellState& Shell();

// The settings object, made at start-up and freed at shut-down; null outside.
CSettings* GetSettings();
// The sound device with the game's 36 effects, made at start-up and freed at shut-down; null outside.
CSoundInterface* GetSoundDevice();
// The main window; null before it is made and after the run.
IWindow* MainWindow();

// The session receiver {8, 1}: made at start-up and again for every game; the old one goes first.
void MakeSessionReceiver();
void FreeSessionReceiver();

// Frees the multiplayer waiting picture, if any.
void DeleteWaitingPicture();
