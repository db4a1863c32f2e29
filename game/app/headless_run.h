#pragma once

#include <cstdint>
#include <string>

// The program run without a player on the null platform, for tests and the recorded outcome. It is
// asked for by VORDANE_RUN (a scenario or saved game under the installation folder); VORDANE_RUN_DAYS
// (default 40) days are played at the top speed, one day's timer ticks a frame; VORDANE_RUN_SAVE
// names the file written under "scenarios\save games\" at the end and VORDANE_RUN_SAVE_EVERY k adds
// "<stem>_<day>.qzg" every k days. With 0 days the file is written as soon as the game is set up.
// VORDANE_RUN_EXPORT names a scenario exported to "scenarios\qz2\<name>.qzg" after the last day,
// through the in-game menu's export.
//
// The same run in a network game (VORDANE_RUN_NET = host or join:<address>, see headless_net_run.h):
// VORDANE_RUN is then the host's file, VORDANE_PLAY the tag of the realm chosen on the setup screen,
// VORDANE_RUN_PLAYERS how many the host waits for (2) and VORDANE_RUN_NAME the player's name. The days
// are the host's; the host ends after its save once every client has left, or 60 s after it. Every
// machine writes each file on its day once that day has settled there (its events run, the others
// quiet for a while); the host holds the day meanwhile, so that the files of one day compare equal.
// VORDANE_RUN_INPUTS lists the player's inputs in the game, at given days and ticks (headless_inputs.h).
struct CHeadlessRunOptions {
  std::string run;  // the game path of the file to play
  int32_t days = 40;
  std::string save;  // plain name; empty: nothing is written
  int32_t saveEvery = 0;
  std::string exportName;  // plain name without ".qzg"; empty: nothing is exported
  std::string net;   // "", "host" or "join:<address>"
  std::string play;  // the tag played here, in a network run
  int32_t players = 2;
  std::string name;
  std::string inputs;  // VORDANE_RUN_INPUTS, see headless_inputs.h

  bool IsNet() const { return !net.empty(); }
};

// From the environment; false when no run is asked for, or the platform is not the null one.
bool ReadHeadlessRunOptions(CHeadlessRunOptions& options);
// Takes the front end's place, and the main interface's and the introduction box's where the clock
// needs them. False, with a line on stderr, when the options cannot be used (a save name that is no
// plain name, a file that is not there).
bool InstallHeadlessRun(const CHeadlessRunOptions& options);
// The run's one line on stdout and the program's exit code: that of the program, or 2 when a file
// could not be read or written, the days were not reached, or a critical-error box was shown since the
// program started (the line counts them).
int FinishHeadlessRun(int programExitCode);
