#pragma once

#include <cstdint>

// The terrain of a province. The path search reads a travel value per code; the water codes mark
// provinces that nobody owns.
enum TerrainType : int32_t {
  TERRAIN_FOREST = 0,
  TERRAIN_HILLS = 1,
  TERRAIN_MARSH = 2,  // "march" in db\province.csv
  TERRAIN_MOUNTAIN = 3,
  TERRAIN_PLAINS = 4,
  TERRAIN_DESERT = 5,
  TERRAIN_OCEAN = 6,
  TERRAIN_RIVER = 7,
  TERRAIN_SEA = 8,  // lakes and inner seas: named by LAKE_NAME
};

inline constexpr int32_t TerrainCount = 9;

// Ocean, river and sea; every other code is land.
constexpr bool IsWaterTerrain(int32_t terrain) {
  return terrain == TERRAIN_OCEAN || terrain == TERRAIN_RIVER || terrain == TERRAIN_SEA;
}

// Reads db\terrain.csv: a header line, then one line per code in code order, a name the game does not
// use and the travel value. Called once at start-up; a missing file shows the table reader's error.
void LoadTerrainTable();
// The travel value of a code as loaded; 0 for a code outside 0..8.
double GetTerrainValue(int32_t terrain);

// The code of a keyword of db\province.csv, compared without regard to case; plains for any word the
// table does not know.
TerrainType TerrainFromName(const char* word);
// The texts of the code's name and description keys; empty for a code outside 0..8.
const char* GetTerrainName(int32_t terrain);
const char* GetTerrainDescription(int32_t terrain);
