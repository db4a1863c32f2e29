#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "core/point.h"

class CDynamicObject;
class CParser;
class CSaveNode;

// What a ruler offers the header of a saved game when his country may be chosen as a nation: the facts
// that decide it and the nation's own fields.
struct CNationFacts {
  bool hasRuler = false;
  uint32_t government = 0;  // the country's form of government; only 0 is offered
  uint32_t religion = 0;    // the ruler's; 0 catholic, 1 orthodox
  bool female = false;
  const char* dna = "";            // the ruler's portrait descriptor
  std::vector<uint32_t> titleIds;  // the titles he holds, highest first
};

// Everything the game object, the scenario reader and the scenario information need of the subsystems
// built after them, in one place, besides what the shell's hooks already hold (the front end, the
// loading screen, the network's players, the county cultures). Each owner fills its slots where the program starts and
// empties them when it goes; an empty slot is an absent service: a step that does nothing, a query that answers 0 or
// false, a block reader whose block is passed over by its braces.
struct CGameHooks {
  using Step = std::function<void()>;
  using Flag = std::function<bool()>;
  // Called after the "{" of its block, reads up to and including its "}"; 0 done, -1 the end of input,
  // -2 an error it reported.
  using BlockReader = std::function<int(CParser&)>;
  using IdBlockReader = std::function<int(CParser&, uint32_t id)>;

  // --- Setting a game up (CGame::InitGame) and tearing it down (CGame::Shutdown), by owner ---

  // Characters, dynasties and titles:
  Step createTitleTable;        // CreateTitleTable: the 1,423 title records
  Step freeTitleTable;          // FreeTitleTable
  Step createRelationList;      // CreateRelationList
  Step freeRelationList;        // FreeRelationList
  Step createAnonymousSoldier;  // CreateAnonymousSoldier, under its fixed handle
  Step createCharacterList;     // the list of all characters and dynasties, the character receiver {2, 10}
  Step deleteCharacterList;     // deletes it
  Step createTitleReceiver;     // CTitleReceiver {2, 9}
  Step deleteTitleReceiver;     // deletes it
  Step fillCourtOffices;        // living characters in positions 2..6 into their country's offices
  // Scripted events:
  Step createEventManager;   // CEventManager
  Step freeEventManager;     // frees it
  Step createEventDatabase;  // CEventDatabase of the event-keyword engine
  Step deleteEventDatabase;  // deletes it
  // Global state, crusade and papacy:
  Step createPapacyAndCrusade;  // the papacy and crusade objects
  Step deletePapacyAndCrusade;  // deletes both
  Step choosePope;              // CPapacy::ChooseNewPope when the papacy has no controller
  Step rebuildCharacterTable;   // CGlobals::RebuildCharacterTable, after each file read
  Step pruneCharacters;         // the global state prunes the list of all characters after loading
  Step emptyGlobalLists;        // its handler list (elements deleted), war list (wars deleted), spare list
  Step endGlobalState;          // the global state's end-of-game clean-up
  std::function<void(const char*)> setGameName;  // the game's name, which the writer emits again
  std::function<const char*()> gameName;         // that name; empty: ""
  std::function<CSaveNode*()> globalDataBlock;   // CGlobals::Write: the `globaldata` block (count 0)
  std::function<CDate()> endDate;                // the global state's end date; empty: the zero date
  std::function<void(const CDate&)> setEndDate;
  // Military, war and diplomacy: the router's family receivers, each made empty and deleted.
  Step createUnitRequestReceiver;
  Step deleteUnitRequestReceiver;
  Step createMovementReceiver;
  Step deleteMovementReceiver;
  Step createCombatReceiver;
  Step deleteCombatReceiver;
  Step createRealmReceiver;
  Step deleteRealmReceiver;
  // Action windows and console:
  Step createConsole;                                    // CConsole; the application's shut-down deletes it
  Step createMessageLog;                                 // deletes the message log and makes a new CMessageLog
  std::function<void(const char* prefix)> openIntroBox;  // CScenarioIntroBox on the main interface
  Step openHintWindow;                                   // CHintWindow
  // Main interface:
  Step resetCharacterSheet;  // ResetCharacterSheet
  // Map view:
  Step registerMapView;  // the map view into the handler chain: 100/0, 250/2, 500/4, 2150/3
  Step removeMapView;    // CHandlerChain::Remove of the map view
  Step loadMapArrows;    // LoadMapArrows, with the map's dark and light colour tables
  Step freeMapArrows;    // FreeMapArrows
  // Map and provinces:
  Step loadProvinces;  // LoadProvinces: the province rows again
  // For each province slot 0..1003: an owner without controller controls it; a current county holder
  // who is not the owner's ruler gets a country of his own (CreateCountryForHolder) and moves into it.
  Step settleProvinces;
  // BuildTerritoryBlocks; when a country is played on this machine, every province's details flag.
  Step buildTerritoryBlocks;
  Step destroyTerritoryBlocks;  // DestroyTerritoryBlocks
  Step resetProvinces;          // every province slot 0..1003 reset
  // Countries and computer players:
  Step clearCountryArray;       // ClearCountryArray
  Step createFixedCountries;    // REBE with its built-in ruler holding title 1422, NONE without ruler
  Step releaseComputerPlayers;  // every country's computer player, then the players' shared state
  Step computerPlayersStarted;  // AIGameStarted: GAME_STARTED was processed on the host or in single play
  Step rebuildCountryCourts;    // countries 0..1422: RebuildCharacterList, then RebuildCourt
  // Network (CNetwork; whether it exists, its players and this machine's number are the shell's slots):
  Step setBootupReadyPending;
  Step clearBootupReadyPending;
  // Post-load fix-ups and consistency pass:
  Step linkTitlesAfterLoad;    // at the first dynasty statement of a file
  Step linkFamiliesAfterLoad;  // right after it
  Step checkScenario;          // CheckScenario, once the whole file is read
  Step restoreActingCapitals;  // the countries: the acting capitals the file's header names, after the check
  // The saved-game writer: WriteSavedGame into a parser opened for writing; 0 when all was written. Its
  // header is ScenarioInfoOrEmpty().Write(), so a game read without header saves one too.
  std::function<int(CParser&)> writeSavedGame;

