/*
 * Keeps one travel value per terrain code and translates between codes, the keywords of the
 * province table and the display texts. LoadTerrainTable fills the values; before it runs every
 * lookup answers 0. The code itself is the index into both the values and the text keys, so the
 * tables must follow the order of the enum.
 */
#include "map/terrain.h"

#include "core/table_reader.h"
#include "core/text_database.h"
#include "core/text_helpers.h"

namespace {

double g_terrainValues[TerrainCount] = {};

struct TerrainKeys {
  const char* name;
  const char* description;
};
constexpr TerrainKeys kKeys[TerrainCount] = {
    {"FOREST_NAME", "FOREST_DESC"},     {"HILL_NAME", "HILL_DESC"},     {"MARSH_NAME", "MARSH_DESC"},
    {"MOUNTAIN_NAME", "MOUNTAIN_DESC"}, {"PLAINS_NAME", "PLAINS_DESC"}, {"DESERT_NAME", "DESERT_DESC"},
    {"OCEAN_NAME", "OCEAN_DESC"},       {"RIVER_NAME", "RIVER_DESC"},   {"LAKE_NAME", "LAKE_DESC"},
};

}  // namespace

void LoadTerrainTable() {
  CTableReader reader("db\\terrain.csv");
  reader.SkipLines(1);
  for (int32_t code = 0; code < TerrainCount; ++code) {
    reader.SkipFields(1);
    reader.ReadDouble(g_terrainValues[code]);
    // ReadDouble may already have passed the line end; skipping again would then lose a row and
    // give every later code its neighbour's value.
    if (!reader.EndedAtLineEnd()) reader.SkipLines(1);
  }
}

double GetTerrainValue(int32_t terrain) {
  return terrain >= 0 && terrain < TerrainCount ? g_terrainValues[terrain] : 0.0;
}

TerrainType TerrainFromName(const char* word) {
  static constexpr struct {
    const char* word;
    TerrainType terrain;
  } kWords[] = {{"mountain", TERRAIN_MOUNTAIN}, {"hill", TERRAIN_HILLS},    {"hills", TERRAIN_HILLS},
                {"forest", TERRAIN_FOREST},     {"plains", TERRAIN_PLAINS}, {"march", TERRAIN_MARSH},
                {"ocean", TERRAIN_OCEAN},       {"desert", TERRAIN_DESERT}, {"sea", TERRAIN_SEA},
                {"river", TERRAIN_RIVER}};
  for (const auto& w : kWords)
    if (CompareNoCase(word, w.word) == 0) return w.terrain;
  // Plains is land, so a misspelt water keyword makes a land province.
  return TERRAIN_PLAINS;
}

const char* GetTerrainName(int32_t terrain) {
  if (terrain < 0 || terrain >= TerrainCount) return "";
  return TextDatabase().GetText(kKeys[terrain].name);
}

const char* GetTerrainDescription(int32_t terrain) {
  if (terrain < 0 || terrain >= TerrainCount) return "";
  return TextDatabase().GetText(kKeys[terrain].description);
}
