#include "map/map_loading.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"

bool LoadMapTables() {
  CreateProvinceArray();
  OpenProvinceTable();
  LoadProvinces();
  return true;
}

void FreeMapTables() {
  CloseProvinceTable();
  FreeProvinceArray();
}

void FillMapSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadTerrainTable = LoadTerrainTable;
  hooks.loadMapTables = LoadMapTables;
  hooks.freeMapTables = FreeMapTables;

  CGameHooks& game = GameHooks();
  game.loadProvinces = LoadProvinces;
  game.resetProvinces = [] {
    for (int32_t id = 0; id < ProvinceRowCount; ++id)
      if (CProvince* province = GetProvince(id)) province->Reset();
  };
}
