#pragma once

// The light-map files of the sample world: each tile's province ids, the border lines along the
// boundaries between land provinces and between land and rivers, and the light of a seeded relief.

#include <cstdint>
#include <string>
#include <vector>

struct CGeneratedMap;

// The light-map file of level L (0..2). Every border that its tile cannot code adds a line to errors
// naming the tile; the file is then unfit for the game.
std::string BuildLightmap(const CGeneratedMap& map, int32_t level, std::vector<std::string>& errors);

// Tile (tx, ty) of level L alone, as BuildLightmap makes it.
std::string BuildLightmapTile(const CGeneratedMap& map, int32_t level, int32_t tx, int32_t ty,
                              std::vector<std::string>& errors);
