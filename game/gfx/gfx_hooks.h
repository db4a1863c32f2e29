#pragma once

#include <functional>

// What the display and its pictures need of other subsystems, in one place. Each owner fills its slots
// where the program starts; an empty slot means the fallback noted beside it.
struct CGfxHooks {
  // --- Screen root (CScreenRoot::ReloadCursors): loads its two cursors again after the display has
  // been rebuilt; empty means there is no screen root yet ---
  std::function<void()> reloadScreenRootCursors;
};

CGfxHooks& GfxHooks();
