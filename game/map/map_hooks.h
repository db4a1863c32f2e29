#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CCharacter;
class CCombat;
class CCountry;
class CDate;
class CDynamicObject;
class CImprovementSet;
class CMilitaryComposition;
class CQZEvent;
class CModifier;
class CPalette;
class CPort;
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
  // CUnit::MayEnter: the unit may move into the province. Empty: it may not.
  std::function<bool(CUnit*, const CProvince*)> mayEnter;
  // The unit's flag that lets it walk into provinces holding hostile units. Empty: not set.
  std::function<bool(CUnit*)> walksIntoEnemies;
  // --- Countries (the country record and realm rules issues). ---
  // Played by a human on some machine. Empty: no.
  std::function<bool(CCountry*)> isHumanPlayed;
  // IsHostileTo. Empty: not hostile.
  std::function<bool(CCountry* of, CCountry* to)> isHostileTo;
  // GetTopLiege: the country at the top of the realm. Empty: every country is its own top liege.
  std::function<CCountry*(CCountry*)> topLiege;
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
  // --- Territory blocks, for the computer players (their issue). Empty: nobody hears. ---
  // A block gained or lost a neighbouring block.
  std::function<void(CTerritoryBlock* block, CTerritoryBlock* neighbour)> territoryNeighbourGained;
  std::function<void(CTerritoryBlock* block, CTerritoryBlock* neighbour)> territoryNeighbourLost;
  // A land block goes away; it is deleted right after.
  std::function<void(CTerritoryBlock* block)> territoryBlockRemoved;
  // --- Control (the units and computer players issues). ---
  // The unit list refreshes the flag pictures of its units after an occupation. Empty: nothing.
  Step refreshUnitFlags;
  // The computer players' agents of group 19 hear of an occupation (owner, province). Empty: nobody.
  std::function<void(CCountry* owner, CProvince*)> tellOccupation;
  // The anonymous soldier, the placeholder leader (the characters issue). Empty: none.
  std::function<CCharacter*()> anonymousSoldier;

  // --- Improvements (the improvements issue). ---
  // Combines the lasting effects of every improvement of the set into the modifier, in type order.
  // Empty: improvements change no modifier.
  std::function<void(const CImprovementSet&, CModifier&)> combineImprovementEffects;
  // The attrition amount of the lasting effects of an improvement type 0..43, and the type's name, for
  // the units' supply. Empty: 0 and no name.
  std::function<float(int32_t type)> improvementAttrition;
  std::function<const char*(int32_t type)> improvementName;
  // Construction sites (the province economy issue): the owner country id of the site, or -1 when the
  // object is no construction site. Empty: there are no sites.
  std::function<int32_t(CDynamicObject* site)> constructionSiteOwner;
  // Construction sites: whether the site's picture holds the screen point, and the site's tooltip text
  // for the point ("" for none). Empty: never hit, no text.
  std::function<bool(CDynamicObject& site, int32_t x, int32_t y)> constructionSiteHit;
  std::function<std::string(CDynamicObject& site, int32_t x, int32_t y)> constructionSiteText;

  // --- The province's days. ---
  // Sieges: the siege step of a day. Empty: no siege moves.
  std::function<void(CProvince&)> siegeStep;
  // Province economy: the owner issues the command that completes the improvement of the type under
  // construction (IssueCreateProvinceImprovement). Empty: nothing is issued.
  std::function<void(CCountry& owner, CProvince&, int32_t type)> issueCreateImprovement;
  // Characters and inheritance: when the county's last holder entry has ended, a new holder is created
  // for REBE and inherits it. Asked on the host (or in single play) for land provinces. Empty: the
  // county stays vacant.
  std::function<void(CProvince&)> fillVacantCounty;
  // Units and army command: the levy takes the field for REBE here, as a division led by the anonymous
  // soldier put into a new army. Empty: no rebels appear.
  std::function<void(CProvince&, const CMilitaryComposition& levy)> raiseRebels;
  // Province economy: the month's income; the maximum regiment size worked out again; levy
  // replenishment and loyalty drift. Empty: none of these happen.
  std::function<void(CProvince&)> monthlyIncome;
  std::function<void(CProvince&)> updateMaximumLevy;
  std::function<void(CProvince&)> replenishLevy;
  // Units and pictures: the unit list animates its units; the construction and siege sprites animate.
  // Empty: nothing moves.
  std::function<void(CProvince&, CQZEvent&)> animateUnits;
  std::function<void(CProvince&, CQZEvent&)> animateSprites;

  // --- Advances. ---
  // Improvements: the name of every improvement type 0..43 whose required advances hold the advance,
  // in type order, handed to the visitor. Empty: no improvement requires anything.
  std::function<void(int32_t advance, const std::function<void(const char* name)>&)> forEachImprovementRequiring;

  // --- The map view. ---
  // Main interface: a modal object is open, which stops edge scrolling. Empty: none.
  std::function<bool()> modalObjectOpen;
  // Main interface: the tutorial scroll counter goes up by one. Empty: no counter.
  Step countTutorialScroll;
  // Province pictures: the drawn marks of provinces 1..1003 cleared, then a province's DrawDetails (its
  // harbour, castle, coat of arms and markers) and its Draw (units and siege picture). Empty: nothing
  // drawn.
  Step clearDrawnMarks;
  std::function<void(CProvince*)> drawProvinceDetails;
  std::function<void(CProvince*)> drawProvinceObjects;
  // Ports: the ships lying in a harbour, drawn with the province's objects. Empty: none drawn.
  std::function<void(CPort&, int32_t layer)> drawPortUnits;
  // Construction sites (the province economy issue): a site's sprite and its progress bar, drawn with the
  // province's pictures while it is visible. Empty: no site is drawn.
  std::function<void(CDynamicObject& site, int32_t layer)> drawConstructionSite;
  // Minimap: drawn at (92, 670) with its frame for the camera centre, zoom and view. Empty: none.
  std::function<void(int32_t centreX, int32_t centreY, int32_t zoom)> drawMinimap;
  // Province pictures: the texture palette of a province. Empty (or null): the "tile.bmp" palette.
  std::function<CPalette*(int32_t id)> texturePaletteOf;
  // --- Map modes. ---
  // Main interface: the country it shows, or -1 while no main interface exists. Empty: none exists.
  std::function<int32_t()> mainInterfaceCountry;
  // Main interface: the fog of war worked out again (visible flags and with them the shaded codes).
  Step updateFogOfWar;
  // Law panel: the law selected in the main interface, or -1. Empty: none.
  std::function<int32_t()> selectedLaw;
  // Technology panel and advances: the advances of the selected group's members 0..4, -1 where a member
  // is missing. Empty: no group.
  std::function<std::array<int32_t, 5>()> selectedAdvanceGroup;
  // Effects: the effect type of "PE_HERETIC", or -1. Empty: no such effect.
  std::function<int32_t()> heresyEffect;
  // Characters: the ruler has a claim on the title of that id. Empty: no claims.
  std::function<bool(CCharacter* ruler, uint32_t titleId)> hasClaim;
};

extern CMapHooks g_mapHooks;
inline CMapHooks& MapHooks() { return g_mapHooks; }

// The answers of the slots above that the map's rules ask most, with each empty slot's meaning.
// A province's owner; null while no one answers.
inline CCountry* HookProvinceOwner(const CProvince* province) {
  return MapHooks().provinceOwner ? MapHooks().provinceOwner(province) : nullptr;
}
// A unit's owner; null while no one answers.
inline CCountry* HookUnitOwner(CUnit* unit) { return MapHooks().unitOwner ? MapHooks().unitOwner(unit) : nullptr; }
// Whether one country is hostile to another; never for a missing country or an empty slot.
inline bool HookIsHostile(CCountry* of, CCountry* to) {
  return of && to && MapHooks().isHostileTo && MapHooks().isHostileTo(of, to);
}
