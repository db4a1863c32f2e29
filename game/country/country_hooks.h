#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/object_id.h"
#include "core/score_triple.h"

class CCharacter;
class CCountry;
class CDiplomaticRequest;
class CDynamicObject;
class CEvaluationContext;
class CScriptedEvent;
class CProvince;
class CQZEvent;
class CScoreIncome;
class CUnit;
class CWar;

// The four colour tables that a flag takes from the palettes, laid out as the display keeps them: the
// 256 colours (red, green, blue, spare byte), and their 16-bit forms plain, halved and brightened
// (x 1.5), each held twice in its word.
struct CFlagPalette {
  static constexpr int Size = 256;
  uint32_t colours[Size] = {};
  uint32_t exact[Size] = {};
  uint32_t half[Size] = {};
  uint32_t bright[Size] = {};
};

// What the country subsystem needs of subsystems built after it, in one place. Each owner fills its
// slots where the program starts (the display: FillCountryPaletteSlots); an empty slot is the absent
// service noted beside it.
// Where a palette of the cache keeps those four tables.
struct CPaletteTables {
  const uint32_t* colours = nullptr;
  const uint32_t* exact = nullptr;
  const uint32_t* half = nullptr;
  const uint32_t* bright = nullptr;
};

struct CCountryHooks {
  // --- Display (the palette cache, GetPalette): points out at the four tables of the named palette,
  // loaded into the cache on a miss, after rebuilding its derived tables when rebuild is set; false
  // when there is no such palette. Empty: no palette is there. ---
  std::function<bool(const char* name, bool rebuild, CPaletteTables& out)> findPalette;
  // --- Display: loads the named palette into the palette cache. Empty: nothing is loaded. ---
  std::function<void(const char* name)> loadPalette;
  // --- Diplomatic requests (CreateDiplomaticRequest): a new request made from the event, for
  // REQUEST_MOBILIZE_HOST to REQUEST_OFFER_ALLIANCE. Empty: no request is made. ---
  std::function<std::unique_ptr<CDiplomaticRequest>(CQZEvent& event)> createDiplomaticRequest;

