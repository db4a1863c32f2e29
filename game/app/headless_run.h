#pragma once

#include <cstdint>
#include <string>

// The program run without a player on the null platform, for tests and the recorded outcome. It is
// asked for by VORDANE_RUN (a scenario or saved game under the installation folder); VORDANE_RUN_DAYS
// (default 40) days are played at the top speed, one day's timer ticks a frame; VORDANE_RUN_SAVE
// names the file written under "scenarios\save games\" at the end and VORDANE_RUN_SAVE_EVERY k adds
// "<stem>_<day>.qzg" every k days. With 0 days the file is written as soon as the game is set up.
struct CHeadlessRunOptions {
  std::string run;  // the game path of the file to play
  int32_t days = 40;
  std::string save;  // plain name; empty: nothing is written
  int32_t saveEvery = 0;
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
