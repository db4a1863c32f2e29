#pragma once

#include <functional>

// What the display and its pictures need of other subsystems, in one place. Each owner fills its slots
// where the program starts; an empty slot means the fallback noted beside it.
struct CGfxHooks {
  // --- Application shell: the application is active (the last activation message); empty means active ---
  std::function<bool()> isApplicationActive;
  // --- Application shell: the WINDOW switch, read when the display is set up again after a switch
  // between window and full screen or a re-activation; empty means the flag of the last SetMode ---
  std::function<bool()> isWindowed;
  // --- Screen root (CScreenRoot::ReloadCursors): loads its two cursors again after the display has
  // been rebuilt; empty means there is no screen root yet ---
  std::function<void()> reloadScreenRootCursors;
};

CGfxHooks& GfxHooks();
