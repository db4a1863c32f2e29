#pragma once

#include <functional>

class CCombat;
class CCountry;
class CDate;
struct CObjectId;
class CProvince;
class CTerritoryBlock;
class CUnit;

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

  // --- Units (the units issue). Empty: no owner, not retreating, not being deleted, strength 0. ---
  std::function<CCountry*(CUnit*)> unitOwner;
  std::function<bool(CUnit*)> isRetreating;
  std::function<bool(CUnit*)> isBeingDeleted;
  std::function<float(CUnit*)> unitStrength;
  std::function<int(CUnit*)> unitDivisions;
  // Main interface: the unit counts as the local player's. Empty: no.
  std::function<bool(CUnit*)> isLocalPlayersUnit;
  // --- Countries (the country record and realm rules issues). ---
  // Played by a human on some machine. Empty: no.
  std::function<bool(CCountry*)> isHumanPlayed;
  // IsHostileTo. Empty: not hostile.
  std::function<bool(CCountry* of, CCountry* to)> isHostileTo;
  // --- Battles (the battles issue). ---
  // A new land combat in the province under the handle, started on the date. Empty: none is made.
  std::function<CCombat*(CProvince*, const CDate&, const CObjectId&)> createLandCombat;
  // The combat registered under a handle, or null. Empty: none.
  std::function<CCombat*(const CObjectId&)> findCombat;
  // Deletes a combat (it leaves the registry). Empty: nothing is deleted.
  std::function<void(CCombat*)> deleteCombat;
  // GetOwner: the country of the holder of the province's county title. Empty: no owner.
  std::function<CCountry*(const CProvince*)> provinceOwner;
  // The country's controlled-province list, each province handed to the visitor. Empty: none.
  std::function<void(CCountry*, const std::function<void(CProvince*)>&)> forEachControlledProvince;
  // Territory blocks: the number of members. Empty: 0.
  std::function<int(const CTerritoryBlock*)> territoryBlockSize;

  // --- The map view. ---
  // Map modes: SetMapMode(viewing country, current mode) again. Empty: the colours stay.
  Step reapplyMapMode;
  // Main interface: a modal object is open, which stops edge scrolling. Empty: none.
  std::function<bool()> modalObjectOpen;
  // End-of-year report (the screen root's report-open flag): it is showing. Empty: not showing.
  std::function<bool()> reportShowing;
  // Main interface: the tutorial scroll counter goes up by one. Empty: no counter.
  Step countTutorialScroll;
};

CMapHooks& MapHooks();
