#pragma once

#include <string>

// For the targets that play a whole world: lays out a copy of the world folder in the game folder at
// the process's first call and keeps it from then on. The end of each run (FuzzRun) still removes
// whatever the run made, and lays out anew each file or folder of the world that the run changed or
// removed (inotify tells which), so that the next run finds the world as copied at a fraction of the
// cost of a copy.
void KeepFuzzWorld(const std::string& world);
