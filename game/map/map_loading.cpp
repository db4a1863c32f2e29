/*
 * Builds the map's data at start-up in a fixed order, frees it at exit, and fills the hook slots
 * through which the shell, the game set-up, countries and characters reach it. LoadMapTables makes
 * the province array first, then reads the tables, and LoadProvinces completes the records from
 * the opened province table. LoadProvinces also sits in a slot of its own, so it checks for the
 * table and the array itself. Steps that belong to other subsystems run through CallStep.
 */
#include "map/map_loading.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character_hooks.h"
#include "core/file.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country_hooks.h"
#include "map/advance.h"
#include "map/construction_site.h"
#include "map/geography.h"
#include "map/improvement.h"
#include "map/map_hooks.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map/province_table.h"
#include "map/terrain.h"

namespace {

// An empty slot counts as a step with nothing to do.
void CallStep(const CMapHooks::Step& step) {
  if (step) step();
}

struct CBorderRecord {
  int32_t id;
  uint32_t colour;
  bool visible;
};
constexpr CBorderRecord kBorderRecords[] = {{1004, 24, true}, {1005, 25, true}, {1006, 24, false}, {1007, 25, false}};

// Uses the records without a null check, so the province array must exist; LoadProvinces tests
// record 0 before it gets here.
void SetUpFixedRecords() {
  for (const CBorderRecord& border : kBorderRecords) {
    CProvince* province = GetProvince(border.id);
    province->SetVisible(border.visible);
    province->SetMapColour(border.colour);
    if (MapHooks().setTexturePalette) MapHooks().setTexturePalette(border.id);
  }
  CProvince* none = GetProvince(0);
  none->SetVisible(false);
  none->SetMapColour(0);
  none->SetDetails(false);
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CMapHooks g_mapHooks;

void LoadProvinces() {
  if (!IsProvinceTableOpen() || !GetProvince(0)) return;
  ReadProvinceRows();
  BuildAreaNeighbours();
  SetUpFixedRecords();
  LoadAdjacency("map\\adjacent.tbl");  // again, now that every terrain is known
  AddExtraLinks();
  LoadSpreadNeighbours();
}

bool LoadMapTables() {
  const CMapHooks& hooks = MapHooks();
  CreateProvinceArray();
  LoadBoundBoxes("map\\boundbox.tbl");
  LoadAdjacency("map\\adjacent.tbl");
  LightMap().LoadIdGrid();
  LightMap().LoadLightmaps();
  LoadColourScales();
  CallStep(hooks.setDrawingTargets);
  // LoadProvinces returns at once while the table is closed, so the table has to be opened first.
  OpenProvinceTable();
  LoadProvinces();
  CallStep(hooks.createMinimap);
  CallStep(hooks.setStartMapMode);
  CallStep(hooks.buildColourRamps);
  // The texture overlay stays off without its picture.
  if (FileExists("map\\tiles.bmp")) {
    CallStep(hooks.loadTexturePicture);
    // OverlayTexture needs the picture and the index together, so the index is read only beside
    // the picture.
    LoadTileIndex("map\\index.tbl");
  }
  return true;
}

void MarkAllProvincesForMap() {
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    if (CProvince* province = GetProvince(id)) province->SetDetails(true);
  }
}

void FreeMapTables() {
  LightMap().Free();
  CallStep(MapHooks().deleteMinimap);
  CloseProvinceTable();
  FreeProvinceArray();
  CallStep(MapHooks().freeTexturePicture);
  FreeTileIndex();
  CMapCamera::FreeViewBuffers();
}

// The lambdas capture nothing and look their records up by id when called, so the slots can be
// filled before the province array exists.
void FillMapSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadTerrainTable = LoadTerrainTable;
  hooks.loadMapTables = LoadMapTables;
  hooks.freeMapTables = FreeMapTables;
  hooks.loadAdvances = LoadAdvances;
  hooks.freeAdvanceGroups = FreeAdvanceGroups;
  // An unknown group answers -1.
  CountryHooks().advanceGroupCategory = [](int32_t groupId) {
    const CAdvanceGroup* group = FindAdvanceGroup(groupId);
    return group ? group->GetCategory() : -1;
  };

  CGameHooks& game = GameHooks();
  game.loadProvinces = LoadProvinces;
  // For an id without a record the block is skipped, so that the parser can go on behind it; a
  // failed skip answers -1.
  game.province = [](CParser& parser, uint32_t id) {
    CProvince* province = GetProvince(int32_t(id));
    if (!province) return parser.SkipBlock() == 0 ? 0 : -1;
    return province->Read(parser);
  };
  // Stops at the first block the sink refuses.
  game.provinceBlocks = [](const CGameHooks::BlockSink& sink) {
    for (int32_t id = 0; id < ProvinceRowCount; ++id)
      if (CProvince* province = GetProvince(id); province && !sink(province->Write())) return;
  };
  game.resetProvinces = [] {
    for (int32_t id = 0; id < ProvinceRowCount; ++id)
      if (CProvince* province = GetProvince(id)) province->Reset();
  };
  FillMapViewSlots();
  FillProvincePictureSlots();
  FillModifierSlots();
  FillImprovementSlots();
  FillConstructionSiteSlots();
  // A county is worth what its province is.
  CharacterHooks().provinceValue = [](uint32_t id) {
    // An id without a record is worth 0.
    CProvince* province = GetProvince(int32_t(id));
    return province ? province->GetValue() : 0.0f;
  };
}
