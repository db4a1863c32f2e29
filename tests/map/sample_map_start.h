#pragma once

#include "country/country_tag.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "map/terrain.h"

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
