// Builds map tables from source pictures: mapbuild <province picture> <world folder> <out folder>
// [<height file> <border picture> <scale>]. Reads the world's db\province.csv for the terrains, makes
// id.tbl and its preview borderfile.raw from the province picture, then boundbox.tbl, adjacent.tbl,
// idgrid.tbl and incgrid.tbl from the id table; with a height file and a border picture of the scaled
// map, lightmap1..3.tbl for scale 1, 2 or 4. The builders' reports go to standard output.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "map_files.h"
#include "sample_map.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 7) {
    std::fprintf(stderr,
                 "usage: mapbuild <province picture> <world folder> <out folder> [<height file> <border picture> "
                 "<scale>]\n");
    return 2;
  }
  const std::filesystem::path out = argv[3];
  std::string picture, csv, report;
  if (!ReadFile(argv[1], picture) || !ReadFile(std::filesystem::path(argv[2]) / "db" / "province.csv", csv)) {
    std::fprintf(stderr, "mapbuild: cannot read %s or the world's db/province.csv\n", argv[1]);
    return 1;
  }
  std::vector<int32_t> terrains(MapIdCount, TERRAIN_PLAINS);
  for (const CMapProvinceRow& row : ParseProvinceRows(csv))
    if (row.id >= 0 && row.id < ProvinceRowCount) terrains[size_t(row.id)] = row.terrain;

  const std::string idTable = BuildIdTable(picture, report);
  CIdMap ids;
  if (idTable.empty() || !ids.Parse(idTable)) {
    std::fprintf(stderr, "mapbuild: %s: %s", argv[1], report.c_str());
    return 1;
  }
  bool ok = WriteFile(out / "id.tbl", idTable, "mapbuild");
  {
    std::ofstream preview(out / "borderfile.raw", std::ios::binary | std::ios::trunc);
    WriteBorderPreview(ids, preview);
    ok = bool(preview) && ok;
  }
  const std::vector<std::vector<CAdjacency>> neighbours = BuildAdjacency(ids, terrains, &report);
  ok = WriteFile(out / "boundbox.tbl", EncodeBoundBoxes(BuildBoundBoxes(ids)), "mapbuild") && ok;
  ok = WriteFile(out / "adjacent.tbl", EncodeAdjacency(neighbours), "mapbuild") && ok;
  ok = WriteFile(out / "idgrid.tbl", EncodeIdGrid(ids), "mapbuild") && ok;
  ok = WriteFile(out / "incgrid.tbl", BuildIncGrid(ids, terrains), "mapbuild") && ok;
  if (argc == 7) {
    std::string heights, borders;
    CLightmapSources sources{&heights, &borders, std::atoi(argv[6])};
    const int level = sources.scale == 4 ? 3 : sources.scale == 2 ? 2 : 1;
    const std::string lightmap = ReadFile(argv[4], heights) && ReadFile(argv[5], borders)
                                     ? BuildLightmap(ids, neighbours, terrains, sources, report)
                                     : std::string();
    ok =
        !lightmap.empty() && WriteFile(out / ("lightmap" + std::to_string(level) + ".tbl"), lightmap, "mapbuild") && ok;
  }
  std::fputs(report.c_str(), stdout);
  return ok ? 0 : 1;
}
