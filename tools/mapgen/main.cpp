// Makes the sample world's map tables: mapgen <description> <sample world folder> [<province picture>].
// Reads the folder's db\province.csv, draws the map the description gives and writes map\id.tbl,
// boundbox.tbl, adjacent.tbl, idgrid.tbl, lightmap1..3.tbl, the terrain texture map\tiles.bmp with
// map\index.tbl, gfx\palette\tile.bmp and the minimap picture gfx\interface\minimap.bmp; with a third
// argument also the id table's source picture there, for the map builders' checks. A map that fails a
// check writes nothing and fails the build, naming the province, or the tile whose borders cannot be
// coded. The output is the same bytes on every run.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "map/province.h"
#include "map_files.h"
#include "map_texture.h"
#include "minimap_picture.h"
#include "province_picture.h"
#include "sample_map.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mapgen <description> <sample world folder> [<province picture>]\n");
    return 2;
  }
  const std::filesystem::path root = argv[2];
  std::string text, csv, error;
  CMapDescription description;
  if (!ReadFile(argv[1], text) || !ParseMapDescription(text, description, error)) {
    std::fprintf(stderr, "mapgen: %s: %s\n", argv[1], error.empty() ? "cannot read" : error.c_str());
    return 1;
  }
  if (!ReadFile(root / "db" / "province.csv", csv)) {
    std::fprintf(stderr, "mapgen: cannot read %s\n", (root / "db" / "province.csv").c_str());
    return 1;
  }
  const std::vector<CMapProvinceRow> rows = ParseProvinceRows(csv);
  const CGeneratedMap map = GenerateMap(description, rows);
  const std::filesystem::path dir = root / "map";
  if (!WriteMapTables(dir, map, description, rows, "mapgen", SIZE_MAX)) return 1;
  bool ok = WriteFile(dir / "tiles.bmp", BuildTexturePicture(), "mapgen");
  ok = WriteFile(root / "gfx" / "palette" / "tile.bmp", BuildTexturePalette(), "mapgen") && ok;
  ok = WriteFile(root / "gfx" / "interface" / "minimap.bmp", BuildMinimapPicture(map), "mapgen") && ok;
  // The id table's source picture, for the map builders' checks.
  if (argc == 4) {
    const std::string picture = BuildProvincePicture(map);
    if (picture.empty()) std::fprintf(stderr, "mapgen: more than 256 ids for the province picture\n");
    ok = !picture.empty() && WriteFile(argv[3], picture, "mapgen") && ok;
  }
  return ok ? 0 : 1;
}