  // --- The saved-game writer's sections, by owner; an empty slot writes nothing of its section ---
  // A section of many blocks hands each new block (count 0) to the writer in the order of the file; the
  // writer takes it over and answers false once a write has failed, when the owner stops.
  using BlockSink = std::function<bool(CSaveNode* block)>;
  using BlockSource = std::function<void(const BlockSink&)>;
  BlockSource provinceBlocks;                  // map: CProvince::Write of slots 0..1003
  std::function<CSaveNode*()> writeRelations;  // characters: the global relation list's block
  BlockSource characterBlocks;                 // characters: the list of all characters, in its order
  BlockSource titleBlocks;                     // titles 0..1422 with a holder history
  BlockSource countryBlocks;                   // countries: CCountry::Write of ids 0..1422 that exist
  BlockSource combatBlocks;                    // combats of provinces 1..1003, each province's in list order
  // The interface block: the pointer in the window's client area (input), the map view's scroll
  // centre and zoom, the tutorial step (main interface; empty: not written) and the handles of a unit
  // group 0..9 (main interface; empty: none).
  std::function<CPoint()> mousePosition;
  std::function<CPoint()> mapScroll;
  std::function<int32_t()> mapZoom;
  std::function<int32_t()> tutorialStep;
  std::function<std::vector<CObjectId>(uint32_t group)> unitGroup;

  // --- The scenario reader's block readers, by top-level keyword ---
  BlockReader globalData;  // "globaldata": CGlobals::Read, which sets the game date from its start
  IdBlockReader province;  // "province", after its id statement: CProvince::Read of that province
  // "country", after its tag statement: the country of that id (made by CreateCountry when missing)
  // becomes the parser's currentCountry, reads the rest (CCountry::Read) and runs its after-read step.
  IdBlockReader country;
  IdBlockReader title;    // "title", after its tag statement: the CTitle reader of that id
  BlockReader relations;  // "relations": the global relation list reads the block
  // "character": a new character reads the block; when it read without error, keep tells from its
  // birth date whether it joins the list of all characters (true) or is deleted.
  std::function<int(CParser&, const std::function<bool(const CDate& birth)>& keep)> character;
  BlockReader dynasty;  // "dynasty": a new CDynasty reads the block and joins the list, or is discarded
  BlockReader combat;   // "combat": the combat reader; 0 when it made the combat
  std::function<void(const char* fileName)> eventFile;  // "event": CEventManager::ReadEventFile
  // The interface block of a saved game, read into the map view and the main interface.
  std::function<void(int32_t x, int32_t y)> setMapScroll;  // SetMapScroll
  std::function<void(int32_t zoom)> setMapZoom;            // SetMapZoom
  std::function<void(int32_t step)> setTutorialStep;       // the main interface's tutorial step
  // Appends a run-time object to the main interface's unit group 0..9 (GetUnitGroup).
  std::function<void(uint32_t group, CDynamicObject& unit)> addToUnitGroup;

  // --- What the scenario information writes of the world ---
  std::function<std::optional<CNationFacts>(uint32_t countryId)> nationFacts;  // none: no such country
  std::function<uint32_t(uint32_t countryId)> countryCapital;                  // 0 for none
  std::function<uint32_t(uint32_t provinceId)> provinceOwner;                  // 0 for unowned
};

CGameHooks& GameHooks();

inline void RunStep(const CGameHooks::Step& step) {
  if (step) step();
}
inline bool AskGameFlag(const CGameHooks::Flag& flag) { return flag && flag(); }
