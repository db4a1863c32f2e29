// Makes the sample world's map tables: mapgen <description> <sample world folder>. Reads the folder's
// db\province.csv, draws the map the description gives and writes map\id.tbl, boundbox.tbl,
// adjacent.tbl, idgrid.tbl, lightmap1..3.tbl, the terrain texture map\tiles.bmp with map\index.tbl, and
// gfx\palette\tile.bmp. A map that fails a check writes nothing and fails the build, naming the
// province, or the tile whose borders cannot be coded. The output is the same bytes on every run.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "map/map_tables.h"
#include "map/province.h"
#include "map_texture.h"
#include "sample_lightmap.h"
#include "sample_map.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "mapgen: cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mapgen <description> <sample world folder>\n");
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
  std::vector<std::string> errors = CheckMap(map, description, rows);
  std::string lightmaps[LightmapLevels];
  for (int32_t level = 0; level < LightmapLevels && errors.empty(); ++level)
    lightmaps[level] = BuildLightmap(map, level, errors);
  for (const std::string& e : errors) std::fprintf(stderr, "mapgen: %s\n", e.c_str());
  if (!errors.empty()) return 1;

  const std::filesystem::path dir = root / "map";
  bool ok = WriteFile(dir / "id.tbl", map.idTable);
  ok = WriteFile(dir / "boundbox.tbl", EncodeBoundBoxes(map.boxes)) && ok;
  ok = WriteFile(dir / "adjacent.tbl", EncodeAdjacency(map.neighbours)) && ok;
  ok = WriteFile(dir / "idgrid.tbl", EncodeIdGrid(map.ids)) && ok;
  for (int32_t level = 0; level < LightmapLevels; ++level)
    ok = WriteFile(dir / ("lightmap" + std::to_string(level + 1) + ".tbl"), lightmaps[level]) && ok;
  ok = WriteFile(dir / "tiles.bmp", BuildTexturePicture()) && ok;
  ok = WriteFile(dir / "index.tbl", BuildTileIndex(map)) && ok;
  ok = WriteFile(root / "gfx" / "palette" / "tile.bmp", BuildTexturePalette()) && ok;
  return ok ? 0 : 1;
}
