#pragma once

#include <cstdint>
#include <span>
#include <string>

// The program's entry: start-up, the main loop until the window is destroyed, the exit code. The
// command line is compared whole with the switches, so only one can be given.
int WinMain(const char* commandLine);
// The arguments after the program's name, joined by blanks.
std::string JoinCommandLine(int argc, char** argv);

// Start-up steps that read the command line and the two small settings files.
void ReadSwitches(const char* commandLine);
void ReadSettingsFile();
void ReadMusicIni();
// The date pattern from the text of DATE, once the text database is loaded.
void TakeDatePattern();
// The seed of the game's generator: milliseconds + minutes + year of the UTC time, or VORDANE_SEED.
uint32_t StartupSeed();
// The lobby's address: "localhost" and the shell's port, replaced by VORDANE_LOBBY_HOST (at most 63
// characters) and VORDANE_LOBBY_PORT (1 .. 65535) when set; other values are ignored.
void ReadLobbyAddress();

// One step behind the loading screen: the screen shows the progress and the key's text, then the
// work runs.
struct CLoadingStep {
  int32_t progress;
  const char* key;
  void (*work)();
};
std::span<const CLoadingStep> LoadingSteps();
void RunLoadingSteps();

// The main loop, until the application has shut down.
void RunMainLoop();
// The front end has closed on a chosen game: the display is set again and the game object made.
// False when the display failed and the application shut down.
bool BeginGame();