  // --- The realm's reach into later subsystems; empty means none ---
  // Modifiers (CModifier::GetProvinceIncome): the province's monthly income by budget line, with its
  // owner's levels as they stand. Empty: no income.
  std::function<CScoreIncome(CProvince*)> provinceIncome;
  // Advances: the category (0 warfare, 1 production, 2 culture) of an advance group; -1 for no group.
  std::function<int32_t(int32_t groupId)> advanceGroupCategory;
  // Wars and global state: the global war list in its order, with each war's attacker and defender.
  std::function<std::vector<CWar*>()> wars;
  std::function<CCharacter*(const CWar*)> warAttacker;
  std::function<CCharacter*(const CWar*)> warDefender;
  // Units: the divisions of a country's units; a division's home province, upkeep, and strength (the
  // troop counts by their best armour and weapon values).
  std::function<std::vector<CDynamicObject*>(const CCountry&)> unitDivisions;
  std::function<uint32_t(CDynamicObject* division)> divisionHomeProvince;
  std::function<float(CDynamicObject* division)> divisionUpkeep;
  std::function<float(CDynamicObject* division)> divisionStrength;
  // Global state: the country's entry of the spare-strength table.
  std::function<float(uint32_t countryId)> spareStrength;
  // Crusade and papacy: the pope (GetPope), the crusade value.
  std::function<CCharacter*()> pope;
  // The papacy's choice of the next pope, in order (CPapacy::GetPapalCandidates). Empty: none.
  std::function<std::vector<CObjectId>()> papalCandidates;
  // The papacy's controller (CPapacy::GetController). Empty: none.
  std::function<CCharacter*()> papalController;
  std::function<float()> crusadeValue;
  // The crusade (GetCrusade): under way (CCrusade::IsActive), and its target province id. Empty: no
  // crusade.
  std::function<bool()> crusadeActive;
  std::function<int32_t()> crusadeTarget;
  // Provinces: the total of the current (or, with maximum, the greatest) levy composition. Empty: 0.
  std::function<float(CProvince*, bool maximum)> levyTotal;
  // Improvements: the province can take the type (CProvince::CanBuild); its cost. Empty: no, nothing.
  std::function<bool(CProvince*, int32_t type)> canBuild;
  std::function<CScoreTriple(CProvince*, int32_t type)> improvementCost;
  // Units: in a combat, the province it stands in, has a move path, its handle. Empty: no, 0, no, null.
  std::function<bool(CUnit*)> unitInCombat;
  std::function<uint32_t(CUnit*)> unitProvince;
  std::function<bool(CUnit*)> unitHasMovePath;
  std::function<CObjectId(CUnit*)> unitHandle;
  // --- The country factory and dissolution ---
  // The objects of the classes that later subsystems derive (computer players; main interface, with the
  // tutorial's interface reading the named tutorial table; rebel country). Empty: a plain CCountry.
  std::function<std::unique_ptr<CCountry>()> makeComputerCountry;
  std::function<std::unique_ptr<CCountry>()> makeMainInterface;
  std::function<std::unique_ptr<CCountry>(const char* tutorialFile)> makeTutorialInterface;
  std::function<std::unique_ptr<CCountry>()> makeRebelCountry;
  // Pictures: loads "gfx\map\flag_8bit.bmp" with 31 frames and the country's flag palette as its map flag.
  std::function<void(CCountry&)> loadMapFlag;
  // Characters: the built-in ruler under its fixed handle, initialised and in the list of all characters.
  std::function<CCharacter*()> createBuiltInRuler;
  // Main interface: shows its own country again when it shows the given one (and refreshes).
  std::function<void(CCountry& shown)> stopShowing;
  // Wars: removes the war from the global list and deletes it.
  std::function<void(CWar*)> endWar;
  // Global state: the character leaves the list of marriageable women.
  std::function<void(CCharacter*)> forgetMarriageable;
  // Units: each unit of the country leaves its province and its combat (the units stay with the country).
  std::function<void(CCountry&)> takeUnitsOffMap;
  // Movement receiver: rechecks the country's units (RecheckCountryUnits); checks that a unit in no
  // combat is not left in one it moved out of (CheckUnitStillInCombat).
  std::function<void(CCountry&)> recheckCountryUnits;
  std::function<void(CDynamicObject* unit)> checkUnitStillInCombat;
  // Units: the unit list recomputes its exile marks and flag pictures.
  std::function<void(CCountry&)> updateUnitFlags;
  // Computer players: forget a dissolved country; forget a unit.
  std::function<void(CCountry& player, uint32_t countryId)> forgetCountry;
  std::function<void(CDynamicObject* unit)> forgetUnit;
  // Units: disbanded (OnDisbandUnit), has divisions left, being deleted and the mark of it, its province
  // and leaving the map (its province and its combat).
  std::function<bool(CDynamicObject* unit)> isUnitDisbanded;
  std::function<int32_t(CDynamicObject* unit)> unitDivisionCount;
  std::function<bool(CDynamicObject* unit)> isUnitBeingDeleted;
  std::function<void(CDynamicObject* unit)> markUnitDeleted;
  std::function<uint32_t(CDynamicObject* unit)> unitProvinceOf;
  std::function<void(CDynamicObject* unit)> takeUnitOffMap;
  // Pictures: the removal marker of a unit, at priority 401. Empty: none.
  std::function<void(CDynamicObject* unit)> showRemovalMarker;
  // Messages: ARMYDESTROY (type 19) for the country, naming the province and going to it.
  std::function<void(uint32_t countryId, uint32_t province)> armyDestroyed;
  // Main interface: forgets the unit when it is selected.
  std::function<void(CDynamicObject* unit)> forgetSelectedUnit;
  // Scripted events: a scripted event's computer weight of an option in the context; the choice sent
  // as SELECT_EFFECT_EVENT to the event manager {2, 11} with the event's handle and the context.
  std::function<float(CScriptedEvent&, const CEvaluationContext&, int32_t option)> scriptedEventWeight;
  std::function<void(CScriptedEvent&, int32_t option, const CEvaluationContext&)> selectEffect;
  // Pictures: rebuilds the country's 64 x 64 counter image.
  std::function<void(CCountry&)> rebuildCounterImage;
};

extern CCountryHooks g_countryHooks;
inline CCountryHooks& CountryHooks() { return g_countryHooks; }
