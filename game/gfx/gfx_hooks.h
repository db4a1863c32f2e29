#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CIdentifiedObject;
class CImageBase;

// What the display and its pictures need of other subsystems, in one place. Each owner fills its slots
// where the program starts; an empty slot means the fallback noted beside it.
struct CGfxHooks {
  // --- Screen root (CScreenRoot::ReloadCursors): loads its two cursors again after the display has
  // been rebuilt; empty means there is no screen root yet ---
  std::function<void()> reloadScreenRootCursors;

  // --- Characters and portraits (CCharacterLabel), given the resolved character; an empty slot draws
  // or says nothing ---
  std::function<std::string(CIdentifiedObject&)> characterFullName;  // first name and dynasty name
  // The holder text of its first title when it holds one, else the name of its court position.
  std::function<std::string(CIdentifiedObject&)> characterTitleOrCourtText;
  std::function<std::string(CIdentifiedObject&)> characterInfoText;
  // Builds the character's portrait at that zoom shift, draws it at (x, y) onto the target, destroys it.
  std::function<void(CIdentifiedObject&, CImageBase* target, int32_t x, int32_t y, int32_t zoomShift)> drawPortrait;
};

CGfxHooks& GfxHooks();
