#pragma once

#include <functional>

// What the map needs of subsystems built after it, in one place. Each owner fills its slots where the
// program starts; an empty slot is the absent service noted beside it.
struct CMapHooks {
  using Step = std::function<void()>;

  // --- Start-up load of the map (LoadMapTables). ---
  // Pictures: every province 0..1003 draws into the frame image. Empty: no drawing target.
  Step setDrawingTargets;
  // Minimap: creates CMinimap. Empty: no minimap.
  Step createMinimap;
  // Map modes: SetMapMode(country 0, mode 1), then display options 0, 1, 2, 4 and 3 on. Empty: none.
  Step setStartMapMode;
  // Renderer: builds the colour ramps from the colour scales. Empty: no ramps.
  Step buildColourRamps;
  // Pictures: map\tiles.bmp as the texture picture (palette "palette.act", one frame per 32 pixels of
  // width) and the "tile.bmp" palette looked up. Empty: no texture picture.
  Step loadTexturePicture;
  // Pictures: the "tile.bmp" palette as the texture palette of a province record. Empty: none.
  std::function<void(int id)> setTexturePalette;
  // Renderer: deletes the texture picture at exit. Empty: nothing to delete.
  Step freeTexturePicture;
  // Minimap: deletes it at exit. Empty: nothing to delete.
  Step deleteMinimap;
};

CMapHooks& MapHooks();
