#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A game begun without the front end: VORDANE_START names a scenario or saved game under the
// installation folder, which starts at once on either platform; VORDANE_PLAY names the tag of the
// country played here (with VORDANE_START or with a headless run). For development and tests; once the
// game ends the front end takes over.
struct CDirectStartOptions {
  std::string start;  // the game path of the file to begin; empty: the front end chooses
  std::string play;   // a country tag; empty: nobody plays here
};

// From the environment; false when neither is set.
bool ReadDirectStartOptions(CDirectStartOptions& options);
// seatPlayer runs right after start-up resets the player types, before any game reads its file. False,
// with a line on stderr, when the file is not there.
bool InstallDirectStart(const CDirectStartOptions& options, std::function<void()> seatPlayer);
