#pragma once

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "map/terrain.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

// The sample world copied into the folder, then its texts, terrains and country tags read as start-up
// reads them; false when the texts are not read.
[[nodiscard]] inline bool ReadSampleWorldTexts(const TempDir& dir) {
  CopySampleWorld(dir);
  if (!TextDatabase().Load(0)) return false;
  LoadTerrainTable();
  LoadCountryTags();
  return true;
}

// The map started over the copied sample world as the game starts it: the terrains, the country tags,
// the map's slots, a reset camera with the map view over the whole screen, and the map's tables.
inline void StartSampleMap() {
  LoadTerrainTable();
  LoadCountryTags();
  FillMapSlots();
  CMapCamera::ResetCamera();
  CreateMapView();
  CMapCamera::ResizeMapView(nullptr, nullptr);
  LoadMapTables();
}
