/*
 * Moves whole files in and out in binary and puts the sample world's tables on disk.
 * WriteMapTables runs its checks and builds the lightmaps in memory first, and an empty error list
 * is what lets the first file be written, so a rejected map leaves the folder as it was.
 */
#include "map_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "map/map_tables.h"
#include "map_texture.h"
#include "sample_lightmap.h"

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, const char* tool) {
  std::error_code ec;
  // The error code is not looked at: without the folder the open below fails, and that is
  // reported.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the stream state
  // tested next.
  out.close();
  if (!out) std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return bool(out);
}

bool WriteMapTables(const std::filesystem::path& dir, const CGeneratedMap& map, const CMapDescription& description,
                    const std::vector<CMapProvinceRow>& rows, const char* tool, size_t maxErrors) {
  std::vector<std::string> errors = CheckMap(map, description, rows);
  std::string lightmaps[LightmapLevels];
  // Stops after the first level that reports a problem, since all levels add to the same list.
  for (int32_t level = 0; level < LightmapLevels && errors.empty(); ++level)
    lightmaps[level] = BuildLightmap(map, level, errors);
  for (size_t i = 0; i < errors.size() && i < maxErrors; ++i) std::fprintf(stderr, "%s: %s\n", tool, errors[i].c_str());
  if (!errors.empty()) return false;

  bool ok = WriteFile(dir / "id.tbl", map.idTable, tool);
  // The call stands before && ok, so one failed file does not keep the others from being written.
  ok = WriteFile(dir / "boundbox.tbl", EncodeBoundBoxes(map.boxes), tool) && ok;
  ok = WriteFile(dir / "adjacent.tbl", EncodeAdjacency(map.neighbours), tool) && ok;
  ok = WriteFile(dir / "idgrid.tbl", EncodeIdGrid(map.ids), tool) && ok;
  for (int32_t level = 0; level < LightmapLevels; ++level)
    ok = WriteFile(dir / ("lightmap" + std::to_string(level + 1) + ".tbl"), lightmaps[level], tool) && ok;
  ok = WriteFile(dir / "index.tbl", BuildTileIndex(map), tool) && ok;
  return ok;
}
