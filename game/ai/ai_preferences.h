#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/object_id.h"

class CParser;

// Weights for scoring invasion targets, and the provinces a General aims at.
class CAIInvasionPrefs {
public:
  // After the block's "{": the nine weight keys and target, up to and including the "}" (or the end of
  // input). Answers 0, or -2 after "ai-prefs : Unexpected field".
  int Read(CParser& parser);

  float base = 1.0f;
  float random = 1.0f;
  float coastal = 1.0f;
  float beach = 1.0f;
  float distance = 1.0f;
  float pocket = 1.0f;
  float island = 1.0f;
  float enemy = 1.0f;
  float adjacentEnemy = 1.0f;
  CList<CIntPair> target;  // {province id, weight}
};

// The sea provinces the fleets aim at.
class CAIAdmiralPrefs {
public:
  // As CAIInvasionPrefs::Read, with target the only key.
  int Read(CParser& parser);

  CList<CIntPair> target;  // {province id, weight}
};

// Fixed settings; no file changes them.
struct CAIGarrisonPrefs {
  int32_t values[11] = {0, 0, 50, 55, 60, 100, 200, 100, 100, 100, 50};
  CList<int32_t> firstList;
  CList<int32_t> secondList;
};

struct CAIMilitaryPrefs {
  uint8_t flag = 1;
  float ratios[5] = {30.0f, 5.0f, 10.0f, 5.0f, 10.0f};
  int32_t counts[3] = {0, 0, 0};
  int32_t spare[7] = {};
  int32_t limits[2] = {0, 0};
  float factors[4] = {5.0f, 2.0f, 5.0f, 8.0f};
};

struct CAIFrontPrefs {
  int32_t frontReinforcementDays = 6;
  float unusedRatio = 0.2f;
  float frontPanicRatio = 1.5f;
  float frontPanicRatioHuman = 1.0f;
  float frontWantedRatio = 2.5f;
  float frontMinimumRatio = 1.0f;
  float frontSatisfiedRatio = 3.0f;
  float frontRatioCap = 1.0f;
  float frontBattleHoldRatio = 0.5f;
  int32_t frontMode = 1;
  int32_t counts[2] = {2, 2};
  CList<int32_t> list;
};

struct CAIConstructionPrefs {
  float share = 0.2f;
  int32_t values[5] = {4, 1, 10, 1, 5};
  CList<uint32_t> countries;
  int32_t limit = 5;
  uint8_t flag = 1;
  int32_t years[2] = {1900, 1946};
};

// The preferences that tune a country's computer player. The country makes one with itself; its AI
// file (ai\<name>) overwrites what the file names: war, ferocity, combat, influence, admiral and
// invasion. The other fields keep these values for the whole game.
class CAIPreferences {
public:
  // Statements up to the end of input or an unmatched "}" (taken). military, construction, garrison
  // and front are accepted and their blocks passed over whole. Another keyword reports "ai-prefs :
  // Unexpected field" and ends the reading with -2; what was read stays. Answers 0 otherwise.
  int Read(CParser& parser);

  float factor = 1.0f;
  CList<CObjectId> firstIdList;
  CList<CObjectId> secondIdList;
  uint8_t ferocity = 0;
  int32_t war = 50;
  float valueA = 4.0f;  // read by the King's front handling
  float valueB = 0.2f;
  float valueC = 0.1f;  // read by the King's front handling
  CAIInvasionPrefs invasion;
  CAIAdmiralPrefs admiral;
  CAIGarrisonPrefs garrison;
  CAIMilitaryPrefs military;
  CAIFrontPrefs front;
  CAIConstructionPrefs construction;
  CList<uint32_t> combat;     // country ids, 0 for a tag that names none
  CList<uint32_t> influence;  // country ids
};
